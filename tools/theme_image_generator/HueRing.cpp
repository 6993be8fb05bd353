#include "HueRing.h"

#include <cmath>

juce::Image HueRing::draw()
{
    constexpr float outerRadius = 13.0f;
    constexpr float innerRadius = 7.5f;
    constexpr int samplesPerAxis = 4;
    const auto centre = (float) side * 0.5f;

    juce::Image image (juce::Image::ARGB, side, side, true);

    for (int y = 0; y < side; ++y)
    {
        for (int x = 0; x < side; ++x)
        {
            // The pixel's share of the ring, from a few samples across it, smooths both edges.
            int inside = 0;
            for (int sy = 0; sy < samplesPerAxis; ++sy)
                for (int sx = 0; sx < samplesPerAxis; ++sx)
                {
                    const auto px = (float) x + ((float) sx + 0.5f) / (float) samplesPerAxis - centre;
                    const auto py = (float) y + ((float) sy + 0.5f) / (float) samplesPerAxis - centre;
                    const auto radius = std::hypot (px, py);
                    inside += (radius >= innerRadius && radius <= outerRadius) ? 1 : 0;
                }

            if (inside == 0)
                continue;

            const auto dx = (float) x + 0.5f - centre;
            const auto dy = (float) y + 0.5f - centre;
            // Red at the top, then round clockwise through yellow, green, cyan, blue and magenta.
            auto hue = std::atan2 (dx, -dy) / juce::MathConstants<float>::twoPi;
            if (hue < 0.0f)
                hue += 1.0f;

            const auto coverage = (float) inside / (float) (samplesPerAxis * samplesPerAxis);
            image.setPixelAt (x, y, juce::Colour::fromHSV (hue, 0.85f, 1.0f, coverage));
        }
    }

    return image;
}
