#pragma once

#include <array>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/popups/WebsiteComponent.h"

class PopuppWindowComponent;

// The popup menu's four rows, "Website", "Support", "Manual" and "About"; the last one sits on
// the menu's bottom edge.
class MenuComponent : public juce::Component
{
public:
    explicit MenuComponent (PopuppWindowComponent* popup);
    ~MenuComponent() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    WebsiteComponent& getRow (int index) { return *rows[(size_t) index]; }

    bool shown = false;

private:
    std::array<std::unique_ptr<WebsiteComponent>, 4> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuComponent)
};
