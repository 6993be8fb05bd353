/*
 * On any press, clears the shown flags of the about panel, the menu and the catcher itself. It
 * then has the popup owner lay out again, which hides each layer whose flag is clear.
 */
#include "editor/popups/FakeWindowComponent.h"

#include "editor/popups/AboutProgramComponent.h"
#include "editor/popups/MenuComponent.h"
#include "editor/popups/PopuppWindowComponent.h"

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
