#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/theme/EditorResources.h"
#include "editor/theme/ResourceChanger.h"

class PopuppWindowComponent;
class ThemeManager;

// One row of the popup menu: a caption on the theme's menu colours, dimmed while the mouse is
// over it. A web row opens its address; the "About" row shows the about panel.
class WebsiteComponent : public juce::Component,
                         public ResourceChanger
{
public:
    WebsiteComponent (PopuppWindowComponent* popup, const juce::String& address, const juce::String& caption, bool opensAddress);
    ~WebsiteComponent() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeResource() override;

    bool isHovered() const noexcept { return hovered; }
    const juce::Label& getLabel() const noexcept { return label; }

private:
    juce::Colour fillColour() const;
    juce::Colour lineColour() const;
    void setHovered (bool isNowHovered);

    juce::SharedResourcePointer<EditorResources> resources;
    ThemeManager* themeManager;
    juce::Font font;
    bool hovered = false;
    bool opensAddress;
    juce::String address;
    juce::String caption;
    juce::Label label;
    PopuppWindowComponent* popup;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WebsiteComponent)
};
