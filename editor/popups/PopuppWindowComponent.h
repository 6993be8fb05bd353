#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

class AboutProgramComponent;
class FakeWindowComponent;
class MenuComponent;
class ThemeManager;

// The invisible hot zone over the header images at the editor's top left: a click opens the popup
// menu there. It owns the menu, the about panel and the full-window click catcher, which are the
// editor's children so that they can cover it, and shows each exactly while its flag is set.
class PopuppWindowComponent : public juce::Component
{
public:
    using LinkOpener = std::function<void (const juce::URL&)>;

    // Adds the about panel, the click catcher and the menu to the editor, on top of its children.
    PopuppWindowComponent (juce::Component* editor, ThemeManager* themeManager, juce::String version);
    ~PopuppWindowComponent() override;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics&) override {}
    // Places the three layers over the editor and applies their flags.
    void resized() override;

    // Replaces the system browser for the menu's web rows.
    void setLinkOpener (LinkOpener opener) { linkOpener = std::move (opener); }
    void openLink (const juce::String& address) const;

    MenuComponent& getMenu() noexcept { return *menu; }
    FakeWindowComponent& getClickCatcher() noexcept { return *clickCatcher; }
    AboutProgramComponent& getAboutPanel() noexcept { return *aboutPanel; }
    ThemeManager* getThemeManager() const noexcept { return themeManager; }
    juce::Point<float> getMenuPosition() const noexcept { return { menuX, menuY }; }

private:
    std::unique_ptr<MenuComponent> menu;
    std::unique_ptr<FakeWindowComponent> clickCatcher;
    std::unique_ptr<AboutProgramComponent> aboutPanel;
    juce::Component* editor = nullptr;
    ThemeManager* themeManager = nullptr;
    float menuX = 0.0f;
    float menuY = 0.0f;
    float editorWidth = 0.0f;
    float editorHeight = 0.0f;
    LinkOpener linkOpener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopuppWindowComponent)
};
