/*
 * Loads the themed picture sets and checks them slot by slot: pixel sizes per theme, which slots
 * stay empty, the fallback for out-of-range theme indices, that themes differ, how knob images are
 * created or taken out of the set, and that reloading replaces every object. Later tests read
 * pixels to check opaque layers, accent hues on lit parts, neutral surfaces and a stage that
 * blends into the background. Pictures are compared through each drawable's decoded image, mostly
 * sampled on a grid.
 */
#include <gtest/gtest.h>

#include <set>

#include "editor/theme/ThemeColours.h"
#include "editor/theme/ThemeImages.h"

namespace
{
    // One row of the size table; width and height are indexed by theme number, 0 to 5.
    struct SlotSize
    {
        int slot;
        int width[6];
        int height[6];
    };

    // Pixel size per theme 0 to 5, as the editor's layouts expect them.
    const SlotSize slotSizes[] = {
        { 0, { 1288, 1288, 1288, 1288, 1288, 1288 }, { 719, 719, 719, 719, 719, 719 } },
        { 1, { 6, 6, 6, 6, 6, 6 }, { 387, 387, 387, 387, 387, 387 } },
        { 2, { 275, 275, 275, 137, 137, 275 }, { 12, 12, 13, 6, 6, 12 } },
        { 3, { 11, 11, 11, 11, 11, 11 }, { 17, 17, 17, 17, 17, 17 } },
        { 4, { 34, 34, 34, 34, 34, 34 }, { 22, 22, 22, 22, 22, 22 } },
        { 5, { 14, 14, 14, 14, 14, 14 }, { 16, 16, 16, 16, 16, 16 } },
        { 6, { 14, 14, 14, 14, 14, 14 }, { 16, 16, 16, 16, 16, 16 } },
        { 7, { 14, 14, 14, 14, 14, 14 }, { 16, 16, 16, 16, 16, 16 } },
        { 8, { 14, 14, 14, 14, 14, 14 }, { 16, 16, 16, 16, 16, 16 } },
        { 9, { 149, 149, 149, 150, 150, 149 }, { 31, 31, 31, 30, 30, 31 } },
        { 10, { 25, 25, 25, 25, 25, 25 }, { 25, 25, 25, 25, 25, 25 } },
        { 11, { 25, 25, 25, 25, 25, 25 }, { 25, 25, 25, 25, 25, 25 } },
        { 12, { 100, 100, 100, 100, 100, 100 }, { 34, 34, 34, 34, 34, 34 } },
        { 13, { 100, 100, 100, 100, 100, 100 }, { 34, 34, 34, 34, 34, 34 } },
        { 14, { 270, 270, 270, 270, 270, 270 }, { 34, 34, 34, 34, 34, 34 } },
        { 15, { 433, 433, 433, 433, 433, 433 }, { 35, 35, 35, 35, 35, 35 } },
        { 16, { 42, 42, 42, 42, 42, 42 }, { 42, 42, 42, 42, 42, 42 } },
        { 17, { 42, 42, 42, 42, 42, 42 }, { 42, 42, 42, 42, 42, 42 } },
        { 18, { 90, 89, 90, 89, 90, 90 }, { 90, 90, 90, 90, 90, 90 } },
        { 19, { 119, 119, 119, 119, 119, 119 }, { 119, 119, 119, 119, 119, 119 } },
        { 20, { 51, 51, 51, 51, 51, 51 }, { 51, 51, 51, 51, 51, 51 } },
        { 21, { 76, 77, 76, 76, 76, 76 }, { 36, 36, 35, 36, 36, 36 } },
        { 22, { 51, 51, 51, 51, 51, 51 }, { 27, 27, 27, 27, 27, 27 } },
        { 23, { 51, 51, 51, 51, 51, 51 }, { 27, 27, 27, 27, 27, 27 } },
        { 24, { 1115, 1115, 1115, 1115, 1115, 1115 }, { 461, 461, 461, 461, 461, 461 } },
        { 25, { 1091, 1092, 1091, 1092, 1091, 1091 }, { 437, 437, 437, 437, 437, 437 } },
        { 29, { 430, 430, 430, 430, 430, 430 }, { 255, 255, 255, 255, 255, 255 } },
        { 34, { 421, 421, 421, 421, 421, 421 }, { 317, 317, 317, 317, 317, 317 } },
        { 35, { 36, 36, 36, 36, 36, 36 }, { 36, 36, 36, 36, 36, 36 } },
        { 36, { 36, 36, 36, 36, 36, 36 }, { 36, 36, 36, 36, 36, 36 } },
        { 37, { 36, 36, 36, 36, 36, 36 }, { 36, 36, 36, 36, 36, 36 } },
        { 38, { 36, 36, 36, 36, 36, 36 }, { 36, 36, 36, 36, 36, 36 } },
        { 39, { 36, 36, 36, 36, 36, 36 }, { 36, 36, 36, 36, 36, 36 } },
        { 40, { 36, 36, 36, 36, 36, 36 }, { 36, 36, 36, 36, 36, 36 } },
    };

