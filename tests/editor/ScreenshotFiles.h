#pragma once

#include <set>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// What the review-picture tests share: writing a PNG, and telling a real render from a blank one.
namespace ScreenshotFiles
{
    inline void writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk()) << file.getFullPathName();
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
    }

    // Far more colours than a blank or single-coloured render has; every third pixel each way.
    inline int distinctColours (const juce::Image& image)
    {
        std::set<juce::uint32> colours;
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < image.getHeight(); y += 3)
            for (int x = 0; x < image.getWidth(); x += 3)
                colours.insert (pixels.getPixelColour (x, y).getARGB());
        return (int) colours.size();
    }
}
