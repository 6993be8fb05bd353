#include "editor/theme/EditorResources.h"

#include "EditorFontData.h"
#include "EditorImageData.h"

namespace
{
    // The embedded TrueType files. Open Sans Bold stands in for Droid Sans Bold, whose successor
    // it is; both fonts come from the font fetch step of the install script.
    constexpr const char* numberFontResource = "opensans_bold_ttf";
    constexpr const char* wordFontResource = "montserrat_semibold_ttf";

    juce::Font fontFromResource (const char* name)
    {
        if (const auto* resource = EditorFontData::findResource (name))
            if (auto typeface = juce::Typeface::createSystemTypefaceFor (resource->data, (size_t) resource->size))
                return juce::Font (typeface);

        // The build embeds both fonts; should one be unusable, text still shows in the default font.
        jassertfalse;
        return juce::Font();
    }

    std::unique_ptr<juce::Drawable> drawableFromResource (const char* name)
    {
        const auto* resource = EditorImageData::findResource (name);
        // The build embeds every picture named here; a miss is a build fault.
        jassert (resource != nullptr);
        if (resource == nullptr)
            return {};

        return juce::Drawable::createFromImageData (resource->data, (size_t) resource->size);
    }
}

EditorResources::EditorResources()
    : droidSansBoldFont (fontFromResource (numberFontResource)),
      montserratSemiBoldFont (fontFromResource (wordFontResource))
{
    for (int entry = 0; entry < sharedDrawableCount; ++entry)
        sharedDrawables[(size_t) entry] = drawableFromResource (sharedDrawableResourceName (entry).toRawUTF8());
}

const juce::Drawable* EditorResources::getSharedDrawable (int entry) const
{
    if (entry < 0 || entry >= sharedDrawableCount)
        return nullptr;

    return sharedDrawables[(size_t) entry].get();
}

juce::String EditorResources::sharedDrawableResourceName (int entry)
{
    return "shared_drawable_" + juce::String (entry).paddedLeft ('0', 2) + "_png";
}

std::unique_ptr<juce::Drawable> EditorResources::createStartingKnobImage()
{
    return drawableFromResource ("starting_knob_png");
}

std::unique_ptr<juce::Drawable> EditorResources::createStartingDryWetKnobImage()
{
    return drawableFromResource ("starting_dry_wet_knob_png");
}

std::unique_ptr<juce::Drawable> EditorResources::createHueRingImage()
{
    return drawableFromResource ("hue_ring_png");
}
