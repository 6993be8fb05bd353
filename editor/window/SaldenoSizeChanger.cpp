#include "editor/window/SaldenoSizeChanger.h"

#include "engine/SharedFieldsHandOver.h"
#include "editor/main_panel/MainChorusComponent.h"

namespace
{
    constexpr float kSizeFactors[SaldenoSizeChanger::stateCount] { 0.8f, 1.0f, 1.3f };
    // The starting images until the theme's arrive.
    constexpr int kStartingPressedImage = 12;
    constexpr int kStartingNormalImage = 13;
    // The largest size is reached through a position off the top left corner.
    constexpr int kLargestSizeDetour = -100;
}

SaldenoSizeChanger::SaldenoSizeChanger (int* sizeStateToShare, int width, int height, MainChorusComponent* panel)
    : sizeState (sizeStateToShare), baseWidth (width), baseHeight (height), mainPanel (panel)
{
    pressedImage = resources->getSharedDrawable (kStartingPressedImage);
    normalImage = resources->getSharedDrawable (kStartingNormalImage);
}

SaldenoSizeChanger::~SaldenoSizeChanger() = default;

juce::Rectangle<int> SaldenoSizeChanger::sizeForState (int state, int width, int height)
{
    const auto factor = (state == 0 || state == 1) ? kSizeFactors[state] : kSizeFactors[2];
    return { (int) ((float) width * factor), (int) ((float) height * factor) };
}

void SaldenoSizeChanger::setImages (const juce::Drawable* normal, const juce::Drawable* pressedImageToUse)
{
    normalImage = normal;
    pressedImage = pressedImageToUse;
}

void SaldenoSizeChanger::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void SaldenoSizeChanger::mouseUp (const juce::MouseEvent&)
{
    // Every release after a press steps, wherever the pointer is now.
    pressed = false;
    repaint();

    // One up, and past the largest back to the smallest (written so that no stored value
    // can overflow).
    *sizeState = *sizeState >= 2 ? 0 : *sizeState + 1;
    SharedFieldsHandOver::fieldsChanged();

    if (auto* editor = getParentComponent())
    {
        const auto size = sizeForState (*sizeState);

        if (*sizeState != 0 && *sizeState != 1)
            editor->setTopLeftPosition (kLargestSizeDetour, kLargestSizeDetour);

        editor->setBounds (size);
    }

    if (mainPanel != nullptr)
        mainPanel->updatePersonPositions();
}

void SaldenoSizeChanger::paint (juce::Graphics& g)
{
    const auto* image = pressed ? pressedImage : normalImage;

    if (image != nullptr)
        image->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination, 1.0f);
}
