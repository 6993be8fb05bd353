/*
 * Builds the popup menu's four rows and stacks them, each a quarter of the menu's height. The
 * first three rows get one of the maker's page addresses. The About row gets an empty address and
 * false as its last argument.
 */
#include "editor/popups/MenuComponent.h"

#include <cmath>

#include "editor/popups/MakerDetails.h"

MenuComponent::MenuComponent (PopuppWindowComponent* popup)
{
    rows[0] = std::make_unique<WebsiteComponent> (popup, MakerDetails::homePage, "Website", true);
    rows[1] = std::make_unique<WebsiteComponent> (popup, MakerDetails::supportPage, "Support", true);
    rows[2] = std::make_unique<WebsiteComponent> (popup, MakerDetails::manualPage, "Manual", true);
    rows[3] = std::make_unique<WebsiteComponent> (popup, "", "About", false);

    for (auto& row : rows)
        addAndMakeVisible (*row);
}

MenuComponent::~MenuComponent() = default;

void MenuComponent::resized()
{
    const auto rowHeight = (int) std::round ((float) getHeight() * 0.25f);
    const auto width = getWidth();

    rows[0]->setBounds (0, 0, width, rowHeight);
    rows[1]->setBounds (0, rowHeight, width, rowHeight);
    rows[2]->setBounds (0, 2 * rowHeight, width, rowHeight);
    // The last row is anchored to the bottom edge: a height of 102 gives rows 26 tall at y 0, 26,
    // 52 and 76.
    rows[3]->setBounds (0, getHeight() - rowHeight, width, rowHeight);
}
