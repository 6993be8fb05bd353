#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/theme/EditorResources.h"
#include "editor/theme/ResourceChanger.h"
#include "editor/widgets/DisplayScaleCache.h"

class ThemeManager;

// The about panel: the product's name, version, platform, the maker's contacts and notices over
// the theme's background and picture, with a close cross. Any click closes it (the click
// catcher above it takes the click).
class AboutProgramComponent : public juce::Component,
                              public ResourceChanger
{
public:
    explicit AboutProgramComponent (ThemeManager* themeManager);
    ~AboutProgramComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeResource() override;

    static juce::String buildAboutText();

    const juce::Label& getLabel() const noexcept { return label; }

    bool shown = false;

private:
    void paintPanel (juce::Graphics& g) const;

    juce::SharedResourcePointer<EditorResources> resources;
    ThemeManager* themeManager;
    juce::Font font;
    juce::Label label;
    std::unique_ptr<juce::Drawable> closeIcon;
    DisplayScaleCache panelPicture { [this] (juce::Graphics& g) { paintPanel (g); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutProgramComponent)
};
