#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// A picture drawn once per size, theme and display scale and then copied: a repaint costs a copy
// instead of resampling large source images again. The copy holds as many pixels as the screen
// shows, so on a scaled display (125 to 200 %) the picture is as sharp as its sources allow
// instead of a window-sized copy stretched by the display.
class DisplayScaleCache
{
public:
    // Draws the picture into a context whose units are the component's pixels.
    using Renderer = std::function<void (juce::Graphics&)>;

    explicit DisplayScaleCache (Renderer renderPicture);

    // Draws the picture over (0, 0, size), rendering it anew when the size or the display scale
    // of the context changed, or after invalidate().
    void draw (juce::Graphics& g, juce::Rectangle<int> size);

    // The picture's sources changed (a theme change).
    void invalidate();

    const juce::Image& getImage() const { return image; }

private:
    Renderer render;
    juce::Image image;
    juce::Rectangle<int> renderedSize;
    float renderedScale = 0.0f;
};
