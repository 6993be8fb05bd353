/*
 * Draws the art for a theme's controls: arrows, display fields, preset lamps, text and size
 * buttons, the bypass pill, round toggles and the symbols shown on them. Each public function
 * paints into the rectangle it is given and takes its colours from a ThemeArt. A pressed, lit or
 * on flag picks between a raised look and a sunken or glowing one. The private helpers build the
 * shared shapes and finishes, and glows kept inside a shape are drawn between saveState and
 * restoreState around reduceClipRegion. roundToggle calls its Symbol with the face rectangle and a
 * colour, the signature that midiSymbol, hightpassSymbol and diceSymbol share.
 */
#include "ButtonArt.h"

#include "Materials.h"

namespace ButtonArt
{
    namespace
    {
        using namespace Materials;

        // Fixed colours that ignore the ThemeArt: graphite for the size buttons and the neutral
        // tile, lightArrows for the icon on the neutral pressed size button.
        const juce::Colour graphite { 0xff2a2c30 };
        const juce::Colour lightArrows { 0xffe6e8eb };

        // Shape helpers return a path, so one outline can be filled, stroked, clipped to and
        // shadowed.
        juce::Path roundedBox (Rect r, float corner)
        {
            juce::Path path;
            path.addRoundedRectangle (r, corner);
            return path;
        }

        juce::Path circle (Rect r)
        {
            juce::Path path;
            path.addEllipse (r);
            return path;
        }

        // A piece of glass set into the panel, like a display window: dark, a faint tint of the
        // accent, the reflection of the light across its upper half.
        void displayGlass (juce::Graphics& g, Rect r, float corner, const ThemeArt& art)
        {
            // Layered back to front: dark body, grain, inner shadow, the clipped backlight and
            // reflection, and finally the bezel stroke on top.
            const auto glass = roundedBox (r, corner);
            g.setGradientFill (vertical (r, art.deep.darker (0.7f).interpolatedWith (art.accent, 0.03f),
                                         art.deep.darker (0.2f).interpolatedWith (art.accent, 0.06f)));
            g.fillPath (glass);
            grain (g, glass, art.grain * 0.6f, 23);
            // The shadow size follows the height but never drops below 2 px, and its offset never
            // below 1 px. A 10 px tall field gets size 2 (raised from 1.8) and offset 1 (raised
            // from 0.6).
            innerShadow (g, glass, juce::jmax (2.0f, r.getHeight() * 0.18f), { 0.0f, juce::jmax (1.0f, r.getHeight() * 0.06f) }, 0.85f);

            g.saveState();
            // Clipping to the glass keeps the glow and reflection inside the rounded shape;
            // restoreState lifts the clip before the bezel is stroked.
            g.reduceClipRegion (glass);
            // A faint backlight behind the glass, then the reflection on it.
            glow (g, r.getCentre(), r.getWidth() * 0.55f, r.getHeight() * 0.7f, art.accent.withAlpha (0.07f));
            g.setGradientFill (vertical (r.withHeight (r.getHeight() * 0.5f), art.light.withAlpha (0.07f), art.light.withAlpha (0.015f)));
            // The fill stops at 48 % of the height, just short of the 50 % its gradient is laid
            // over.
            g.fillRect (r.withHeight (r.getHeight() * 0.48f));
            g.restoreState();

            // Bezel: shade on the upper lip, light catching the lower one.
            g.setGradientFill (vertical (r, juce::Colours::black.withAlpha (0.65f), art.light.withAlpha (0.2f)));
            // Reduced by half a pixel so the 1 px stroke lies inside the shape instead of
            // straddling its edge.
            g.strokePath (roundedBox (r.reduced (0.5f), corner), juce::PathStrokeType (1.0f));
        }

        // A round bezel standing on the panel, lit from above.
        void bezelRing (juce::Graphics& g, Rect box, float side, juce::Colour top, juce::Colour bottom)
        {
            const auto ring = circle (box);
            // The shadow scales with the control's side rather than the ring's box, which is why
            // callers pass side separately.
            dropShadow (g, ring, side * 0.055f, { 0.0f, side * 0.038f }, 0.7f);
            g.setGradientFill (vertical (box, top, bottom));
            g.fillPath (ring);
        }

