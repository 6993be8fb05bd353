/*
 * Runs the preset browser strip: OPEN and SAVE buttons, previous and next arrows around a name
 * field, and a folder button that toggles a ChooserComponent list of folders. Button actions go
 * straight to PresetFileStore. The store reports new names, dialog folders and refused saves
 * through three callbacks, registered in the constructor with SafePointer guards and removed in
 * the destructor. Navigation first clears the quick-preset selection through the given callback.
 * Refused saves open SaldenoPopupWindow instances centred in the editor; they are tracked so that
 * theme changes restyle them and the destructor deletes those still open.
 */
#include "editor/preset_strip/UserPresetPanelComponent.h"

#include "editor/theme/SharedDrawableEntries.h"
#include "editor/theme/ThemeManager.h"
#include "presets/PresetFileStore.h"

namespace
{
    // The share of the name field's width kept clear for the folder button while that button is
    // shown.
    constexpr float nameInsetBesideFolder = 0.3f;

    juce::Colour scaledRgb (juce::Colour colour, float factor, juce::uint8 alpha)
    {
        // Each channel is multiplied and truncated, and alpha is replaced: a red of 140 at factor
        // 0.71428573 becomes 100.
        return juce::Colour ((juce::uint8) ((float) colour.getRed() * factor),
                             (juce::uint8) ((float) colour.getGreen() * factor),
                             (juce::uint8) ((float) colour.getBlue() * factor),
                             alpha);
    }
}

UserPresetPanelComponent::UserPresetPanelComponent (PresetFileStore* presetStore, std::function<void()> clearSelectionCallback,
                                                    ThemeManager* manager)
    : clearSelection (std::move (clearSelectionCallback)), themeManager (manager), store (presetStore)
{
    themeManager->addListener (this);

    // The store reports to the panel of the editor open at the time, also the answers of dialogs
    // another editor opened; the panel's destructor takes back those still its own.
    juce::Component::SafePointer<UserPresetPanelComponent> safeThis (this);
    // Each token sits in a fixed slot of storeCallbacks so the destructor can remove all three.
    storeCallbacks[0] = store->setPresetNameCallback (
        [safeThis] (juce::String name)
        {
            if (safeThis != nullptr)
                safeThis->presetNameChanged (name);
        });
    storeCallbacks[1] = store->setDialogFolderCallback (
        [safeThis] (juce::String folder)
        {
            if (safeThis != nullptr)
                safeThis->showFolder (folder);
        });
    storeCallbacks[2] = store->setSaveRefusedCallback (
        [safeThis]
        {
            if (safeThis != nullptr)
                safeThis->showSaveRefusedPopup();
        });

    // OPEN and SAVE share the same two images.
    auto* openImage = resources->getSharedDrawable (SharedDrawableEntries::textButton);
    auto* openPressedImage = resources->getSharedDrawable (SharedDrawableEntries::textButtonPressed);

    openButton = std::make_unique<LoadSaveButtonComponent> ("OPEN", [this] { openClicked(); });
    openButton->setPressedImage (openPressedImage);
    openButton->setNormalImage (openImage);
    addAndMakeVisible (*openButton);

    saveButton = std::make_unique<LoadSaveButtonComponent> ("SAVE", [this] { saveClicked(); });
    saveButton->setPressedImage (openPressedImage);
    saveButton->setNormalImage (openImage);
    addAndMakeVisible (*saveButton);

    previousArrow = std::make_unique<LoadSaveButtonComponent> ("", [this] { previousClicked(); });
    previousArrow->setPressedImage (resources->getSharedDrawable (SharedDrawableEntries::leftArrowPressed));
    previousArrow->setNormalImage (resources->getSharedDrawable (SharedDrawableEntries::leftArrow));
    addAndMakeVisible (*previousArrow);

    // The name field is a button with an empty action; it only shows the current preset name and
    // its active or dim state.
    nameField = std::make_unique<LoadSaveButtonComponent> (store->getCurrentPresetName(), [] {});
    nameField->setTextJustification (juce::Justification::centredLeft);
    nameField->setTextInset (nameInsetBesideFolder);
    nameField->setPressedImage (resources->getSharedDrawable (SharedDrawableEntries::nameField));
    nameField->setNormalImage (resources->getSharedDrawable (SharedDrawableEntries::nameField));
    addAndMakeVisible (*nameField);

    nextArrow = std::make_unique<LoadSaveButtonComponent> ("", [this] { nextClicked(); });
    nextArrow->setPressedImage (resources->getSharedDrawable (SharedDrawableEntries::rightArrowPressed));
    nextArrow->setNormalImage (resources->getSharedDrawable (SharedDrawableEntries::rightArrow));
    addAndMakeVisible (*nextArrow);

    // The folder button shows the current folder name followed by ":"; leaving it with the mouse
    // hides the chooser.
    folderButton = std::make_unique<LoadSaveButtonComponent> (store->getCurrentFolderName(), [this] { folderButtonClicked(); });
    folderButton->setSuffix (":");
    folderButton->setOnMouseExit ([this] { folderButtonExited(); });
    addAndMakeVisible (*folderButton);
    // The store decides whether the folder button is visible and how the name is aligned.
    updateFolderVisibility();

    chooser = std::make_unique<ChooserComponent> ([this] { folderPicked(); });
    chooser->showRowsFor (store->getCurrentFolderName());
    // addChildComponent keeps the chooser hidden until the folder button toggles it.
    addChildComponent (*chooser);
}