    // Slots that no load fills. Slot 28 is read as the knob pointer in the accent test, yet a load
    // leaves it empty.
    const int emptySlots[] = { 26, 27, 28, 30, 31, 32, 33 };

    juce::Rectangle<int> pixelBounds (const juce::Drawable* drawable)
    {
        // A missing slot gives an empty rectangle, so a size check fails with 0 instead of
        // dereferencing null.
        return drawable == nullptr ? juce::Rectangle<int>() : drawable->getDrawableBounds().toNearestInt();
    }

    // The decoded picture of a slot, for comparing image content across loads.
    juce::Image pictureOf (const juce::Drawable* drawable)
    {
        // Only a DrawableImage carries a picture; null or any other drawable gives an invalid
        // image, which fails the isValid and samePixels checks.
        if (const auto* image = dynamic_cast<const juce::DrawableImage*> (drawable))
            return image->getImage();
        return {};
    }

    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        // Invalid or differently sized images never count as the same, so two missing pictures do
        // not match each other.
        if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
            return false;

        // Every third pixel on each axis: a 1288 x 719 picture is checked at 430 x 240 = 103200
        // points, and a difference lying only between them is missed.
        for (int y = 0; y < a.getHeight(); y += 3)
            for (int x = 0; x < a.getWidth(); x += 3)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }
}

TEST (ThemeImages, ANewSetIsEmptyWithIndexZero)
{
    ThemeImages images;
    // The index starts at 0 even though no set has been loaded.
    EXPECT_EQ (images.getThemeIndex(), 0);
    for (int slot = 0; slot < ThemeImages::slotCount; ++slot)
        EXPECT_EQ (images.getSlot (slot), nullptr) << "slot " << slot;
}

TEST (ThemeImages, EverySlotOfEveryThemeHasItsPixelSize)
{
    for (int theme = 0; theme < 6; ++theme)
    {
        // A fresh set for each theme, so no slot can be left over from another theme's load.
        ThemeImages images;
        images.load (theme);
        for (const auto& expected : slotSizes)
        {
            SCOPED_TRACE ("theme " + std::to_string (theme) + ", slot " + std::to_string (expected.slot));
            // Bounds are rounded to whole pixels before they are compared with the table.
            const auto bounds = pixelBounds (images.getSlot (expected.slot));
            EXPECT_EQ (bounds.getWidth(), expected.width[theme]);
            EXPECT_EQ (bounds.getHeight(), expected.height[theme]);
        }

        // Every slot's picture really is a decoded image, not an empty placeholder.
        for (const auto& expected : slotSizes)
            EXPECT_TRUE (pictureOf (images.getSlot (expected.slot)).isValid()) << "theme " << theme << ", slot " << expected.slot;
    }
}

