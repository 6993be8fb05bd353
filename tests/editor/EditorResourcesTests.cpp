/*
 * Checks EditorResources, the set of fonts and drawables shared through SharedResourcePointer. Its
 * two embedded fonts must load and draw text. The word font must draw the Cyrillic and Vietnamese
 * names with its own glyphs. A copy of a font must keep its face at a new height. The shared
 * drawables must exist with fixed sizes. All holders share one instance, which is released with
 * the last holder. Each starting-knob factory returns a new drawable. Text is checked by counting
 * lit pixels and comparing glyph outlines as strings, not by exact images.
 */
#include <gtest/gtest.h>

#include "editor/theme/EditorResources.h"

namespace
{
    // Draws text in white on black and counts the lit pixels.
    int litPixels (const juce::Font& font, const juce::String& text)
    {
        // An RGB image created cleared is black, so only drawn text can light a pixel.
        juce::Image image (juce::Image::RGB, 200, 50, true);
        {
            // The inner scope destroys the Graphics before the pixels are read.
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            // A fixed height of 30 keeps the counts comparable whatever height the font was stored
            // with.
            g.setFont (font.withHeight (30.0f));
            g.drawText (text, image.getBounds(), juce::Justification::centred, false);
        }

        int lit = 0;
        // Only pixels brighter than half count, so faint antialiased edges are left out.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                lit += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;
        return lit;
    }

    // The outline the typeface draws for one character, as text for comparison.
    juce::String outlineOf (juce::Typeface& typeface, juce::juce_wchar character)
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        // This fills one glyph index per glyph the text maps to.
        typeface.getGlyphPositions (juce::String::charToString (character), glyphs, offsets);

        juce::Path outline;
        // If the character does not map to exactly one glyph, the path stays empty and the
        // function returns an empty string.
        if (glyphs.size() == 1)
            typeface.getOutlineForGlyph (glyphs[0], outline);
        // Serialising the path lets two outlines be compared as strings.
        return outline.toString();
    }

    struct SharedSize
    {
        int entry, width, height;
    };

    // The starting images and size references components lay themselves out with.
    const SharedSize sharedSizes[] = {
        { 0, 29, 32 }, { 1, 28, 32 }, { 2, 29, 32 }, { 3, 29, 32 }, { 4, 220, 32 }, { 5, 100, 34 },
        { 6, 100, 34 }, { 11, 1091, 460 }, { 12, 34, 33 }, { 13, 34, 33 }, { 14, 7, 388 }, { 15, 388, 7 },
        { 16, 25, 41 }, { 17, 41, 25 }, { 18, 166, 166 }, { 19, 352, 352 }, { 20, 85, 52 }, { 21, 85, 52 },
    };
}

TEST (EditorResources, BothFontsLoadFromMemoryAndRenderText)
{
    // This joins the existing shared instance, or creates one if no holder is alive.
    juce::SharedResourcePointer<EditorResources> resources;

    const struct { const juce::Font* font; const char* family; } fonts[] = {
        { &resources->droidSansBoldFont, "Open Sans" },
        { &resources->montserratSemiBoldFont, "Montserrat" },
    };

    for (const auto& expected : fonts)
    {
        SCOPED_TRACE (expected.family);
        // Only the start of the typeface name is checked, so a name that continues past the family
        // still passes.
        EXPECT_TRUE (expected.font->getTypefaceName().startsWith (expected.family)) << expected.font->getTypefaceName();
        // More than 300 lit pixels at height 30 shows that real glyphs were drawn.
        EXPECT_GT (litPixels (*expected.font, "0123 Quellary"), 300);
    }

    // Two different faces: the same text does not come out the same.
    EXPECT_NE (resources->droidSansBoldFont.getStringWidthFloat ("Dry/Wet 100%"),
               resources->montserratSemiBoldFont.getStringWidthFloat ("Dry/Wet 100%"));
}

