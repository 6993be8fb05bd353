/*
 * Draws the surface effects the theme pictures are built from, each onto a caller's
 * juce::Graphics: gradients, soft lights, shadows, grain, spun metal, grooves, recesses and
 * plates. Noise comes from an integer hash of seed and pixel, so the same seed gives the same
 * pixels on every run, and grain reuses one cached 128-pixel tile per seed. The composite helpers
 * build on the simple ones: recess and plate fill a path, add grain, then shade it with
 * innerShadow or dropShadow. Helpers that change the clip, origin, transform or opacity save and
 * restore the graphics state around that change; the others leave their last colour or fill set.
 */
#include "Materials.h"

#include <map>

namespace Materials
{
    namespace
    {
        // A small integer hash: the same noise for the same seed and pixel on every machine.
        juce::uint32 hash (juce::uint32 x)
        {
            // Alternating xor-shifts and multiplies spread each input bit over the whole word, so
            // neighbouring pixels get unrelated values; only unsigned 32-bit wrap-around is
            // involved, so the result does not depend on the machine.
            x ^= x >> 16;
            x *= 0x7feb352dU;
            x ^= x >> 15;
            x *= 0x846ca68bU;
            x ^= x >> 16;
            return x;
        }

        float noiseAt (int seed, int x, int y)
        {
            // x and y are mixed into one hash first, then combined with the scaled seed and hashed
            // again, so changing the seed alone gives a different field over the same pixels.
            const auto h = hash ((juce::uint32) seed * 0x9e3779b9U ^ hash ((juce::uint32) x * 0x85ebca6bU ^ (juce::uint32) y * 0xc2b2ae35U));
            // The low 16 bits map linearly onto -1..1: 0 gives -1, 65535 gives 1, and 32768 gives
            // a value just above 0.
            return (float) (h & 0xffffU) / 65535.0f * 2.0f - 1.0f;
        }

        // A tile of specks: white where the noise is positive, black where negative, the alpha
        // following its size. Drawn tiled, it lightens and darkens what lies beneath.
        const juce::Image& noiseTile (int seed)
        {
            // One tile per seed, built on first use and kept for the program's life; std::map
            // never moves its elements, so the returned reference stays valid as tiles for other
            // seeds are added.
            static std::map<int, juce::Image> tiles;
            auto& tile = tiles[seed];
            if (! tile.isValid())
            {
                constexpr int size = 128;
                // The tile starts cleared to transparent, and every pixel is then written by the
                // loops below.
                tile = juce::Image (juce::Image::ARGB, size, size, true);
                for (int y = 0; y < size; ++y)
                    for (int x = 0; x < size; ++x)
                    {
                        // Two octaves: single-pixel specks over a slightly coarser mottle.
                        const auto n = 0.7f * noiseAt (seed, x, y) + 0.3f * noiseAt (seed + 101, x / 2, y / 2);
                        // Both octaves stay within -1..1 and their weights sum to 1, so |n| is at
                        // most 1 and the clamp only guards rounding; n = -0.4 gives a black speck
                        // with alpha 102.
                        const auto alpha = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (std::abs (n) * 255.0f));
                        tile.setPixelAt (x, y, (n > 0.0f ? juce::Colours::white : juce::Colours::black).withAlpha (alpha));
                    }
            }
            return tile;
        }