TEST (ThemeImages, SlotsWithoutAnImageStayEmpty)
{
    for (int theme = 0; theme < 6; ++theme)
    {
        ThemeImages images;
        images.load (theme);
        // Checked for all six themes, so no theme fills a slot that the others leave empty.
        for (const auto slot : emptySlots)
            EXPECT_EQ (images.getSlot (slot), nullptr) << "theme " << theme << ", slot " << slot;
    }
}

TEST (ThemeImages, OutOfRangeIndicesLoadTheLastSetAndKeepTheIndexGiven)
{
    ThemeImages reference;
    reference.load (5);
    // Theme 5's pictures are the reference that the out-of-range indices must reproduce.
    const auto referenceBackground = pictureOf (reference.getMainBackground());
    const auto referenceStage = pictureOf (reference.getStageBack());

    ThemeImages other;
    other.load (4);
    // Themes 4 and 5 must differ, or the matches below would not show which set was loaded.
    ASSERT_FALSE (samePixels (pictureOf (other.getMainBackground()), referenceBackground));

    for (const int index : { 5, 6, -1 })
    {
        SCOPED_TRACE ("index " + std::to_string (index));
        ThemeImages images;
        images.load (index);
        // The stored index is the one given, even though the pictures come from theme 5.
        EXPECT_EQ (images.getThemeIndex(), index);
        EXPECT_TRUE (samePixels (pictureOf (images.getMainBackground()), referenceBackground));
        EXPECT_TRUE (samePixels (pictureOf (images.getStageBack()), referenceStage));
        // 275 x 12 is also theme 5's entry in the slot 2 row of the size table.
        EXPECT_EQ (pixelBounds (images.getReverbTrack()), juce::Rectangle<int> (0, 0, 275, 12));
    }
}

TEST (ThemeImages, EachThemeHasItsOwnPictures)
{
    std::vector<juce::Image> backgrounds;
    for (int theme = 0; theme < 6; ++theme)
    {
        ThemeImages images;
        images.load (theme);
        backgrounds.push_back (pictureOf (images.getMainBackground()));
    }

    // Each of the 15 pairs among the six backgrounds is compared once.
    for (size_t a = 0; a < backgrounds.size(); ++a)
        for (size_t b = a + 1; b < backgrounds.size(); ++b)
            EXPECT_FALSE (samePixels (backgrounds[a], backgrounds[b])) << "themes " << a << " and " << b;
}

TEST (ThemeImages, KnobImagesAreSeparateObjectsAndLeaveTheSlotEmpty)
{
    // 9 is out of range and so loads theme 5's set.
    for (const int theme : { 0, 3, 5, 9 })
    {
        SCOPED_TRACE ("theme " + std::to_string (theme));
        ThemeImages images;
        images.load (theme);
        // Checked before any knob is made, so the later checks show that the calls themselves
        // leave the slot empty.
        EXPECT_EQ (images.getSlot (28), nullptr) << "a theme load never builds a knob image";

        std::unique_ptr<juce::Drawable> first = std::move (images.createKnobImage());
        EXPECT_EQ (images.getSlot (28), nullptr);
        std::unique_ptr<juce::Drawable> second = std::move (images.createKnobImage());
        EXPECT_EQ (images.getSlot (28), nullptr);

        ASSERT_NE (first, nullptr);
        ASSERT_NE (second, nullptr);
        // Two live objects at different addresses show that each call builds a new drawable.
        EXPECT_NE (first.get(), second.get());
        EXPECT_EQ (pixelBounds (first.get()), juce::Rectangle<int> (0, 0, 45, 45));
        EXPECT_EQ (pixelBounds (second.get()), juce::Rectangle<int> (0, 0, 45, 45));

        // Rotating one knob must not turn the other.
        first->setTransform (juce::AffineTransform::rotation (1.0f, 22.5f, 22.5f));
        // The rotation turns about 22.5, 22.5, the centre of the 45 x 45 knob; the other knob
        // keeping the identity shows the two share no transform.
        EXPECT_TRUE (second->getTransform().isIdentity());
    }
}