TEST (EditorResources, CyrillicAndVietnameseNamesDrawWithTheWordFontsOwnGlyphs)
{
    juce::SharedResourcePointer<EditorResources> resources;
    // The typeface pointer lets the test fetch glyph outlines from this face alone.
    auto words = resources->montserratSemiBoldFont.getTypefacePtr();
    // The face JUCE falls back to for characters a typeface lacks.
    auto fallback = juce::Font (juce::Font::getFallbackFontName(), juce::Font::getFallbackFontStyle(), 10.0f).getTypefacePtr();
    // Both outline lookups below dereference this pointer.
    ASSERT_NE (words, nullptr);

    // A character the font has no glyph for: whatever stands in for one (an empty or a box
    // glyph, or another font's) is what a missing glyph would draw.
    const auto missing = outlineOf (*words, 0x4e00);

    for (const auto& name : { juce::String (juce::CharPointer_UTF8 ("\xd0\xa5\xd0\xbe\xd1\x80 \xd0\x9c\xd0\xb8\xd1\x80")),  // Cyrillic
                              juce::String (juce::CharPointer_UTF8 ("H\xe1\xbb\xa3p x\xc6\xb0\xe1\xbb\x9bng")) })             // Vietnamese
    {
        SCOPED_TRACE (name);
        // First the whole name must draw visibly.
        EXPECT_GT (litPixels (resources->montserratSemiBoldFont, name), 200);

        for (auto character : name)
        {
            // A space has no outline, so it would fail the non-empty check.
            if (character == ' ')
                continue;

            SCOPED_TRACE (juce::String::charToString (character));
            const auto outline = outlineOf (*words, character);
            EXPECT_TRUE (outline.isNotEmpty());
            // Differing from the missing-glyph outline shows the font has a glyph of its own for
            // this character.
            EXPECT_NE (outline, missing);
            // When there is no fallback face, or it is the same face, the comparison would be
            // meaningless, so it is skipped.
            if (fallback != nullptr && fallback != words)
            {
                EXPECT_NE (outline, outlineOf (*fallback, character));
            }
        }
    }
}

TEST (EditorResources, CopiesOfAFontKeepTheirFaceAtAnotherHeight)
{
    juce::SharedResourcePointer<EditorResources> resources;
    // The font is copied, so setHeight below changes only the copy.
    auto copy = resources->montserratSemiBoldFont;
    copy.setHeight (9.0f);
    EXPECT_EQ (copy.getTypefaceName(), resources->montserratSemiBoldFont.getTypefaceName());
    EXPECT_FLOAT_EQ (copy.getHeight(), 9.0f);
    // The original keeps its own height.
    EXPECT_NE (resources->montserratSemiBoldFont.getHeight(), 9.0f);
}

TEST (EditorResources, AllSharedDrawablesExistWithTheirSizes)
{
    juce::SharedResourcePointer<EditorResources> resources;
    // Every index from 0 to one below sharedDrawableCount must give a drawable.
    for (int entry = 0; entry < EditorResources::sharedDrawableCount; ++entry)
        EXPECT_NE (resources->getSharedDrawable (entry), nullptr) << "entry " << entry;

    // Indices outside the table give null rather than an entry.
    EXPECT_EQ (resources->getSharedDrawable (-1), nullptr);
    EXPECT_EQ (resources->getSharedDrawable (29), nullptr);

    for (const auto& expected : sharedSizes)
    {
        SCOPED_TRACE ("entry " + std::to_string (expected.entry));
        const auto bounds = resources->getSharedDrawable (expected.entry)->getDrawableBounds();
        EXPECT_EQ (bounds.getWidth(), (float) expected.width);
        EXPECT_EQ (bounds.getHeight(), (float) expected.height);
    }
}

TEST (EditorResources, AllHoldersShareOneSetWhileAnyIsAlive)
{
    const juce::Drawable* first = nullptr;
    {
        juce::SharedResourcePointer<EditorResources> a;
        juce::SharedResourcePointer<EditorResources> b;
        // Both holders point at the same object.
        EXPECT_EQ (&a.get(), &b.get());
        // The first drawable is kept so the second holder's lookup can be compared with it.
        first = a->getSharedDrawable (0);
        EXPECT_EQ (b->getSharedDrawable (0), first);
        // Each alive holder counts once.
        EXPECT_EQ (a.getReferenceCount(), 2);
    }

    // The last holder gone, the set is released; the next holder decodes a fresh one.
    juce::SharedResourcePointer<EditorResources> later;
    // A count of 1 shows the earlier instance was released and this holder made a new one.
    EXPECT_EQ (later.getReferenceCount(), 1);
    EXPECT_NE (later->getSharedDrawable (0), nullptr);
}

TEST (EditorResources, EveryStartingKnobImageIsANewDrawableOfItsSize)
{
    const struct
    {
        const char* name;
        // A pointer to a static factory that returns an owning pointer.
        std::unique_ptr<juce::Drawable> (*create)();
        float side;
    } knobs[] = { { "knob", &EditorResources::createStartingKnobImage, 130.0f },
                  { "dry/wet knob", &EditorResources::createStartingDryWetKnobImage, 51.0f } };

    for (const auto& knob : knobs)
    {
        SCOPED_TRACE (knob.name);
        const auto first = knob.create();
        const auto second = knob.create();
        ASSERT_NE (first, nullptr);
        ASSERT_NE (second, nullptr);
        // Two calls give two separate objects, so each knob can own its image.
        EXPECT_NE (first.get(), second.get()) << "each knob turns its own image";
        // Only the first drawable's size is checked against the side in the table.
        EXPECT_EQ (first->getDrawableBounds(), juce::Rectangle<float> (knob.side, knob.side));
    }
}
