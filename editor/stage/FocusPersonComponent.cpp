/*
 * Paints a drop shadow around a rounded rectangle inset from the component's edges, in
 * frameColour, and ignores every mouse click.
 */
#include "editor/stage/FocusPersonComponent.h"

FocusPersonComponent::FocusPersonComponent()
{
    setInterceptsMouseClicks (false, false);
}

void FocusPersonComponent::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    // A width of 100 gives an inset of 15, a box 70 wide and a shadow radius of 30.
    const auto inset = (int) (0.15f * (float) w);

    juce::Path outline;
    outline.addRoundedRectangle ((float) inset, (float) inset,
                                 (float) juce::jmax (0, w - 2 * inset), (float) juce::jmax (0, h - 2 * inset),
                                 11.0f);

    // The shadow alone is the glow.
    juce::DropShadow (frameColour, (int) (0.3f * (float) w), {}).drawForPath (g, outline);
}