TEST (ThemeImages, KnobImageFollowsTheCurrentTheme)
{
    ThemeImages images;
    images.load (0);
    // Each drawable is released at the end of its statement, and only the picture taken from it is
    // kept.
    const auto blue = pictureOf (std::unique_ptr<juce::Drawable> (std::move (images.createKnobImage())).get());
    images.load (3);
    const auto orange = pictureOf (std::unique_ptr<juce::Drawable> (std::move (images.createKnobImage())).get());
    images.load (-1);
    const auto last = pictureOf (std::unique_ptr<juce::Drawable> (std::move (images.createKnobImage())).get());
    images.load (5);
    const auto fifth = pictureOf (std::unique_ptr<juce::Drawable> (std::move (images.createKnobImage())).get());

    // The knobs of themes 0 and 3 differ, while -1 gives the same knob as theme 5.
    EXPECT_FALSE (samePixels (blue, orange));
    EXPECT_TRUE (samePixels (last, fifth));
}

TEST (ThemeImages, TheDryWetKnobCanBeTakenAndTheNextLoadRefillsIt)
{
    ThemeImages images;
    images.load (2);

    // Moving the result into a unique_ptr takes the knob out of the set, so slot 20 is empty
    // afterwards.
    std::unique_ptr<juce::Drawable> taken = std::move (images.getDryWetKnob());
    ASSERT_NE (taken, nullptr);
    // 51 x 51 is slot 20's size in the table for every theme.
    EXPECT_EQ (pixelBounds (taken.get()), juce::Rectangle<int> (0, 0, 51, 51));
    EXPECT_EQ (images.getSlot (20), nullptr);

    images.load (2);
    ASSERT_NE (images.getSlot (20), nullptr);
    // taken is still alive, so the refilled slot cannot reuse its address; a different pointer
    // shows a new object.
    EXPECT_NE (images.getSlot (20), taken.get());
}

TEST (ThemeImages, LoadingAgainReplacesEverySlotObject)
{
    ThemeImages images;
    images.load (1);

    // Mark the objects of the first load; a new allocation may reuse an address, a mark it cannot.
    std::set<int> filled;
    // Marks every slot the first load filled, through the drawable's own name.
    for (int slot = 0; slot < ThemeImages::slotCount; ++slot)
        if (auto* drawable = images.getSlot (slot))
        {
            drawable->setName ("first load");
            filled.insert (slot);
        }
    // 34 is the number of rows in the size table, so every sized slot was filled.
    ASSERT_EQ (filled.size(), 34u);

    images.load (1);
    for (const auto slot : filled)
    {
        auto* drawable = images.getSlot (slot);
        ASSERT_NE (drawable, nullptr) << "slot " << slot;
        // A slot that still carries the mark kept its old object through the reload.
        EXPECT_NE (drawable->getName(), "first load") << "slot " << slot;
    }
}

TEST (ThemeImages, ThemesTwoToFourShareOnePressedSizeButton)
{
    // Each call loads its own set, so the compared pictures come from independent loads.
    auto pressedOf = [] (int theme)
    {
        ThemeImages images;
        images.load (theme);
        return pictureOf (images.getSizeButtonPressed());
    };

    // Themes 2, 3 and 4 must match each other, while 0 against 1 and 2 against 5 must differ.
    EXPECT_TRUE (samePixels (pressedOf (2), pressedOf (3)));
    EXPECT_TRUE (samePixels (pressedOf (2), pressedOf (4)));
    EXPECT_FALSE (samePixels (pressedOf (0), pressedOf (1)));
    EXPECT_FALSE (samePixels (pressedOf (2), pressedOf (5)));
}

