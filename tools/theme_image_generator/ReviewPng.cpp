/*
 * Builds a PNG file by hand from four parts: the signature, an image header, one compressed block
 * of filtered rows, and an empty end chunk. writeChunk wraps each chunk with its body length and a
 * CRC-32 taken over its type and body.
 */
#include "ReviewPng.h"

#include <array>

namespace ReviewPng
{
    namespace
    {
        // This is the table-driven CRC-32 that PNG chunks require. The table is built once, on the
        // first call, and passing value continues a checksum over further data.
        juce::uint32 crc (const juce::uint8* data, size_t size, juce::uint32 value = 0)
        {
            static const auto table = []
            {
                std::array<juce::uint32, 256> t {};
                for (juce::uint32 n = 0; n < 256; ++n)
                {
                    auto c = n;
                    for (int k = 0; k < 8; ++k)
                        c = (c & 1) != 0 ? 0xedb88320U ^ (c >> 1) : c >> 1;
                    t[n] = c;
                }
                return t;
            }();

            value = ~value;
            for (size_t i = 0; i < size; ++i)
                value = table[(value ^ data[i]) & 0xff] ^ (value >> 8);
            return ~value;
        }

        bool writeChunk (juce::OutputStream& stream, const char* type, const juce::MemoryBlock& body)
        {
            // The checksum covers the four type bytes followed by the body, while the length
            // written first counts only the body.
            juce::MemoryBlock typed (type, 4);
            typed.append (body.getData(), body.getSize());
            return stream.writeIntBigEndian ((int) body.getSize())
                && stream.write (typed.getData(), typed.getSize())
                && stream.writeIntBigEndian ((int) crc (static_cast<const juce::uint8*> (typed.getData()), typed.getSize()));
        }
    }

    bool write (const juce::Image& image, juce::OutputStream& stream)
    {
        const auto w = image.getWidth(), h = image.getHeight();
        const bool alpha = image.hasAlphaChannel();
        const auto channels = alpha ? 4 : 3;

        juce::MemoryBlock header;
        {
            juce::MemoryOutputStream out (header, false);
            out.writeIntBigEndian (w);
            out.writeIntBigEndian (h);
            out.writeByte (8);                    // bits per channel
            out.writeByte ((char) (alpha ? 6 : 2)); // RGBA or RGB
            // These are the compression, filter and interlace methods, each zero as the PNG
            // standard defines them.
            out.writeByte (0);
            out.writeByte (0);
            out.writeByte (0);
        }

        // Rows with the "up" filter: cheap to make and easy on the compressor.
        juce::MemoryBlock compressed;
        {
            juce::MemoryOutputStream out (compressed, false);
            // Level 1 favours speed. The enclosing block destroys the compressor before compressed
            // is read, so its final bytes are flushed into the block.
            juce::GZIPCompressorOutputStream zipper (out, 1);
            const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
            // previous starts at zero, so the first row's differences equal its raw bytes. Each
            // row carries one extra leading byte for its filter type.
            std::vector<juce::uint8> previous ((size_t) (w * channels), 0), row ((size_t) (w * channels) + 1);
            for (int y = 0; y < h; ++y)
            {
                // Filter type 2 stores each byte as its difference from the byte above, wrapping
                // in 8 bits: red 10 under red 200 becomes (10 - 200) mod 256 = 66.
                row[0] = 2;
                for (int x = 0; x < w; ++x)
                {
                    auto colour = data.getPixelColour (x, y);
                    const juce::uint8 rgba[] = { colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha() };
                    // With three channels the inner loop takes only red, green and blue and skips
                    // alpha.
                    for (int c = 0; c < channels; ++c)
                    {
                        const auto index = (size_t) (x * channels + c);
                        row[index + 1] = (juce::uint8) (rgba[c] - previous[index]);
                        previous[index] = rgba[c];
                    }
                }
                zipper.write (row.data(), row.size());
            }
        }

        static const juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
        // The signature comes first, then the chunks in the order PNG requires. The && chain stops
        // at the first failed write.
        return stream.write (signature, sizeof (signature))
            && writeChunk (stream, "IHDR", header)
            && writeChunk (stream, "IDAT", compressed)
            && writeChunk (stream, "IEND", {});
    }
}