UserPresetPanelComponent::~UserPresetPanelComponent()
{
    // Removing the tokens stops the store from reporting to this panel, including reports on
    // dialogs that are still open.
    for (const auto token : storeCallbacks)
        store->removeCallback (token);

    // Entries for popups already deleted give a null component, and deleting null does nothing.
    for (auto& popup : refusalPopups)
        delete popup.getComponent();
}

void UserPresetPanelComponent::resized()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    const auto buttonHeight = (float) ((double) height * 0.4211);
    const auto buttonWidth = (int) (width * 0.4177f);
    openButton->setBounds ((int) (width * 0.04f), (int) (height - buttonHeight), buttonWidth, (int) buttonHeight);
    saveButton->setBounds ((int) (width - width * 0.4177f - width * 0.04f), (int) (height - buttonHeight),
                           buttonWidth, (int) buttonHeight);

    const auto nameWidth = (float) ((double) width * 0.78);
    const auto nameHeight = height * 0.3845f;
    const auto nameX = (width - nameWidth) * 0.5f;
    nameField->setBounds ((int) nameX, 0, (int) nameWidth, (int) nameHeight);
    folderButton->setBounds ((int) nameX, 0, (int) (nameWidth * 0.3f), (int) nameHeight);
    // The folder button covers the left 30% of the name field; the chooser hangs beneath it down
    // to the panel's bottom, over the OPEN button's area.
    chooser->setBounds ((int) nameX, (int) nameHeight, (int) (nameWidth * 0.3f), (int) (height - nameHeight));

    const auto arrowSide = nameHeight * 0.55f;
    // The arrows are squares of 55% of the name row's height, centred on that row and flush
    // against both edges.
    const auto arrowY = (int) ((nameHeight - arrowSide) * 0.5f);
    previousArrow->setBounds (0, arrowY, (int) arrowSide, (int) arrowSide);
    nextArrow->setBounds ((int) (width - arrowSide), arrowY, (int) arrowSide, (int) arrowSide);
}

void UserPresetPanelComponent::changeResource()
{
    const auto& colours = themeManager->getColours();
    const auto& images = themeManager->getImages();

    // OPEN and SAVE look the same active or not.
    for (auto* button : { openButton.get(), saveButton.get() })
    {
        button->activeTextColour = colours.getColour0();
        button->inactiveTextColour = colours.getColour0();
        button->updateTextColour();
    }

    // The arrows and the name field change from colour0 to colour1 when inactive.
    for (auto* button : { nextArrow.get(), previousArrow.get(), nameField.get() })
    {
        button->activeTextColour = colours.getColour0();
        button->inactiveTextColour = colours.getColour1();
        button->updateTextColour();
    }

    previousArrow->setNormalImage (images.getLeftArrow());
    previousArrow->setPressedImage (images.getLeftArrowPressed());
    nextArrow->setNormalImage (images.getRightArrow());
    nextArrow->setPressedImage (images.getRightArrowPressed());
    nameField->setNormalImage (images.getNameField());
    nameField->setPressedImage (images.getNameField());
    openButton->setNormalImage (images.getTextButton());
    openButton->setPressedImage (images.getTextButtonPressed());
    saveButton->setNormalImage (images.getTextButton());
    saveButton->setPressedImage (images.getTextButtonPressed());

    folderButton->activeTextColour = colours.getColour12();
    folderButton->inactiveTextColour = colours.getColour12();
    folderButton->setHoverColour (colours.getColour0());
    folderButton->updateTextColour();

    chooser->lineColour = colours.getColour0();
    // The chooser's background is colour1 darkened to about 71%; its hover highlight is colour1
    // darkened to about 56% with alpha 0x4c.
    chooser->backgroundColour = scaledRgb (colours.getColour1(), 0.71428573f, 0xff);
    chooser->hoverColour = scaledRgb (colours.getColour1(), 0.5555556f, 0x4c);

    // An open refusal still points at the images this theme change just replaced.
    for (auto& popup : refusalPopups)
        if (popup != nullptr)
            styleRefusalPopup (*popup);
}

void UserPresetPanelComponent::dimPresetName()
{
    // The name stays dim until an arrow press shows it active again.
    nameField->showInactive();
}

void UserPresetPanelComponent::presetNameChanged (const juce::String& name)
{
    // The folder button and the name alignment follow the store's current folder before the new
    // name is shown.
    updateFolderVisibility();
    nameField->setText (name);
}

