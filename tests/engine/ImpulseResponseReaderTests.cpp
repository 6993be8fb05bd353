/*
 * Exercises readFlacFromMemory, which decodes a FLAC stream held in memory into an audio buffer
 * through a reader it stores in the caller's holder, and returns the stream's sample rate.
 * Decoding can be repeated, with a new reader each time, and the destination takes the stream's
 * shape whatever its size before. A stream that cannot be read returns 0, empties the holder and
 * leaves the destination untouched. readAllSamples with no reader reports false and keeps the
 * buffer's shape.
 */
#include <gtest/gtest.h>

#include "engine/ImpulseResponseReader.h"

#include "ImpulseResponseData.h"

namespace
{
    // Reverb types count from 1 and the embedded resources from 0, so type 2 is resource 1.
    const ImpulseResponseData::Resource& stream (int type)
    {
        return ImpulseResponseData::getResources()[type - 1];
    }

    bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        // Shapes must match before the bitwise comparison, which then reads the same number of
        // floats from each channel.
        if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
            return false;

        for (int channel = 0; channel < a.getNumChannels(); ++channel)
            if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), sizeof (float) * (size_t) a.getNumSamples()) != 0)
                return false;

        return true;
    }
}

TEST (ImpulseResponseReader, DecodingTwiceGivesTheSameSamplesAndReplacesTheReader)
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::AudioBuffer<float> first, second;

    EXPECT_EQ (readFlacFromMemory (reader, stream (2).data, (size_t) stream (2).size, first), 44100.0f);
    ASSERT_NE (reader, nullptr);
    const auto* firstReader = reader.get();
    // 5937 samples is also the length the set's tests expect of type 2.
    EXPECT_EQ (reader->lengthInSamples, 5937);

    EXPECT_EQ (readFlacFromMemory (reader, stream (2).data, (size_t) stream (2).size, second), 44100.0f);
    ASSERT_NE (reader, nullptr);
    EXPECT_NE (reader.get(), firstReader);
    EXPECT_TRUE (sameSamples (first, second));
    // Proves the stream is not silent, so the equality above is not two empty results matching.
    EXPECT_GT (first.getMagnitude (0, first.getNumSamples()), 0.1f);
}

TEST (ImpulseResponseReader, DestinationTakesTheStreamsShapeWhateverItHadBefore)
{
    struct ShapeCase { int channels, samples; };
    // Empty, too small, exactly right, far too long and too many channels: every starting shape
    // must end as the stream's.
    const ShapeCase before[] = { { 0, 0 }, { 1, 10 }, { 2, 5937 }, { 2, 999671 }, { 6, 100 } };

    std::unique_ptr<juce::AudioFormatReader> reference;
    juce::AudioBuffer<float> expected;
    readFlacFromMemory (reference, stream (2).data, (size_t) stream (2).size, expected);

    for (const auto& shape : before)
    {
        SCOPED_TRACE (testing::Message() << shape.channels << " x " << shape.samples);
        juce::AudioBuffer<float> destination (shape.channels, shape.samples);
        destination.clear();
        std::unique_ptr<juce::AudioFormatReader> reader;

        readFlacFromMemory (reader, stream (2).data, (size_t) stream (2).size, destination);
        EXPECT_TRUE (sameSamples (destination, expected));
    }
}

TEST (ImpulseResponseReader, UnreadableStreamEmptiesTheHolderAndLeavesTheDestination)
{
    const auto& valid = stream (1);
    const std::vector<unsigned char> garbage (4096, 0x5a);
    const std::vector<unsigned char> headerOnly (valid.data, valid.data + 3);

    struct BadCase { const char* what; const void* data; size_t size; };
    const BadCase cases[] = {
        { "not FLAC", garbage.data(), garbage.size() },
        { "cut inside the header", headerOnly.data(), headerOnly.size() },
        { "empty", garbage.data(), 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::unique_ptr<juce::AudioFormatReader> reader;
        juce::AudioBuffer<float> scratch;
        // A valid decode first fills the holder, so the failing call below must be what empties
        // it.
        readFlacFromMemory (reader, valid.data, (size_t) valid.size, scratch);
        ASSERT_NE (reader, nullptr);

        juce::AudioBuffer<float> destination (2, 16);
        destination.clear();
        // A marker sample that shows whether the failed decode wrote into the destination.
        destination.setSample (1, 3, 0.25f);

        EXPECT_EQ (readFlacFromMemory (reader, c.data, c.size, destination), 0.0f);
        EXPECT_EQ (reader, nullptr);
        EXPECT_EQ (destination.getNumSamples(), 16);
        EXPECT_EQ (destination.getSample (1, 3), 0.25f);
    }
}

TEST (ImpulseResponseReader, ReadAllSamplesWithoutReaderDoesNothing)
{
    juce::AudioBuffer<float> destination (1, 8);
    destination.clear();
    EXPECT_FALSE (readAllSamples (destination, nullptr));
    EXPECT_EQ (destination.getNumChannels(), 1);
    EXPECT_EQ (destination.getNumSamples(), 8);
}
