#include "tests/host/windows/EditorFrames.h"

#include <cstring>
#include <set>

namespace
{
    constexpr int kSampleStep = 4;
    constexpr size_t kFewestColours = 100;
    constexpr double kDarkestMean = 8.0;
    constexpr double kLightestMean = 110.0;

    constexpr float kSheetScale = 0.4f;
    constexpr int kSheetColumns = 3;
    constexpr int kSheetGap = 16;
    constexpr int kCaptionHeight = 22;

    void writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream stream (file);
        if (stream.openedOk())
            juce::PNGImageFormat().writeImageToStream (image, stream);
    }
}

EditorFrames::EditorFrames (juce::File f, juce::String p) : folder (std::move (f)), prefix (std::move (p))
{
    folder.createDirectory();
}

juce::Image EditorFrames::toImage (const SwapBuffersTap::Frame& frame)
{
    if (frame.width <= 0 || frame.height <= 0)
        return {};

    // Opaque 0xAARRGGBB words are what an ARGB image holds in memory.
    juce::Image image (juce::Image::ARGB, frame.width, frame.height, false, juce::SoftwareImageType());
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < frame.height; ++y)
        std::memcpy (pixels.getLinePointer (y), &frame.pixels[(size_t) y * (size_t) frame.width], (size_t) frame.width * sizeof (std::uint32_t));
    return image;
}

bool EditorFrames::looksDrawn (const juce::Image& image)
{
    if (! image.isValid())
        return false;

    std::set<juce::uint32> colours;
    double brightness = 0.0;
    int count = 0;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < image.getHeight(); y += kSampleStep)
    {
        for (int x = 0; x < image.getWidth(); x += kSampleStep)
        {
            const auto colour = pixels.getPixelColour (x, y);
            colours.insert (colour.getARGB());
            brightness += (colour.getRed() + colour.getGreen() + colour.getBlue()) / 3.0;
            ++count;
        }
    }

    const auto mean = brightness / juce::jmax (1, count);
    return colours.size() >= kFewestColours && mean > kDarkestMean && mean < kLightestMean;
}

void EditorFrames::save (const juce::Image& image, const juce::String& name)
{
    writePng (image, folder.getChildFile (prefix + "_" + name + ".png"));
    saved.emplace_back (name, image);
}

void EditorFrames::writeContactSheet() const
{
    if (saved.empty())
        return;

    int cellWidth = 0, cellHeight = 0;
    for (const auto& entry : saved)
    {
        cellWidth = juce::jmax (cellWidth, juce::roundToInt ((float) entry.second.getWidth() * kSheetScale));
        cellHeight = juce::jmax (cellHeight, juce::roundToInt ((float) entry.second.getHeight() * kSheetScale));
    }

    const auto rows = ((int) saved.size() + kSheetColumns - 1) / kSheetColumns;
    const auto columns = juce::jmin (kSheetColumns, (int) saved.size());
    juce::Image sheet (juce::Image::RGB, kSheetGap + columns * (cellWidth + kSheetGap),
                       kCaptionHeight + kSheetGap + rows * (cellHeight + kCaptionHeight + kSheetGap), true, juce::SoftwareImageType());
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff303030));
    g.setColour (juce::Colours::white);
    g.setFont (15.0f);
    g.drawText (prefix + ": frames read from the editor's OpenGL back buffer under Wine", kSheetGap, 4, sheet.getWidth() - 2 * kSheetGap,
                kCaptionHeight, juce::Justification::centredLeft);

    for (size_t i = 0; i < saved.size(); ++i)
    {
        const auto& [name, image] = saved[i];
        const auto x = kSheetGap + (int) (i % kSheetColumns) * (cellWidth + kSheetGap);
        const auto y = kCaptionHeight + kSheetGap + (int) (i / kSheetColumns) * (cellHeight + kCaptionHeight + kSheetGap);
        const auto width = juce::roundToInt ((float) image.getWidth() * kSheetScale);
        const auto height = juce::roundToInt ((float) image.getHeight() * kSheetScale);
        g.drawImage (image, x, y, width, height, 0, 0, image.getWidth(), image.getHeight());
        g.setColour (juce::Colours::white);
        g.drawText (name + "  (" + juce::String (image.getWidth()) + " x " + juce::String (image.getHeight()) + ")", x, y + height + 2,
                    cellWidth, kCaptionHeight - 4, juce::Justification::centredLeft);
    }

    writePng (sheet, folder.getChildFile (prefix + "_contact_sheet.png"));
}
