#pragma once

#include <array>
#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/preset_strip/ChooserComponent.h"
#include "editor/theme/EditorResources.h"
#include "editor/widgets/LoadSaveButtonComponent.h"
#include "editor/theme/ResourceChanger.h"
#include "editor/popups/SaldenoPopupWindow.h"
#include "presets/PresetFileStore.h"

class ThemeManager;

// The preset strip's right-hand block: the current preset's name between the previous and next
// arrows, OPEN and SAVE with the store's file dialogs, and the category folder with its chooser.
// All preset work is the store's; the panel shows what the store reports. A save refused for a
// factory preset's name shows a message popup over the editor.
class UserPresetPanelComponent : public juce::Component,
                                 public ResourceChanger
{
public:
    static constexpr const char* refusalMessage =
        "Cannot Save File: \n\nYou attempted to save your file with the\n name of  a factory preset,\n"
        " which is not allowed.\n Please choose a different name to avoid overwriting essential default settings.";

    UserPresetPanelComponent (PresetFileStore* store, std::function<void()> clearSelection, ThemeManager* themeManager);
    ~UserPresetPanelComponent() override;

    void paint (juce::Graphics&) override {}
    void resized() override;
    void changeResource() override;

    void dimPresetName();
    // The store's report of the current preset's name, or an error text.
    void presetNameChanged (const juce::String& name);
    // Shows all the store holds now: the browsed folder on the folder button and in the chooser,
    // and the current preset's name. For a state the host restored while the panel is open.
    void showStoreState();
    void updateFolderVisibility();
    // The store's dialogs report the chosen file's category folder, or an empty text.
    void showFolder (const juce::String& folderName);
    void showSaveRefusedPopup();

    void openClicked();
    void saveClicked();
    void previousClicked();
    void nextClicked();
    void folderButtonClicked();
    void folderButtonExited();
    void folderPicked();

    LoadSaveButtonComponent& getOpenButton() noexcept { return *openButton; }
    LoadSaveButtonComponent& getSaveButton() noexcept { return *saveButton; }
    LoadSaveButtonComponent& getNextArrow() noexcept { return *nextArrow; }
    LoadSaveButtonComponent& getPreviousArrow() noexcept { return *previousArrow; }
    LoadSaveButtonComponent& getNameField() noexcept { return *nameField; }
    LoadSaveButtonComponent& getFolderButton() noexcept { return *folderButton; }
    ChooserComponent& getChooser() noexcept { return *chooser; }
    int getOpenPopupCount() const;

private:
    void popupClosed (SaldenoPopupWindow* popup);
    void styleRefusalPopup (SaldenoPopupWindow& popup) const;
    void alignNameField (bool besideFolder);

    juce::SharedResourcePointer<EditorResources> resources;
    std::function<void()> clearSelection;
    ThemeManager* themeManager;
    std::unique_ptr<LoadSaveButtonComponent> openButton;
    std::unique_ptr<LoadSaveButtonComponent> saveButton;
    std::unique_ptr<LoadSaveButtonComponent> nextArrow;
    std::unique_ptr<LoadSaveButtonComponent> previousArrow;
    std::unique_ptr<LoadSaveButtonComponent> nameField;
    std::unique_ptr<LoadSaveButtonComponent> folderButton;
    std::unique_ptr<ChooserComponent> chooser;
    PresetFileStore* store;
    // The name, dialog folder and save refused callbacks this panel installed.
    std::array<PresetFileStore::CallbackToken, 3> storeCallbacks {};
    // Every refusal popup still open: each deletes itself when closed, and those left when the
    // panel goes are deleted with it.
    juce::Array<juce::Component::SafePointer<SaldenoPopupWindow>> refusalPopups;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserPresetPanelComponent)
};
