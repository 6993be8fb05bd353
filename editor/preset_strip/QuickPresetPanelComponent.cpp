/*
 * Builds the row of five quick-preset slots between a caption and a hint label, keeps at most one
 * slot lit, and mirrors the lit slot into the shared activation index, calling
 * SharedFieldsHandOver::fieldsChanged after writes to it. A click reaches selectSlot, which
 * recalls the slot's favourite unless the slot is being held. The end of a hold comes back through
 * slotStored, which restores the index from before the hold when the favourite was not written.
 * The store reports favourite changes through a callback registered in the constructor and removed
 * in the destructor, and theme changes recolour the labels and swap the slot images.
 */
#include "editor/preset_strip/QuickPresetPanelComponent.h"

#include "editor/theme/ThemeManager.h"
#include "engine/SharedFieldsHandOver.h"
#include "presets/PresetFileStore.h"

namespace
{
    // The label colour used until the first theme change; the hint label shows the same colour
    // faded to hintAlpha.
    const juce::Colour startingLabelColour { 0xff477998 };
    constexpr juce::uint8 hintAlpha = 0x66;
}

QuickPresetPanelComponent::QuickPresetPanelComponent (PresetFileStore* presetStore, int* presetActivationIndex,
                                                      ThemeManager* manager)
    : themeManager (manager), store (presetStore), activationIndex (presetActivationIndex)
{
    themeManager->addListener (this);

    for (int i = 0; i < slotCount; ++i)
    {
        // Slot i is created with index i, 0 to 4, and its click callback goes to selectSlot; the
        // slots live in the panel's own vector, so they never outlive the captured this.
        slots.push_back (std::make_unique<QuickPresetComponent> (i, [this] (int k) { selectSlot (k); }, store));
        // The release of a held slot is routed to slotStored with whether the favourite's file was
        // written.
        slots.back()->onStored = [this] (int k, bool written) { slotStored (k, written); };
        addAndMakeVisible (*slots.back());
    }

    captionLabel.setText ("Favourites", juce::dontSendNotification);
    captionLabel.setJustificationType (juce::Justification::centredTop);
    captionLabel.setColour (juce::Label::textColourId, startingLabelColour);
    captionLabel.setFont (resources->montserratSemiBoldFont);
    addAndMakeVisible (captionLabel);

    hintLabel.setText ("hold to store", juce::dontSendNotification);
    hintLabel.setJustificationType (juce::Justification::centredTop);
    hintLabel.setColour (juce::Label::textColourId, startingLabelColour.withAlpha (hintAlpha));
    hintLabel.setFont (resources->montserratSemiBoldFont);
    addAndMakeVisible (hintLabel);

    // A reopened editor lights the slot it showed; nothing is loaded for it.
    if (*activationIndex < 0)
    {
        *activationIndex = -1;
        SharedFieldsHandOver::fieldsChanged();
        // No slot has index -1, so this pass only darkens every slot and loads nothing.
        selectSlot (-1);
    }
    else
    {
        // highlightSlot loads nothing; it lights the stored slot and writes the same index back.
        // An index of 5 or more matches no slot, so every slot stays dark and the index is kept.
        highlightSlot (*activationIndex);
    }

    // The store may report after this panel is deleted; the SafePointer turns such reports into
    // no-ops.
    juce::Component::SafePointer<QuickPresetPanelComponent> safeThis (this);
    // The returned token is kept so that the destructor removes exactly this callback.
    favouriteSlotCallback = store->setFavouriteSlotCallback (
        [safeThis] (int k)
        {
            if (safeThis != nullptr)
                safeThis->favouriteSlotChanged (k);
        });
}

QuickPresetPanelComponent::~QuickPresetPanelComponent()
{
    // A panel of an editor opened since keeps its own.
    store->removeCallback (favouriteSlotCallback);
}

// setLit only stores the flag, so every slot is repainted on each pass, lit or not.
void QuickPresetPanelComponent::highlightSlot (int k)
{
    for (auto& slot : slots)
    {
        if (slot->getIndex() == k)
        {
            *activationIndex = k;
            SharedFieldsHandOver::fieldsChanged();
            slot->setLit (true);
        }
        else
        {
            slot->setLit (false);
        }

        slot->repaint();
    }
}