TEST (ThemeImages, OpaqueLayersHaveNoTransparentPixels)
{
    ThemeImages images;
    images.load (0);
    // Theme 0 only; both layers are sampled every 7 pixels, and the first transparent sample stops
    // the test.
    for (auto* drawable : { images.getMainBackground(), images.getStageBack() })
    {
        const auto picture = pictureOf (drawable);
        ASSERT_TRUE (picture.isValid());
        for (int y = 0; y < picture.getHeight(); y += 7)
            for (int x = 0; x < picture.getWidth(); x += 7)
                ASSERT_EQ (picture.getPixelAt (x, y).getAlpha(), 255) << x << ", " << y;
    }

    // The front layer lies over the persons: mostly see-through.
    const auto front = pictureOf (images.getStageFront());
    int clear = 0, total = 0;
    // Every fifth pixel on each axis counts toward total, and clear counts the samples below half
    // opacity.
    for (int y = 0; y < front.getHeight(); y += 5)
        for (int x = 0; x < front.getWidth(); x += 5, ++total)
            clear += front.getPixelAt (x, y).getAlpha() < 128 ? 1 : 0;
    // Integer arithmetic: with 1000 samples, more than 800 must be clear.
    EXPECT_GT (clear, total * 8 / 10);
}

namespace
{
    // Indexed by theme number and used only in trace labels.
    const char* const themeNames[] = { "blue", "aqua", "mint", "orange", "yellow", "violet" };

    // Hues lie on a circle from 0 to 1, so the distance goes the shorter way round: 0.95 and 0.02
    // are 0.07 apart, not 0.93.
    float hueDistance (float a, float b)
    {
        const auto d = std::abs (a - b);
        return juce::jmin (d, 1.0f - d);
    }

    // The mean hue of a picture's clearly coloured pixels (opaque enough, saturated, not dark),
    // with their count; hues are averaged on the colour circle.
    struct ColouredPixels
    {
        int count = 0;
        float meanHue = 0.0f;
    };

    // Each accepted pixel adds a unit vector at its hue angle, and the mean is the direction of
    // the sum, so hues 0.95 and 0.05 average to 0 rather than 0.5.
    ColouredPixels colouredPixelsOf (const juce::Image& picture)
    {
        double x = 0.0, y = 0.0;
        ColouredPixels result;
        for (int py = 0; py < picture.getHeight(); ++py)
            for (int px = 0; px < picture.getWidth(); ++px)
            {
                const auto c = picture.getPixelAt (px, py);
                // Skips pixels that are too transparent, too grey or too dark for their hue to
                // count.
                if (c.getAlpha() < 160 || c.getSaturation() < 0.3f || c.getBrightness() < 0.4f)
                    continue;
                const auto angle = c.getHue() * juce::MathConstants<double>::twoPi;
                x += std::cos (angle);
                y += std::sin (angle);
                ++result.count;
            }
        // With no accepted pixel, the mean hue stays 0 and only the count shows that the picture
        // had no colour.
        if (result.count > 0)
        {
            // atan2 gives -0.5 to 0.5 of a turn, and negative results move up by one turn into 0
            // to 1.
            auto hue = std::atan2 (y, x) / juce::MathConstants<double>::twoPi;
            result.meanHue = (float) (hue < 0.0 ? hue + 1.0 : hue);
        }
        return result;
    }

    juce::Colour accentOf (int theme)
    {
        ThemeColours colours;
        colours.setTheme (theme);
        // The accent is colour 0 of the same theme's palette.
        return colours.getColour0();
    }
}

