/*
 * Turns a theme index and a slot number into an embedded resource name and decodes each named
 * image into the slot array. The knob slot is refilled on request from the stored theme index.
 */
#include "editor/theme/ThemeImages.h"

#include "EditorImageData.h"

namespace
{
    std::unique_ptr<juce::Drawable> decodeResource (const juce::String& name)
    {
        const auto* resource = EditorImageData::findResource (name.toRawUTF8());
        // Every name comes from the same table the build embeds from; a miss is a build fault.
        jassert (resource != nullptr);
        // Release builds leave the slot empty rather than stop.
        if (resource == nullptr)
            return {};

        return juce::Drawable::createFromImageData (resource->data, (size_t) resource->size);
    }
}

juce::String ThemeImages::resourceNameFor (int theme, int slot)
{
    using namespace ThemeImageNames;

    if (slot < 0 || slot >= slotCount || slotRoles[(size_t) slot] == nullptr)
        return {};

    const auto set = imageSetFor (theme);
    // Theme 3 with slot 17 gives "neutral_size_button_pressed_png". Theme 7 with slot 0 falls to
    // set 5 and gives "violet_main_background_png".
    if (slot == sizeButtonPressedSlot && sharesSizeButtonPressed (set))
        return juce::String (sharedSizeButtonPressed) + "_png";

    return juce::String (themePrefixes[(size_t) set]) + "_" + slotRoles[(size_t) slot] + "_png";
}

void ThemeImages::load (int newThemeIndex)
{
    // Keeps the raw index; createKnobImage maps it to an image set later.
    themeIndex = newThemeIndex;

    switch (newThemeIndex)
    {
        case 0: loadTheme0(); break;
        case 1: loadTheme1(); break;
        case 2: loadTheme2(); break;
        case 3: loadTheme3(); break;
        case 4: loadTheme4(); break;
        default: loadTheme5(); break;
    }
}

void ThemeImages::loadTheme0() { loadSet (0); }
void ThemeImages::loadTheme1() { loadSet (1); }
void ThemeImages::loadTheme2() { loadSet (2); }
void ThemeImages::loadTheme3() { loadSet (3); }
void ThemeImages::loadTheme4() { loadSet (4); }
void ThemeImages::loadTheme5() { loadSet (5); }

void ThemeImages::loadSet (int theme)
{
    for (int slot = 0; slot < slotCount; ++slot)
    {
        // Knob images are built on request only; a load leaves slot 28 alone.
        if (slot == ThemeImageNames::knobSlot)
            continue;

        const auto name = resourceNameFor (theme, slot);
        // Slots without a role are never written, so they stay empty.
        if (name.isNotEmpty())
            slots[(size_t) slot] = decodeResource (name);
    }
}

std::unique_ptr<juce::Drawable>& ThemeImages::createKnobImage()
{
    const auto set = ThemeImageNames::imageSetFor (themeIndex);
    auto& slot = slots[ThemeImageNames::knobSlot];
    // Replaces whatever slot 28 still holds, including an object a caller has not yet moved out.
    slot = decodeResource (juce::String (ThemeImageNames::themePrefixes[(size_t) set]) + "_knob_png");
    return slot;
}

juce::Drawable* ThemeImages::getSlot (int slot) const
{
    // Out-of-range slots give nullptr instead of reading past the array.
    if (slot < 0 || slot >= slotCount)
        return nullptr;

    return slots[(size_t) slot].get();
}
