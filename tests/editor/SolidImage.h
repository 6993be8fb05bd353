#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

// A drawable of one colour: a snapshot of whatever draws it tells which image was drawn.
inline std::unique_ptr<juce::Drawable> solidImage (juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, 10, 10, true);
    image.clear (image.getBounds(), colour);
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage (image);
    return drawable;
}
