/*
 * Turns frames read from the OpenGL back buffer into JUCE images, judges whether they look drawn,
 * and writes them as PNGs. save() both writes a file and adds the image to the contact sheet, so
 * writeContactSheet() shows only the frames saved before it is called.
 */
#include "tests/host/windows/EditorFrames.h"
#include "tests/editor/ScreenshotFiles.h"

#include <cstring>
#include <set>

namespace
{
    // Only every fourth pixel in each direction is sampled: an 800 x 600 frame gives 200 x 150 =
    // 30000 samples.
    constexpr int kSampleStep = 4;
    constexpr size_t kFewestColours = 100;
    constexpr double kDarkestMean = 8.0;
    constexpr double kLightestMean = 110.0;
}

EditorFrames::EditorFrames (juce::File f, juce::String p)
    : folder (std::move (f)), prefix (std::move (p)), sheet (prefix + ": frames read from the OpenGL back buffer under Wine", juce::Font (15.0f))
{
    // The folder is made up front so that every later writePng has somewhere to write.
    folder.createDirectory();
}

juce::Image EditorFrames::toImage (const SwapBuffersTap::Frame& frame)
{
    // A frame that was never filled (width 0) gives an invalid image, which looksDrawn then
    // rejects.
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

    // Any valid image yields at least one sample; jmax only keeps the division defined.
    const auto mean = brightness / juce::jmax (1, count);
    // A flat fill fails on colour count (1 < 100), a black frame on mean <= 8, and a white one on
    // mean >= 110.
    return colours.size() >= kFewestColours && mean > kDarkestMean && mean < kLightestMean;
}

void EditorFrames::save (const juce::Image& image, const juce::String& name)
{
    ScreenshotFiles::writePng (image, folder.getChildFile (prefix + "_" + name + ".png"));
    // The caption carries the size, e.g. "large (1200 x 800)".
    sheet.add (name + " (" + juce::String (image.getWidth()) + " x " + juce::String (image.getHeight()) + ")", image);
}

void EditorFrames::writeContactSheet() const
{
    ScreenshotFiles::writePng (sheet.render(), folder.getChildFile (prefix + "_contact_sheet.png"));
}
