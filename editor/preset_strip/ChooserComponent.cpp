/*
 * A two-row drop-down for choosing a preset category folder. showRowsFor fills the rows with the
 * two category names that differ from the current one. Moving the mouse tints the half it is over.
 * Releasing the button trades the clicked row's name with the current name, runs the pick callback
 * and hides the chooser.
 */
#include "editor/preset_strip/ChooserComponent.h"

#include "presets/PresetFileStore.h"

ChooserComponent::ChooserComponent (std::function<void()> pickCallback)
    : onPick (std::move (pickCallback))
{
}

ChooserComponent::~ChooserComponent() = default;

void ChooserComponent::showRowsFor (const juce::String& current)
{
    const auto shortName = PresetFileStore::getCategoryName (0);
    const auto midName = PresetFileStore::getCategoryName (1);
    const auto longName = PresetFileStore::getCategoryName (2);

    currentName = current;
    // Traced for categories 0, 1 and 2: current 0 gives rows 2 over 1, current 1 gives 0 over 2,
    // and current 2 gives 0 over 1.
    upperRowText = current == shortName ? longName : shortName;
    lowerRowText = current == midName ? longName : midName;
}

void ChooserComponent::mouseMove (const juce::MouseEvent& event)
{
    const auto y = event.position.y;
    const auto half = (float) getHeight() * 0.5f;

    // The halves are split at a float midpoint but stored as ints. A 41 px height gives rows at 0
    // and 20, each 20 px high.
    if (y >= 0.0f && y < half)
        hoverRectangle = { 0, 0, getWidth(), (int) half };
    else if (y >= half && y < (float) getHeight())
        hoverRectangle = { 0, (int) half, getWidth(), (int) half };
    else
        hoverRectangle = {};

    repaint();
}

void ChooserComponent::mouseExit (const juce::MouseEvent&)
{
    setVisible (false);
}

void ChooserComponent::mouseUp (const juce::MouseEvent& event)
{
    // Which row is clicked depends only on whether the release point lies above the midpoint.
    auto& clicked = (float) getHeight() * 0.5f > event.position.y ? upperRowText : lowerRowText;
    // After the swap, currentName holds the picked name and the clicked row shows the previous
    // current name, so the callback can read the choice from currentName.
    std::swap (clicked, currentName);

    if (onPick != nullptr)
        onPick();

    repaint();
    setVisible (false);
}

void ChooserComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    const auto half = (float) getHeight() * 0.5f;
    const juce::Rectangle<float> upper { 0.0f, 0.0f, (float) getWidth(), half };
    const juce::Rectangle<float> lower { 0.0f, half, (float) getWidth(), half };

    g.setColour (lineColour);
    g.drawRect (upper, 1.0f);
    g.drawRect (lower, 1.0f);

    g.setFont (resources->montserratSemiBoldFont);
    g.drawText (upperRowText, upper, juce::Justification::centred, true);
    g.drawText (lowerRowText, lower, juce::Justification::centred, true);

    // The hover tint is painted last, over the row's text.
    g.setColour (hoverColour);
    g.fillRect (hoverRectangle);
}