TEST (ThemeImages, LitPartsOfKnobsTogglesAndButtonsCarryTheirThemesAccent)
{
    struct Picture
    {
        const char* what;
        int slot;
        // The fewest coloured pixels the picture must have, so a few stray pixels cannot pass the
        // hue check alone.
        int minimumColoured;
    };
    const Picture pictures[] = {
        { "knob pointer", 28, 25 },          { "dry/wet knob pointer", 20, 25 }, { "bypass on", 22, 40 },
        { "Midi on", 35, 60 },               { "high-pass on", 37, 60 },          { "randomise pressed", 40, 60 },
        { "quick preset lit", 10, 60 },      { "text button pressed", 13, 60 },  { "arrow pressed", 6, 20 },
        { "size button", 16, 40 },           { "gain thumb", 4, 15 },
    };

    for (int theme = 0; theme < 6; ++theme)
    {
        ThemeImages images;
        images.load (theme);
        // Slot 28 stays empty after a load, so the knob pointer is read from a created knob
        // instead.
        std::unique_ptr<juce::Drawable> knob = std::move (images.createKnobImage());
        const auto accentHue = accentOf (theme).getHue();

        for (const auto& p : pictures)
        {
            SCOPED_TRACE (std::string (themeNames[theme]) + " " + p.what);
            const auto* drawable = p.slot == 28 ? knob.get() : images.getSlot (p.slot);
            const auto coloured = colouredPixelsOf (pictureOf (drawable));
            EXPECT_GE (coloured.count, p.minimumColoured);
            // 0.03 of a turn is about 11 degrees of hue.
            EXPECT_LT (hueDistance (coloured.meanHue, accentHue), 0.03f) << "mean hue " << coloured.meanHue << ", accent " << accentHue;
        }
    }
}

TEST (ThemeImages, TheSharedPressedSizeButtonIsADarkTileWithoutAnAccent)
{
    ThemeImages images;
    images.load (3);
    // Theme 3 is one of the three themes that share this picture.
    const auto picture = pictureOf (images.getSizeButtonPressed());
    ASSERT_TRUE (picture.isValid());

    // The tile itself is dark; its only light pixels are the neutral arrows.
    double brightness = 0.0;
    int opaque = 0, light = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const auto c = picture.getPixelAt (x, y);
            // Only nearly opaque pixels count toward the means and the light count.
            if (c.getAlpha() < 250)
                continue;
            ++opaque;
            brightness += c.getBrightness();
            light += c.getBrightness() > 0.75f ? 1 : 0;
        }
    // More than 900 opaque pixels, so the means rest on the tile and not on a few pixels.
    ASSERT_GT (opaque, 900);
    EXPECT_LT (brightness / opaque, 0.3);
    EXPECT_GT (light, 40);
    // The accent test's filter finds no coloured pixel at all, so the picture carries no hue.
    EXPECT_EQ (colouredPixelsOf (picture).count, 0);
}

TEST (ThemeImages, SurfacesAreNeutralCharcoalInEveryTheme)
{
    // The preset strip, the lower deck and a side bay of the main background: the hue belongs to
    // lines and lights, never to the large surfaces (a dark yellow reads as olive). Their mean
    // tone stays within a few levels of grey.
    const juce::Rectangle<int> surfaces[] = { { 300, 8, 40, 100 }, { 600, 700, 300, 15 }, { 10, 300, 25, 200 } };
    for (int theme = 0; theme < 6; ++theme)
    {
        ThemeImages images;
        images.load (theme);
        const auto background = pictureOf (images.getMainBackground());
        for (const auto& area : surfaces)
        {
            SCOPED_TRACE (std::string (themeNames[theme]) + " " + area.toString().toStdString());
            // The mean tone, so that the grain's specks do not count.
            double red = 0.0, green = 0.0, blue = 0.0;
            // Every pixel of the area is summed per channel, in levels from 0 to 255.
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                {
                    const auto c = background.getPixelAt (x, y);
                    red += c.getRed();
                    green += c.getGreen();
                    blue += c.getBlue();
                }
            const auto n = (double) (area.getWidth() * area.getHeight());
            // Chroma is the spread between the largest and smallest channel means: means of 30, 33
            // and 37 give 7 and pass, and below 8 stays close to grey.
            const auto chroma = juce::jmax (red, green, blue) / n - juce::jmin (red, green, blue) / n;
            EXPECT_LT (chroma, 8.0) << "mean tone " << red / n << ", " << green / n << ", " << blue / n;
        }
    }
}