        float smooth (float t)
        {
            // Clamping first holds values outside 0..1 at the ends; inside, 3t² − 2t³ rises with
            // zero slope at both ends, so t = 0.25 gives 0.15625.
            t = juce::jlimit (0.0f, 1.0f, t);
            return t * t * (3.0f - 2.0f * t);
        }
    }

    juce::ColourGradient vertical (Rect r, juce::Colour top, juce::Colour bottom)
    {
        // Both ends share x = 0, so the colour changes only with y and the rectangle's horizontal
        // position has no effect.
        return juce::ColourGradient (top, 0.0f, r.getY(), bottom, 0.0f, r.getBottom(), false);
    }

    juce::ColourGradient diagonal (Rect r, juce::Colour topLeft, juce::Colour bottomRight)
    {
        return juce::ColourGradient (topLeft, r.getX(), r.getY(), bottomRight, r.getRight(), r.getBottom(), false);
    }

    void glow (juce::Graphics& g, Point centre, float radiusX, float radiusY, juce::Colour colour)
    {
        // A zero or negative radius would give an empty ellipse or a division by zero in the y
        // scale below, so nothing is drawn.
        if (radiusX <= 0.0f || radiusY <= 0.0f)
            return;

        // A radial gradient of radius radiusX, full colour at the centre and clear at its edge;
        // the stops added next shape the curve between those two.
        juce::ColourGradient gradient (colour, centre.x, centre.y, colour.withAlpha (0.0f), centre.x + radiusX, centre.y, true);
        // A gaussian-like fall-off: no ring where the light ends.
        for (const auto& [at, level] : { std::pair { 0.15, 0.88f }, { 0.3, 0.64f }, { 0.45, 0.40f }, { 0.6, 0.21f }, { 0.75, 0.08f }, { 0.9, 0.02f } })
            gradient.addColour (at, colour.withMultipliedAlpha (level));
        g.saveState();
        // Squashing the circle vertically about its centre turns it into the requested ellipse:
        // radiusX 100 and radiusY 50 scale y by 0.5, so the 200-wide circle becomes 100 tall.
        g.addTransform (juce::AffineTransform::scale (1.0f, radiusY / radiusX, centre.x, centre.y));
        g.setGradientFill (gradient);
        // The circle is sized by radiusX on both axes because the transform above does the
        // vertical sizing.
        g.fillEllipse (centre.x - radiusX, centre.y - radiusX, 2.0f * radiusX, 2.0f * radiusX);
        g.restoreState();
    }

    void dropShadow (juce::Graphics& g, const juce::Path& shape, float radius, Point offset, float alpha)
    {
        g.saveState();
        // DropShadow is given no offset of its own; moving the origin by the rounded offset shifts
        // the whole shadow in whole pixels instead.
        g.setOrigin (offset.roundToInt());
        // Radii below one are raised to 1, so a tiny radius still casts a thin blur.
        juce::DropShadow (juce::Colours::black.withAlpha (alpha), juce::jmax (1, juce::roundToInt (radius)), {}).drawForPath (g, shape);
        g.restoreState();
    }

    void innerShadow (juce::Graphics& g, const juce::Path& hollow, float radius, Point offset, float alpha)
    {
        // The shadow of everything around the hollow, seen only inside it.
        const auto bounds = hollow.getBounds().expanded (radius * 3.0f + std::abs (offset.x) + std::abs (offset.y) + 4.0f);
        // The bounds are grown so that the frame's outer edge and its own blur stay well clear of
        // the hollow: radius 5 with offset (0, 2) grows them by 15 + 2 + 4 = 21 px.
        juce::Path surround;
        surround.addRectangle (bounds);
        surround.addPath (hollow);
        // Even-odd filling turns rectangle plus hollow into a frame with a hole, whichever
        // direction the hollow's path runs.
        surround.setUsingNonZeroWinding (false);

        g.saveState();
        // Clipping to the hollow hides the frame itself and keeps only the blur that spills from
        // its inner rim onto the floor.
        g.reduceClipRegion (hollow);
        dropShadow (g, surround, radius, offset, alpha);
        g.restoreState();
    }

    void grain (juce::Graphics& g, const juce::Path& shape, float amount, int seed)
    {
        if (amount <= 0.0f)
            return;

        g.saveState();
        // An image fill with an identity transform repeats the 128-pixel noise from the origin, so
        // neighbouring shapes with the same seed share one continuous pattern.
        g.setFillType (juce::FillType (noiseTile (seed), {}));
        // amount is the opacity of the whole speck layer; values above 1 act as 1.
        g.setOpacity (juce::jlimit (0.0f, 1.0f, amount));
        g.fillPath (shape);
        g.restoreState();
    }

    void spunFinish (juce::Graphics& g, Point centre, float radius, float amount, int seed)
    {
        // Faces of radius 1 or less get no rings; the first ring sits at 0.8.
        if (amount <= 0.0f || radius <= 1.0f)
            return;

        // Hairlines 0.7 px apart, each a little lighter or darker than the face.
        for (float r = 0.8f; r < radius; r += 0.7f)
        {
            // The noise is keyed by the radius in tenths, so each ring keeps its own shade at
            // every rotation: r = 0.8 uses 8, and the next ring at 1.5 uses 15; the fixed 3 only
            // picks a row of the noise field.
            const auto n = noiseAt (seed, juce::roundToInt (r * 10.0f), 3);
            // The sign of n sets lighter or darker and |n| times amount sets the strength, so
            // amount 0.08 caps a ring's alpha at 0.08.
            g.setColour ((n > 0.0f ? juce::Colours::white : juce::Colours::black).withAlpha (std::abs (n) * amount));
            g.drawEllipse (centre.x - r, centre.y - r, 2.0f * r, 2.0f * r, 0.6f);
        }
    }

    void engravedLine (juce::Graphics& g, juce::Line<float> line, const ThemeArt& art, float strength)
    {
        // The unit perpendicular to the line; the length is floored at 0.001 so a zero-length line
        // cannot divide by zero.
        const auto normal = juce::Point<float> (-(line.getEndY() - line.getStartY()), line.getEndX() - line.getStartX()) / juce::jmax (0.001f, line.getLength());
        // Flips the normal to point down the screen, or right for a vertical line: a line from (x,
        // 18) to (x, 104) has normal (-1, 0), which becomes (1, 0).
        const auto down = normal.y < 0.0f || (normal.y == 0.0f && normal.x < 0.0f) ? -normal : normal;
        g.setColour (juce::Colours::black.withAlpha (0.55f * strength));
        g.drawLine (line, 1.0f);
        g.setColour (art.light.withAlpha (0.09f * strength));
        // The lit lip is the same line moved one pixel along that normal, drawn after the dark
        // groove so it stays visible beside it.
        g.drawLine ({ line.getStart() + down, line.getEnd() + down }, 1.0f);
    }

    void recess (juce::Graphics& g, Rect r, float corner, const ThemeArt& art, float depth)
    {
        juce::Path hollow;
        hollow.addRoundedRectangle (r, corner);

        // The floor is darkest at the top and lightens towards the surface colour at the bottom.
        g.setGradientFill (vertical (r, art.deep.darker (0.35f), art.deep.interpolatedWith (art.surface, 0.35f)));
        g.fillPath (hollow);
        grain (g, hollow, art.grain * 0.8f, 3);
        // Shadow size and drop grow with depth, but alpha stops growing at depth 1: depth 0.8
        // gives radius 8.2, drop 3.2 and alpha 0.6; depth 1.2 gives 9.8, 3.8 and 0.75.
        innerShadow (g, hollow, 5.0f + 4.0f * depth, { 0.0f, 2.0f + 1.5f * depth }, 0.75f * juce::jmin (1.0f, depth));

        // The lower lip catches the light; the upper one is in shade.
        g.setGradientFill (vertical (r, juce::Colours::black.withAlpha (0.45f), art.light.withAlpha (0.10f)));
        // The rim stroke goes over the shadow, running from dark at the top to light at the
        // bottom.
        g.strokePath (hollow, juce::PathStrokeType (1.0f));
    }

    void plate (juce::Graphics& g, Rect r, float corner, juce::Colour face, const ThemeArt& art, float height)
    {
        juce::Path body;
        body.addRoundedRectangle (r, corner);
        // Taller plates cast wider, lower shadows: height 1 gives radius 5 and a drop of 2.5.
        dropShadow (g, body, 2.0f + 3.0f * height, { 0.0f, 1.0f + 1.5f * height }, 0.6f);

        // The top colour is the face warmed by the light and then brightened, the bottom is the
        // face darkened, so the plate reads as lit from above.
        g.setGradientFill (vertical (r, lit (face, art, 0.10f).brighter (0.25f), face.darker (0.45f)));
        g.fillPath (body);
        grain (g, body, art.grain, 5);

        // Bevel: a bright upper rim fading down the sides, a dark lower rim.
        const auto rim = r.reduced (0.5f);
        juce::Path edge;
        // Insetting by half a pixel keeps the 1 px stroke wholly inside r; the corner shrinks by
        // the same amount to stay concentric, and never goes below zero.
        edge.addRoundedRectangle (rim, juce::jmax (0.0f, corner - 0.5f));
        g.setGradientFill (vertical (rim, art.light.withAlpha (0.42f), juce::Colours::black.withAlpha (0.5f)));
        g.strokePath (edge, juce::PathStrokeType (1.0f));
    }

    void fadeEdges (juce::Image& image, float left, float top, float right, float bottom)
    {
        const auto w = image.getWidth(), h = image.getHeight();
        // The square of a smoothstep: it leaves the very edge clear and still has no visible step.
        const auto factor = [] (float distance, float band) { return band <= 0.0f ? 1.0f : juce::square (smooth (distance / band)); };

        // Pixels are changed in place through the bitmap, and the loop below touches four bytes
        // per pixel, so this expects a 32-bit ARGB image.
        juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < h; ++y)
        {
            // Distances are measured from pixel centres, and the row factor is worked out once per
            // row. With a band of 10, the first row's centre is 0.5 away, so smooth gives about
            // 0.0073 and its square about 0.00005, which is nearly clear. A band of 0 or less
            // leaves that side unchanged.
            const auto fy = factor ((float) y + 0.5f, top) * factor ((float) (h - y) - 0.5f, bottom);
            for (int x = 0; x < w; ++x)
            {
                const auto f = fy * factor ((float) x + 0.5f, left) * factor ((float) (w - x) - 0.5f, right);
                // Pixels outside every band keep factor 1 and are skipped, left untouched.
                if (f >= 1.0f)
                    continue;
                // Premultiplied pixels: scaling all four channels keeps the colour.
                auto* pixel = data.getPixelPointer (x, y);
                for (int c = 0; c < 4; ++c)
                    pixel[c] = (juce::uint8) juce::roundToInt ((float) pixel[c] * f);
            }
        }
    }

    juce::Path textPath (const juce::String& text, const juce::Font& font, Rect area, juce::Justification justification)
    {
        juce::GlyphArrangement glyphs;
        // Lays the text out on a single line, and a minimum horizontal scale of 1 allows no
        // squeezing to make it fit the width.
        glyphs.addFittedText (font, text, area.getX(), area.getY(), area.getWidth(), area.getHeight(), justification, 1, 1.0f);
        juce::Path path;
        // Turns the glyphs into one path, so callers can fill, shadow and gradient-fill the text
        // like any other shape.
        glyphs.createPath (path);
        return path;
    }

    juce::Colour lit (juce::Colour base, const ThemeArt& art, float amount)
    {
        // amount 0 returns base, 1 returns the light, and 0.1 a tenth of the way between them.
        return base.interpolatedWith (art.light, amount);
    }
}
