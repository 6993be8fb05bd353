#pragma once

#include <juce_graphics/juce_graphics.h>

// Writes the large review pictures (contact sheets, the composed window) as PNG with light, fast
// compression: they are looked at, never embedded, and the library's writer spends most of the
// generator's time squeezing them.
namespace ReviewPng
{
    bool write (const juce::Image& image, juce::OutputStream& stream);
}
