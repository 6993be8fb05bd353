/*
 * Click catcher for the popup area: a press anywhere on it hides the about panel, the menu and
 * itself, then has the popup lay out again.
 */
#include "editor/FakeWindowComponent.h"

#include "editor/AboutProgramComponent.h"
#include "editor/MenuComponent.h"
#include "editor/PopuppWindowComponent.h"

FakeWindowComponent::FakeWindowComponent (PopuppWindowComponent* owner) : popup (owner)
{
}

FakeWindowComponent::~FakeWindowComponent() = default;

void FakeWindowComponent::mouseDown (const juce::MouseEvent&)
{
    popup->getAboutPanel().shown = false;
    popup->getMenu().shown = false;
    shown = false;
    popup->resized();
}