// The matching slot recalls favourite number k + 1, so slot 0 loads favourite 1. Only the first
// selection of a held slot records the earlier index, so repeated selections during one hold
// cannot overwrite it with the held slot's own index.
void QuickPresetPanelComponent::selectSlot (int k)
{
    for (auto& slot : slots)
    {
        if (slot->getIndex() == k)
        {
            // A held slot is about to store, not recall.
            if (! slot->isHolding())
                store->loadFavourite (slot->getIndex() + 1);
            else if (! indexBeforeHold.has_value())
                indexBeforeHold = *activationIndex;

            *activationIndex = k;
            SharedFieldsHandOver::fieldsChanged();
            slot->setLit (true);
        }
        else
        {
            slot->setLit (false);
        }

        slot->repaint();
    }
}

// The index is written and announced here because selectSlot(-1) matches no slot and therefore
// announces nothing itself.
void QuickPresetPanelComponent::clearSelection()
{
    *activationIndex = -1;
    SharedFieldsHandOver::fieldsChanged();
    selectSlot (-1);
}

void QuickPresetPanelComponent::favouriteSlotChanged (int k)
{
    // A file that is no favourite was opened or saved: no favourite is current any more, also
    // for a reopened editor or a restored project.
    if (k < 0 || k >= slotCount)
        *activationIndex = -1;
    // This announcement happens for every k; when k names a slot, highlightSlot writes the index
    // again and announces it a second time.
    SharedFieldsHandOver::fieldsChanged();

    // For example, k = 5 has already set the index to -1, and here it darkens every slot.
    highlightSlot (k);
}

void QuickPresetPanelComponent::slotStored (int k, bool written)
{
    // Without a recorded index, which is the case when the hold never reached selectSlot, k itself
    // is treated as the earlier index.
    const auto before = indexBeforeHold.value_or (k);
    indexBeforeHold.reset();

    // A written favourite leaves slot k lit and the index at k, as selectSlot set them during the
    // hold.
    if (written)
        return;

    *activationIndex = before;
    // Example: slot 1 was lit, slot 3 is held, and its write fails. before is 1, so the index
    // returns to 1 and slot 1 is lit again. If before is -1, the index is restored and every slot
    // is dark.
    SharedFieldsHandOver::fieldsChanged();
    highlightSlot (before);
}

void QuickPresetPanelComponent::resized()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto side = (float) ((double) width * 0.1429);
    // side is about a seventh of the width, and the four gaps share what remains. Width 700 gives
    // side 100.03 and gap about 49.96, so slot 4 starts near x = 600 and ends at about 700. Each
    // slot's bottom edge sits at half the height.
    const auto gap = (width - 5.0f * side) * 0.25f;

    captionLabel.setFont (resources->montserratSemiBoldFont.withHeight (height * 0.4f * 0.5f));
    // The caption is moved up by 6% of the height, so its top lies above the panel.
    captionLabel.setBounds (0, (int) (-height * 0.12f * 0.5f), (int) width, (int) side);

    hintLabel.setFont (resources->montserratSemiBoldFont.withHeight (height * 0.12f));
    hintLabel.setBounds (0, (int) (height * 0.54f), (int) width, (int) (height * 0.25f));

    for (int i = 0; i < slotCount; ++i)
    {
        const auto x = (float) i * gap + (float) i * side;
        slots[(size_t) i]->setBounds ((int) x, (int) (height * 0.5f - side), (int) side, (int) side);
    }
}

void QuickPresetPanelComponent::changeResource()
{
    // Both labels take the theme's colour2, and the hint keeps hintAlpha; every slot receives the
    // theme's lit and unlit images.
    const auto& colours = themeManager->getColours();
    captionLabel.setColour (juce::Label::textColourId, colours.getColour2());
    hintLabel.setColour (juce::Label::textColourId, colours.getColour2().withAlpha (hintAlpha));

    auto& images = themeManager->getImages();
    for (auto& slot : slots)
    {
        slot->setLitImage (images.getQuickPresetLit());
        slot->setUnlitImage (images.getQuickPresetUnlit());
    }
}
