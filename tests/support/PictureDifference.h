#pragma once

#include <cmath>

#include <juce_graphics/juce_graphics.h>

// How far apart two pictures of one window are, as tests compare them: the mean difference,
// channel by channel, over blocks of 16 × 16 pixels. Small for the same picture drawn by two
// renderers or with a few moving meters; the greatest value for pictures of different sizes.
namespace PictureDifference
{
    inline double blockDifference (const juce::Image& a, const juce::Image& b)
    {
        constexpr int block = 16;
        constexpr double greatest = 255.0;
        if (a.getBounds() != b.getBounds())
            return greatest;

        const juce::Image::BitmapData pixelsA (a, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData pixelsB (b, juce::Image::BitmapData::readOnly);
        double sum = 0.0;
        int count = 0;

        for (int by = 0; by + block <= a.getHeight(); by += block)
        {
            for (int bx = 0; bx + block <= a.getWidth(); bx += block)
            {
                double channels[2][3] {};
                for (int y = by; y < by + block; ++y)
                {
                    for (int x = bx; x < bx + block; ++x)
                    {
                        const juce::Colour pixels[2] { pixelsA.getPixelColour (x, y), pixelsB.getPixelColour (x, y) };
                        for (int i = 0; i < 2; ++i)
                        {
                            channels[i][0] += pixels[i].getRed();
                            channels[i][1] += pixels[i].getGreen();
                            channels[i][2] += pixels[i].getBlue();
                        }
                    }
                }

                for (int c = 0; c < 3; ++c)
                    sum += std::abs (channels[0][c] - channels[1][c]) / (block * block);
                count += 3;
            }
        }

        return count > 0 ? sum / count : greatest;
    }
}