void UserPresetPanelComponent::showStoreState()
{
    // Refreshes the folder text, the chooser rows and the name from the store's current state.
    const auto folder = store->getCurrentFolderName();
    folderButton->setText (folder);
    chooser->showRowsFor (folder);
    presetNameChanged (store->getCurrentPresetName());
}

void UserPresetPanelComponent::alignNameField (bool besideFolder)
{
    // Beside the folder button the name is left-aligned and inset past it; otherwise it is centred
    // without an inset.
    nameField->setTextJustification (besideFolder ? juce::Justification::centredLeft : juce::Justification::centred);
    nameField->setTextInset (besideFolder ? nameInsetBesideFolder : 0.0f);
}

void UserPresetPanelComponent::updateFolderVisibility()
{
    const bool inCategory = store->isCurrentFolderCategory();
    folderButton->setVisible (inCategory);
    alignNameField (inCategory);
}

void UserPresetPanelComponent::showFolder (const juce::String& folderName)
{
    // An empty folder name hides the folder button and centres the name, leaving the button's text
    // and the chooser rows unchanged.
    if (folderName.isEmpty())
    {
        alignNameField (false);
        folderButton->setVisible (false);
        return;
    }

    alignNameField (true);
    folderButton->setVisible (true);
    chooser->showRowsFor (folderName);
    folderButton->setText (folderName);
}

void UserPresetPanelComponent::openClicked()
{
    // The dialog's outcome comes back through the store callbacks registered in the constructor.
    store->openPreset();
}

void UserPresetPanelComponent::saveClicked()
{
    store->savePresetAs();
}

void UserPresetPanelComponent::previousClicked()
{
    // The quick-preset selection is cleared before the store loads. Afterwards the name is shown
    // active again, undoing dimPresetName, and the folder button follows the loaded file's folder.
    clearSelection();
    store->loadPreviousPreset();
    nameField->showActive();
    updateFolderVisibility();
}

void UserPresetPanelComponent::nextClicked()
{
    clearSelection();
    store->loadNextPreset();
    nameField->showActive();
    updateFolderVisibility();
}

void UserPresetPanelComponent::folderButtonClicked()
{
    // Each click toggles the chooser and clears its hover highlight.
    chooser->setVisible (! chooser->isVisible());
    chooser->clearHoverRectangle();
}

void UserPresetPanelComponent::folderButtonExited()
{
    chooser->setVisible (false);
}

void UserPresetPanelComponent::folderPicked()
{
    // Picking a folder clears the quick-preset selection and sets the folder text before the store
    // switches to that folder.
    clearSelection();
    folderButton->setText (chooser->currentName);
    store->setTargetFolder (chooser->currentName);
    // The store loaded the folder's first file without reporting it.
    presetNameChanged (store->getCurrentPresetName());
}

void UserPresetPanelComponent::styleRefusalPopup (SaldenoPopupWindow& popup) const
{
    const auto& colours = themeManager->getColours();
    const auto& images = themeManager->getImages();

    // The popup takes its images and colours from the current theme, whether it is being opened or
    // restyled after a change.
    popup.setButtonImages (images.getTextButtonPressed(), images.getTextButton());
    popup.setBackground (images.getMessageBackground());
    popup.setTextColour (colours.getColour0());
    popup.setButtonSecondTextColour (colours.getColour1());
}

void UserPresetPanelComponent::showSaveRefusedPopup()
{
    // The popup covers the editor, the strip's parent; a panel not in an editor shows none.
    auto* strip = getParentComponent();
    auto* editor = strip != nullptr ? strip->getParentComponent() : nullptr;
    if (editor == nullptr)
        return;

    juce::Component::SafePointer<UserPresetPanelComponent> safeThis (this);
    // The close callback has to exist before the popup does, so it reads the popup's address from
    // a shared cell that is filled in right after construction.
    auto closing = std::make_shared<SaldenoPopupWindow*> (nullptr);
    auto* popup = new SaldenoPopupWindow ("OK", refusalMessage, [safeThis, closing]
                                          {
                                              if (safeThis != nullptr)
                                                  safeThis->popupClosed (*closing);
                                          });
    *closing = popup;
    // Entries become null when a popup is deleted elsewhere; getOpenPopupCount and popupClosed
    // allow for that.
    refusalPopups.add (popup);

    styleRefusalPopup (*popup);
    popup->setButtonTextRatios (0.7f, 0.5f);
    popup->setMessageFontRatio (0.06f);
    popup->setIconTopRatio (0.27f);

    popup->showCentredIn (*editor);
    popup->setTypeface (resources->montserratSemiBoldFont);
}

void UserPresetPanelComponent::popupClosed (SaldenoPopupWindow* popup)
{
    // Removes the closing popup along with any entries whose popup has already gone.
    refusalPopups.removeIf ([popup] (const auto& open) { return open.getComponent() == nullptr || open.getComponent() == popup; });
}

int UserPresetPanelComponent::getOpenPopupCount() const
{
    int count = 0;
    // Null entries that have not yet been pruned are not counted.
    for (const auto& popup : refusalPopups)
        if (popup != nullptr)
            ++count;
    return count;
}