TEST (ThemeImages, TheStageMeltsIntoTheBackground)
{
    // Where the stage lies in the main panel at 1288 x 719, and where its two layers go in it.
    const juce::Rectangle<float> stage { 115.0f, 115.0f, 1056.0f, 445.0f };
    // With the stage at 115, 115, 1056 x 445, the back layer spans from x 125.56, y 125.0125, at
    // 1034.88 x 424.975: inset by 1 % of the width and 2.25 % of the height on each side.
    const juce::Rectangle<float> back { stage.getX() + 0.01f * stage.getWidth(), stage.getY() + 0.0225f * stage.getHeight(),
                                        0.98f * stage.getWidth(), 0.955f * stage.getHeight() };

    for (int theme = 0; theme < 6; ++theme)
    {
        SCOPED_TRACE (themeNames[theme]);
        ThemeImages images;
        images.load (theme);

        // The front layer lies over the persons and the panel around them: nothing along its
        // outer edge, and only a breath of colour a few pixels in.
        const auto front = pictureOf (images.getStageFront());
        ASSERT_TRUE (front.isValid());
        int edgeAlpha = 0, nearEdgeAlpha = 0;
        for (int y = 0; y < front.getHeight(); ++y)
            for (int x = 0; x < front.getWidth(); ++x)
            {
                // The distance to the nearest edge, 0 on the outermost ring and 1 to 3 for the
                // rings just inside it.
                const auto inset = juce::jmin (juce::jmin (x, front.getWidth() - 1 - x), juce::jmin (y, front.getHeight() - 1 - y));
                const auto alpha = (int) front.getPixelAt (x, y).getAlpha();
                if (inset == 0)
                    edgeAlpha = juce::jmax (edgeAlpha, alpha);
                else if (inset < 4)
                    nearEdgeAlpha = juce::jmax (nearEdgeAlpha, alpha);
            }
        EXPECT_EQ (edgeAlpha, 0);
        // Below 12 out of 255 anywhere in the three rings inside the edge.
        EXPECT_LT (nearEdgeAlpha, 12);

        // The back layer's border is the background it covers: no seam where they meet.
        const auto backPicture = pictureOf (images.getStageBack());
        const auto background = pictureOf (images.getMainBackground());
        ASSERT_TRUE (backPicture.isValid() && background.isValid());
        std::vector<juce::Point<int>> border;
        // Every seventh pixel along the ring one pixel in from each edge, starting 2 pixels from
        // the corners.
        for (int x = 2; x < backPicture.getWidth() - 2; x += 7)
            border.insert (border.end(), { { x, 1 }, { x, backPicture.getHeight() - 2 } });
        for (int y = 2; y < backPicture.getHeight() - 2; y += 7)
            border.insert (border.end(), { { 1, y }, { backPicture.getWidth() - 2, y } });

        double difference = 0.0;
        for (const auto& p : border)
        {
            // Maps the pixel's centre from picture pixels into window pixels by scaling over the
            // back rectangle, then truncates to the background pixel below it.
            const auto inWindow = juce::Point<float> (back.getX() + ((float) p.x + 0.5f) * back.getWidth() / (float) backPicture.getWidth(),
                                                      back.getY() + ((float) p.y + 0.5f) * back.getHeight() / (float) backPicture.getHeight());
            const auto a = backPicture.getPixelAt (p.x, p.y), b = background.getPixelAt ((int) inWindow.x, (int) inWindow.y);
            // Summed over three channels; dividing by three times the sample count gives the mean
            // difference per channel, which must stay under 6 levels.
            difference += std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
        }
        const auto samples = (double) border.size();
        EXPECT_LT (difference / (3.0 * samples), 6.0);
    }
}