        void expandIcon (juce::Graphics& g, Rect box, juce::Colour colour)
        {
            const auto s = box.getWidth();
            juce::Path icon;
            // The icon works in the middle 46 % of the box, with 27 % cut from each side. Each
            // bracket arm is 17 % of the width, and each diagonal stops 5 % of the width short of
            // the centre.
            const auto a = box.reduced (s * 0.27f);
            const auto head = s * 0.17f;
            // Two corner brackets pointing outwards: top left and bottom right.
            icon.startNewSubPath (a.getX(), a.getY() + head);
            icon.lineTo (a.getX(), a.getY());
            icon.lineTo (a.getX() + head, a.getY());
            icon.startNewSubPath (a.getX(), a.getY());
            icon.lineTo (a.getCentreX() - s * 0.05f, a.getCentreY() - s * 0.05f);
            icon.startNewSubPath (a.getRight(), a.getBottom() - head);
            icon.lineTo (a.getRight(), a.getBottom());
            icon.lineTo (a.getRight() - head, a.getBottom());
            icon.startNewSubPath (a.getRight(), a.getBottom());
            icon.lineTo (a.getCentreX() + s * 0.05f, a.getCentreY() + s * 0.05f);
            // The stroke width scales with the box but never drops below 1.6 px: a 20 px box gets
            // 1.6, a 40 px box 3.2.
            const juce::PathStrokeType stroke (juce::jmax (1.6f, s * 0.08f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            // The same path is drawn 1 px lower in translucent black first, then in colour over
            // it, to form a drop shadow.
            g.strokePath (icon, stroke, juce::AffineTransform::translation (0.0f, 1.0f));
            g.setColour (colour);
            g.strokePath (icon, stroke);
        }

        // A tile pushed into the panel: the face sinks, the rim's shade falls onto it.
        void sunkenTile (juce::Graphics& g, Rect body, float corner, juce::Colour face, float grainAmount)
        {
            const auto shape = roundedBox (body, corner);
            g.setGradientFill (vertical (body, face.darker (0.55f), face.brighter (0.08f)));
            g.fillPath (shape);
            grain (g, shape, grainAmount, 29);
            // The shade is 14 % of the height, pushed 6 % down, so it falls from the upper rim
            // onto the face.
            innerShadow (g, shape, body.getHeight() * 0.14f, { 0.0f, body.getHeight() * 0.06f }, 0.9f);
            g.setGradientFill (vertical (body, juce::Colours::black.withAlpha (0.7f), juce::Colours::white.withAlpha (0.12f)));
            g.strokePath (roundedBox (body.reduced (0.5f), corner), juce::PathStrokeType (1.0f));
        }
    }

    void arrow (juce::Graphics& g, Rect r, const ThemeArt& art, bool pointsLeft, bool pressed)
    {
        // Works in the largest centred square. A 40 by 24 rectangle gives a 24 px square, and its
        // triangle, inset by 20 %, is 14.4 px across.
        const auto side = juce::jmin (r.getWidth(), r.getHeight());
        auto box = r.withSizeKeepingCentre (side, side);
        if (pressed)
        {
            glow (g, box.getCentre(), side * 0.6f, side * 0.6f, art.accent.withAlpha (0.6f));
            // When pressed, the glow stays at the original place and only the arrow moves down 5 %
            // of the side, so it looks pushed in.
            box = box.translated (0.0f, side * 0.05f);
        }

        const auto tri = box.reduced (side * 0.2f);
        juce::Path path;
        if (pointsLeft)
            path.addTriangle (tri.getX(), tri.getCentreY(), tri.getRight(), tri.getY(), tri.getRight(), tri.getBottom());
        else
            path.addTriangle (tri.getRight(), tri.getCentreY(), tri.getX(), tri.getY(), tri.getX(), tri.getBottom());
        // Corners are rounded after the triangle is built, so the gradient bounds below come from
        // the rounded path.
        path = path.createPathWithRoundedCorners (side * 0.07f);

        g.setColour (juce::Colours::black.withAlpha (0.7f));
        // A black copy 1 px lower, drawn under the face, forms the shadow.
        g.fillPath (path, juce::AffineTransform::translation (0.0f, 1.0f));
        const auto bounds = path.getBounds();
        // Unpressed arrows use a dimmer accent and a darker lower end of the gradient.
        const auto face = pressed ? art.accent : art.accent.withMultipliedBrightness (0.8f);
        g.setGradientFill (vertical (bounds, face.brighter (pressed ? 0.25f : 0.1f), face.darker (pressed ? 0.0f : 0.4f)));
        g.fillPath (path);
    }

    void nameField (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        // The corner radius is a quarter of the height, capped at 6: a 20 px field gets 5, a 40 px
        // field gets 6.
        displayGlass (g, r.reduced (0.5f), juce::jmin (6.0f, r.getHeight() * 0.25f), art);
    }

    void valueLabel (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        // The same glass as nameField, but inset 1 px and with a slightly smaller corner ratio.
        displayGlass (g, r.reduced (1.0f), juce::jmin (6.0f, r.getHeight() * 0.24f), art);
    }

    void quickPreset (juce::Graphics& g, Rect r, const ThemeArt& art, bool lit)
    {
        const auto centre = r.getCentre();
        const auto side = juce::jmin (r.getWidth(), r.getHeight());
        // The bezel is 84 % of the side and the lens 56 %, both centred, which leaves a band of 14
        // % of the side on each edge between them.
        const auto bezel = r.withSizeKeepingCentre (side * 0.84f, side * 0.84f);
        const auto lens = r.withSizeKeepingCentre (side * 0.56f, side * 0.56f);

        if (lit)
            glow (g, centre, side * 0.5f, side * 0.5f, art.accent.withAlpha (0.75f));

        bezelRing (g, bezel, side, lit ? art.knobSkirt.brighter (0.4f) : art.knobSkirt.brighter (0.1f), art.knobSkirt.darker (1.3f));
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawEllipse (bezel.reduced (0.4f), 0.8f);

        if (lit)
        {
            // The final true makes this gradient radial. It starts near white just up and left of
            // centre and reaches the darkened accent at the lens edge, with a brighter accent stop
            // at 45 %.
            juce::ColourGradient face (juce::Colours::white.interpolatedWith (art.accent, 0.25f), centre.x - side * 0.06f, centre.y - side * 0.08f,
                                       art.accent.darker (0.2f), centre.x + lens.getWidth() * 0.5f, centre.y + lens.getHeight() * 0.5f, true);
            face.addColour (0.45, art.accent.brighter (0.3f));
            g.setGradientFill (face);
            g.fillEllipse (lens);
        }
        else
        {
            // Unlit glass still shows a little of its colour.
            g.setGradientFill (vertical (lens, art.deep.darker (0.8f), art.deep.interpolatedWith (art.accent, 0.22f)));
            g.fillEllipse (lens);
            g.setColour (juce::Colours::black.withAlpha (0.7f));
            g.drawEllipse (lens.reduced (0.3f), 0.8f);
            g.setColour (juce::Colours::white.withAlpha (0.28f));
            const auto spark = side * 0.08f;
            // A highlight spot 8 % of the side across, centred at 28 % across and 26 % down the
            // lens.
            g.fillEllipse (lens.getX() + lens.getWidth() * 0.28f - spark * 0.5f, lens.getY() + lens.getHeight() * 0.26f - spark * 0.5f, spark, spark);
        }
    }

    void textButton (juce::Graphics& g, Rect r, const ThemeArt& art, bool pressed)
    {
        // Inset 2 px at the sides and 2.5 px top and bottom, then lifted half a pixel; the pressed
        // look moves it back down.
        const auto body = r.reduced (2.0f, 2.5f).translated (0.0f, -0.5f);
        const auto corner = juce::jmin (6.0f, body.getHeight() * 0.25f);
        if (! pressed)
        {
            plate (g, body, corner, art.raised, art);
            g.setColour (art.accent.withAlpha (0.22f));
            // The radius shrinks by the same 1.5 px as the rectangle, so the accent line follows
            // the plate's corner; it is clamped at zero for small corners.
            g.drawRoundedRectangle (body.reduced (1.5f), juce::jmax (0.0f, corner - 1.5f), 0.8f);
            return;
        }

        sunkenTile (g, body.translated (0.0f, 0.5f), corner, art.surface, art.grain);
        // The face sits 0.5 px lower than the raised body, and the clip, glow and outline reuse it
        // so they line up with the sunken tile.
        const auto pushed = body.translated (0.0f, 0.5f);
        g.saveState();
        g.reduceClipRegion (roundedBox (pushed, corner));
        // The glow is centred on the bottom edge and clipped to the face, so light rises from
        // below inside the button.
        glow (g, { pushed.getCentreX(), pushed.getBottom() }, pushed.getWidth() * 0.55f, pushed.getHeight() * 0.6f, art.accent.withAlpha (0.35f));
        g.restoreState();
        g.setColour (art.accent.withAlpha (0.8f));
        g.drawRoundedRectangle (pushed.reduced (1.0f), juce::jmax (0.0f, corner - 1.0f), 1.0f);
    }

    void sizeButton (juce::Graphics& g, Rect r, const ThemeArt& art, bool pressed)
    {
        const auto side = juce::jmin (r.getWidth(), r.getHeight());
        // A square on the shorter side, inset 8 %, with corners at 18 % of the side.
        const auto body = r.withSizeKeepingCentre (side, side).reduced (side * 0.08f);
        const auto corner = side * 0.18f;
        if (! pressed)
        {
            // The body is graphite in both states whatever the theme; only the icon and the
            // pressed glow take the accent.
            plate (g, body, corner, graphite, art);
            expandIcon (g, body, art.accent);
            return;
        }

        sunkenTile (g, body, corner, graphite.darker (0.3f), art.grain);
        g.saveState();
        g.reduceClipRegion (roundedBox (body, corner));
        glow (g, body.getCentre(), side * 0.4f, side * 0.4f, art.accent.withAlpha (0.3f));
        g.restoreState();
        // The icon drops 2 % of the side and brightens to show the press.
        expandIcon (g, body.translated (0.0f, side * 0.02f), art.accent.brighter (0.7f));
    }

    // The pressed size button without a ThemeArt: the same geometry as sizeButton, with a fixed
    // grain amount and the fixed lightArrows colour.
    void neutralSizeButtonPressed (juce::Graphics& g, Rect r)
    {
        const auto side = juce::jmin (r.getWidth(), r.getHeight());
        const auto body = r.withSizeKeepingCentre (side, side).reduced (side * 0.08f);
        sunkenTile (g, body, side * 0.18f, graphite.darker (0.3f), 0.05f);
        expandIcon (g, body.translated (0.0f, side * 0.02f), lightArrows);
    }

    void bypassToggle (juce::Graphics& g, Rect r, const ThemeArt& art, bool on)
    {
        const auto body = r.reduced (1.5f, 2.0f);
        // A corner of half the height rounds both ends fully into a pill.
        const auto corner = body.getHeight() * 0.5f;
        const auto pill = roundedBox (body, corner);

        if (on)
            glow (g, body.getCentre(), body.getWidth() * 0.62f, body.getHeight() * 0.95f, art.accent.withAlpha (0.4f));

        g.setGradientFill (vertical (body, art.deep.darker (0.6f), art.surface.darker (0.1f)));
        g.fillPath (pill);
        innerShadow (g, pill, body.getHeight() * 0.2f, { 0.0f, body.getHeight() * 0.08f }, 0.8f);

        if (on)
        {
            // Light inside the pill stays low enough for the accent text to read on it.
            g.saveState();
            g.reduceClipRegion (pill);
            glow (g, { body.getCentreX(), body.getBottom() }, body.getWidth() * 0.6f, body.getHeight() * 0.7f, art.accent.withAlpha (0.28f));
            g.restoreState();
            g.setColour (art.accent);
            // An accent outline when on; when off, the gradient bezel stroke is drawn instead.
            g.drawRoundedRectangle (body.reduced (0.7f), corner, 1.4f);
        }
        else
        {
            g.setGradientFill (vertical (body, juce::Colours::black.withAlpha (0.6f), art.light.withAlpha (0.16f)));
            g.strokePath (roundedBox (body.reduced (0.5f), corner), juce::PathStrokeType (1.0f));
        }
    }

    void roundToggle (juce::Graphics& g, Rect r, const ThemeArt& art, bool on, const Symbol& symbol)
    {
        const auto side = juce::jmin (r.getWidth(), r.getHeight());
        const auto centre = r.getCentre();
        // The outer bezel is 90 % of the side and the face 72 %, both centred on the rectangle.
        const auto outer = r.withSizeKeepingCentre (side * 0.9f, side * 0.9f);
        const auto face = r.withSizeKeepingCentre (side * 0.72f, side * 0.72f);

        if (on)
            glow (g, centre, side * 0.5f, side * 0.5f, art.accent.withAlpha (0.55f));

        // Bezel ring holding a light ring.
        bezelRing (g, outer, side, art.raised.brighter (0.3f), art.deep.darker (0.5f));
        g.setColour (on ? art.accent : art.deep.darker (0.6f));
        g.drawEllipse (outer.reduced (side * 0.055f), side * 0.05f);
        if (on)
        {
            g.setColour (art.accent.brighter (0.8f).withAlpha (0.8f));
            g.drawEllipse (outer.reduced (side * 0.055f), side * 0.018f);
        }

        // The face: raised when off, pressed in and lit when on.
        const auto faceShape = circle (face);
        if (on)
        {
            g.setGradientFill (vertical (face, art.deep.darker (0.6f), art.surface));
            g.fillPath (faceShape);
            innerShadow (g, faceShape, side * 0.06f, { 0.0f, side * 0.03f }, 0.8f);
        }
        else
        {
            // When off, the face reads as raised: a lighter top fading to deep, with a
            // light-to-dark rim stroked over it.
            g.setGradientFill (vertical (face, lit (art.raised, art, 0.1f).brighter (0.25f), art.deep));
            g.fillPath (faceShape);
            g.setGradientFill (vertical (face, art.light.withAlpha (0.28f), juce::Colours::black.withAlpha (0.4f)));
            g.drawEllipse (face.reduced (0.5f), 0.9f);
        }
        // Grain goes over either face before any glow or symbol.
        grain (g, faceShape, art.grain, 31);

        if (on)
        {
            g.saveState();
            g.reduceClipRegion (faceShape);
            glow (g, centre, face.getWidth() * 0.5f, face.getHeight() * 0.5f, art.accent.withAlpha (0.3f));
            g.restoreState();
            // The symbol is drawn last so it sits on top of the face and its glow.
            symbol (g, face, art.accent.brighter (0.35f));
        }
        else
        {
            symbol (g, face, art.second.withMultipliedAlpha (0.85f));
        }
    }

    void midiSymbol (juce::Graphics& g, Rect face, juce::Colour colour)
    {
        const auto c = face.getCentre();
        // The ring's radius is 33 % of the face width. The pins are 6 % of the width in radius and
        // sit on a circle 58 % of the ring's size, raised by 10 % of the ring.
        const auto ring = face.getWidth() * 0.33f;
        g.setColour (colour);
        g.drawEllipse (c.x - ring, c.y - ring, 2.0f * ring, 2.0f * ring, juce::jmax (1.3f, face.getWidth() * 0.07f));
        const auto pin = face.getWidth() * 0.06f;
        for (int i = 0; i < 5; ++i)
        {
            // Five pins on the lower half circle, as on the connector.
            const auto angle = juce::MathConstants<float>::pi * (1.0f - 0.25f * (float) i);
            // Angles step by a quarter of pi from pi down to 0. With y growing downwards, i = 0 is
            // the left pin, i = 2 is straight below the centre and i = 4 is the right pin.
            const juce::Point<float> at { c.x + std::cos (angle) * ring * 0.58f, c.y + std::sin (angle) * ring * 0.58f - ring * 0.1f };
            g.fillEllipse (at.x - pin, at.y - pin, 2.0f * pin, 2.0f * pin);
        }
        // A small notch at the top inside the ring, 2.4 pin radii wide and 1.6 tall.
        g.fillRect (Rect (c.x - pin * 1.2f, c.y - ring + pin * 0.2f, 2.4f * pin, pin * 1.6f));
    }

    void hightpassSymbol (juce::Graphics& g, Rect face, juce::Colour colour)
    {
        const auto a = face.reduced (face.getWidth() * 0.22f);
        juce::Path curve;
        curve.startNewSubPath (a.getX(), a.getBottom());
        // The line starts at the bottom left and curves up to 15 % of the inner height above the
        // centre by 55 % of the width, then runs flat to the right edge.
        curve.cubicTo (a.getX() + a.getWidth() * 0.28f, a.getBottom(), a.getX() + a.getWidth() * 0.3f, a.getCentreY() - a.getHeight() * 0.15f,
                       a.getX() + a.getWidth() * 0.55f, a.getCentreY() - a.getHeight() * 0.15f);
        curve.lineTo (a.getRight(), a.getCentreY() - a.getHeight() * 0.15f);
        g.setColour (colour);
        g.strokePath (curve, juce::PathStrokeType (juce::jmax (1.5f, face.getWidth() * 0.085f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    void diceSymbol (juce::Graphics& g, Rect face, juce::Colour colour)
    {
        const auto die = face.reduced (face.getWidth() * 0.24f);
        g.setColour (colour);
        // The die is inset 24 % of the face on each side, with corners at 22 % of its width and an
        // outline never thinner than 1.3 px.
        g.drawRoundedRectangle (die, die.getWidth() * 0.22f, juce::jmax (1.3f, face.getWidth() * 0.07f));
        const auto pip = die.getWidth() * 0.1f;
        const auto a = die.reduced (die.getWidth() * 0.28f);
        // Five pips at the corners and centre of a square inset 28 % inside the die, each with a
        // radius of 10 % of the die's width.
        for (const auto& at : { a.getTopLeft(), a.getTopRight(), a.getCentre(), a.getBottomLeft(), a.getBottomRight() })
            g.fillEllipse (at.x - pip, at.y - pip, 2.0f * pip, 2.0f * pip);
    }

    void neutralTile (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        // A graphite plate inset 2 px with a fixed 5 px corner, whatever the theme's colours.
        plate (g, r.reduced (2.0f), 5.0f, graphite, art);
    }
}
