#include "ThemeArtist.h"

#include <functional>

namespace
{
    using Rect = juce::Rectangle<float>;
    using Point = juce::Point<float>;
    constexpr float pi = juce::MathConstants<float>::pi;

    juce::ColourGradient vertical (Rect r, juce::Colour top, juce::Colour bottom)
    {
        return juce::ColourGradient (top, 0.0f, r.getY(), bottom, 0.0f, r.getBottom(), false);
    }

    void glow (juce::Graphics& g, Point centre, float radiusX, float radiusY, juce::Colour colour)
    {
        juce::ColourGradient gradient (colour, centre.x, centre.y, colour.withAlpha (0.0f), centre.x + radiusX, centre.y, true);
        // A smooth fall-off: no visible ring where the light ends.
        for (const auto& [at, level] : { std::pair { 0.2, 0.82f }, { 0.4, 0.52f }, { 0.6, 0.26f }, { 0.8, 0.08f } })
            gradient.addColour (at, colour.withMultipliedAlpha (level));
        g.saveState();
        g.addTransform (juce::AffineTransform::scale (1.0f, radiusY / radiusX, centre.x, centre.y));
        g.setGradientFill (gradient);
        g.fillEllipse (centre.x - radiusX, centre.y - radiusX, 2.0f * radiusX, 2.0f * radiusX);
        g.restoreState();
    }

    void shadowFor (juce::Graphics& g, const juce::Path& path, float radius, float offsetY, float alpha)
    {
        juce::DropShadow (juce::Colours::black.withAlpha (alpha), juce::roundToInt (radius), { 0, juce::roundToInt (offsetY) })
            .drawForPath (g, path);
    }

    // A panel set into the surface: darker face, a faint rim and a shade along its top edge.
    void recess (juce::Graphics& g, Rect r, float corner, const ThemeArt& art, float strength = 1.0f)
    {
        g.setGradientFill (vertical (r, art.deep.darker (0.6f).withAlpha (0.75f * strength),
                                     art.deep.darker (0.2f).withAlpha (0.55f * strength)));
        g.fillRoundedRectangle (r, corner);
        g.setGradientFill (vertical (r.withHeight (juce::jmin (r.getHeight(), 6.0f)), juce::Colours::black.withAlpha (0.35f * strength),
                                     juce::Colours::transparentBlack));
        g.fillRoundedRectangle (r.withHeight (juce::jmin (r.getHeight(), 6.0f)), corner);
        g.setColour (art.line.withAlpha (0.55f * strength));
        g.drawRoundedRectangle (r.reduced (0.5f), corner, 1.0f);
    }

    // A raised plate: lighter at the top, a soft highlight along the upper rim.
    void plate (juce::Graphics& g, Rect r, float corner, juce::Colour face, juce::Colour rim, float rimWidth = 1.0f)
    {
        g.setGradientFill (vertical (r, face.brighter (0.35f), face.darker (0.35f)));
        g.fillRoundedRectangle (r, corner);
        g.setGradientFill (vertical (r, juce::Colours::white.withAlpha (0.12f), juce::Colours::transparentWhite));
        g.drawRoundedRectangle (r.reduced (1.0f), juce::jmax (0.0f, corner - 1.0f), 1.0f);
        g.setColour (rim);
        g.drawRoundedRectangle (r.reduced (rimWidth * 0.5f), corner, rimWidth);
    }

    juce::Path textPath (const juce::String& text, juce::Font font, Rect area, juce::Justification justification)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (font, text, area.getX(), area.getY(), area.getWidth(), area.getHeight(), justification, 1, 1.0f);
        juce::Path path;
        glyphs.createPath (path);
        return path;
    }

    //==============================================================================================
    void mainBackground (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        const auto W = r.getWidth(), H = r.getHeight();
        g.setGradientFill (vertical (r, art.deep.brighter (0.35f), art.deep.darker (0.45f)));
        g.fillRect (r);

        // The preset strip across the top, closed by a thin accent line that fades at both ends.
        const auto stripHeight = H * 0.17f;
        g.setGradientFill (vertical ({ 0, 0, W, stripHeight }, art.surface.withAlpha (0.9f), art.deep.withAlpha (0.4f)));
        g.fillRect (0.0f, 0.0f, W, stripHeight);
        juce::ColourGradient rule (art.accent.withAlpha (0.0f), 0, 0, art.accent.withAlpha (0.0f), W, 0, false);
        rule.addColour (0.5, art.accent.withAlpha (0.55f));
        g.setGradientFill (rule);
        g.fillRect (0.0f, stripHeight - 1.5f, W, 1.5f);
        glow (g, { W * 0.5f, stripHeight }, W * 0.45f, 14.0f, art.accent.withAlpha (0.10f));

        // Light behind the stage.
        const auto stageWidth = W * 0.82f, stageHeight = stageWidth * 460.0f / 1091.0f;
        glow (g, { W * 0.5f, H * 0.16f + stageHeight * 0.45f }, W * 0.48f, stageHeight * 0.75f, art.accent.withAlpha (0.12f));

        // Seats of the side columns (scales, sliders, meters) and of the lower controls.
        recess (g, { W * 0.004f, H * 0.19f, W * 0.097f, H * 0.575f }, 10.0f, art);
        recess (g, { W * 0.899f, H * 0.19f, W * 0.097f, H * 0.575f }, 10.0f, art);
        recess (g, { W * 0.016f, H * 0.792f, W * 0.24f, H * 0.19f }, 12.0f, art);
        recess (g, { W * 0.264f, H * 0.768f, W * 0.612f, H * 0.214f }, 12.0f, art, 0.8f);
        recess (g, { W * 0.884f, H * 0.785f, W * 0.11f, H * 0.197f }, 12.0f, art);

        // Darken the corners a little to keep the eye in the middle.
        juce::ColourGradient vignette (juce::Colours::transparentBlack, W * 0.5f, H * 0.5f,
                                       juce::Colours::black.withAlpha (0.35f), 0.0f, 0.0f, true);
        g.setGradientFill (vignette);
        g.fillRect (r);
    }

    void meterTrack (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        const auto corner = juce::jmin (r.getWidth(), r.getHeight()) * 0.5f;
        juce::ColourGradient face (art.deep.darker (0.8f), r.getX(), 0, art.deep.darker (0.8f), r.getRight(), 0, false);
        face.addColour (0.5, art.deep.darker (0.2f));
        g.setGradientFill (face);
        g.fillRoundedRectangle (r, corner);
        g.setColour (art.line.withAlpha (0.5f));
        g.drawRoundedRectangle (r.reduced (0.4f), corner, 0.8f);
    }

    void reverbTrack (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        const auto corner = r.getHeight() * 0.5f;
        g.setGradientFill (vertical (r, art.deep.darker (0.9f), art.deep.brighter (0.1f)));
        g.fillRoundedRectangle (r, corner);
        const auto groove = r.reduced (r.getHeight() * 0.5f, r.getHeight() * 0.42f);
        g.setColour (art.line.withAlpha (0.45f));
        g.fillRoundedRectangle (groove, groove.getHeight() * 0.5f);
        g.setColour (art.line.withAlpha (0.6f));
        g.drawRoundedRectangle (r.reduced (0.4f), corner, 0.8f);
    }

    void reverbThumb (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        const auto body = r.reduced (0.5f);
        const auto corner = juce::jmin (body.getWidth(), body.getHeight()) * 0.3f;
        g.setGradientFill (vertical (body, art.accent.brighter (0.35f), art.accent.darker (0.55f)));
        g.fillRoundedRectangle (body, corner);
        g.setColour (art.accent.darker (0.9f).withAlpha (0.7f));
        const auto grip = body.withSizeKeepingCentre (juce::jmax (1.0f, body.getWidth() * 0.12f), body.getHeight() * 0.5f);
        g.fillRect (grip);
        g.setColour (juce::Colours::white.withAlpha (0.35f));
        g.drawRoundedRectangle (body.reduced (0.5f), corner, 0.8f);
    }

    void gainThumb (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        const auto body = r.reduced (1.0f);
        const auto corner = body.getHeight() * 0.22f;
        plate (g, body, corner, art.surface.brighter (0.4f), art.line.withAlpha (0.9f));
        const auto mark = body.withSizeKeepingCentre (body.getWidth() * 0.7f, juce::jmax (2.0f, body.getHeight() * 0.1f));
        glow (g, mark.getCentre(), mark.getWidth() * 0.6f, mark.getHeight() * 2.5f, art.accent.withAlpha (0.45f));
        g.setColour (art.accent);
        g.fillRoundedRectangle (mark, mark.getHeight() * 0.5f);
    }

    void arrow (juce::Graphics& g, Rect r, const ThemeArt& art, bool pointsLeft, bool pressed)
    {
        const auto side = juce::jmin (r.getWidth(), r.getHeight());
        auto box = r.withSizeKeepingCentre (side, side);
        if (pressed)
        {
            glow (g, box.getCentre(), side * 0.55f, side * 0.55f, art.accent.withAlpha (0.55f));
            box = box.translated (0.0f, side * 0.04f);
        }

        const auto tri = box.reduced (side * (pressed ? 0.26f : 0.22f));
        juce::Path path;
        if (pointsLeft)
            path.addTriangle (tri.getX(), tri.getCentreY(), tri.getRight(), tri.getY(), tri.getRight(), tri.getBottom());
        else
            path.addTriangle (tri.getRight(), tri.getCentreY(), tri.getX(), tri.getY(), tri.getX(), tri.getBottom());
        path = path.createPathWithRoundedCorners (side * 0.08f);

        g.setColour (pressed ? art.accent.brighter (0.6f) : art.accent.withAlpha (0.85f));
        g.fillPath (path);
    }

    void nameField (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        recess (g, r.reduced (0.5f), juce::jmin (8.0f, r.getHeight() * 0.3f), art);
        g.setColour (art.second.withAlpha (0.7f));
        g.drawRoundedRectangle (r.reduced (0.5f), juce::jmin (8.0f, r.getHeight() * 0.3f), 1.0f);
    }

    void quickPreset (juce::Graphics& g, Rect r, const ThemeArt& art, bool lit)
    {
        const auto centre = r.getCentre();
        const auto radius = juce::jmin (r.getWidth(), r.getHeight()) * 0.3f;
        const Rect disc { centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius };

        if (lit)
        {
            glow (g, centre, radius * 1.65f, radius * 1.65f, art.accent.withAlpha (0.7f));
            juce::ColourGradient face (art.accent.brighter (0.9f), centre.x - radius * 0.3f, centre.y - radius * 0.3f,
                                       art.accent.darker (0.15f), centre.x + radius, centre.y + radius, true);
            g.setGradientFill (face);
            g.fillEllipse (disc);
            g.setColour (art.accent.brighter (0.4f));
            g.drawEllipse (disc.reduced (0.5f), 1.0f);
        }
        else
        {
            g.setGradientFill (vertical (disc, art.deep.darker (0.7f), art.deep.brighter (0.2f)));
            g.fillEllipse (disc);
            g.setColour (art.line.withAlpha (0.9f));
            g.drawEllipse (disc.reduced (0.6f), 1.2f);
            g.setColour (art.line.withAlpha (0.6f));
            g.fillEllipse (disc.withSizeKeepingCentre (radius * 0.45f, radius * 0.45f));
        }
    }

    void textButton (juce::Graphics& g, Rect r, const ThemeArt& art, bool pressed)
    {
        const auto body = r.reduced (1.0f);
        const auto corner = juce::jmin (8.0f, body.getHeight() * 0.28f);
        if (! pressed)
        {
            plate (g, body, corner, art.surface.brighter (0.15f), art.accent.withAlpha (0.45f));
            return;
        }

        g.setGradientFill (vertical (body, art.deep.darker (0.6f), art.surface));
        g.fillRoundedRectangle (body, corner);
        g.setColour (art.accent.withAlpha (0.18f));
        g.fillRoundedRectangle (body.reduced (2.0f), corner);
        g.setColour (art.accent.withAlpha (0.95f));
        g.drawRoundedRectangle (body.reduced (0.6f), corner, 1.3f);
    }

    void upperHeader (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        auto font = art.words.withHeight (r.getHeight() * 0.98f);
        font.setExtraKerningFactor (0.18f);
        const auto path = textPath ("QUELLARY", font, r.reduced (1.0f), juce::Justification::centredLeft);
        const auto bounds = path.getBounds();
        g.setGradientFill (juce::ColourGradient (art.accent.brighter (0.45f), bounds.getX(), bounds.getY(),
                                                 art.accent.darker (0.1f), bounds.getX(), bounds.getBottom(), false));
        g.fillPath (path);
    }

    void lowerHeader (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        auto font = art.words.withHeight (r.getHeight() * 0.62f);
        font.setExtraKerningFactor (0.16f);
        const auto textArea = r.reduced (1.0f, 0.0f).withTrimmedBottom (r.getHeight() * 0.12f);
        g.setColour (art.label);
        g.fillPath (textPath (juce::String (juce::CharPointer_UTF8 ("SALDENO STUDIO  \xc2\xb7  CHOIR")), font, textArea, juce::Justification::centredLeft));
        juce::ColourGradient rule (art.accent.withAlpha (0.8f), r.getX(), 0, art.accent.withAlpha (0.0f), r.getRight(), 0, false);
        g.setGradientFill (rule);
        g.fillRect (r.getX() + 1.0f, r.getBottom() - 2.5f, r.getWidth() * 0.9f, 1.2f);
    }

    void expandIcon (juce::Graphics& g, Rect box, juce::Colour colour)
    {
        const auto s = box.getWidth();
        juce::Path icon;
        const auto a = box.reduced (s * 0.28f);
        const auto head = s * 0.17f;
        // Two corner brackets pointing outwards: top left and bottom right.
        icon.startNewSubPath (a.getX(), a.getY() + head);
        icon.lineTo (a.getX(), a.getY());
        icon.lineTo (a.getX() + head, a.getY());
        icon.startNewSubPath (a.getX(), a.getY());
        icon.lineTo (a.getCentreX() - s * 0.04f, a.getCentreY() - s * 0.04f);
        icon.startNewSubPath (a.getRight(), a.getBottom() - head);
        icon.lineTo (a.getRight(), a.getBottom());
        icon.lineTo (a.getRight() - head, a.getBottom());
        icon.startNewSubPath (a.getRight(), a.getBottom());
        icon.lineTo (a.getCentreX() + s * 0.04f, a.getCentreY() + s * 0.04f);
        g.setColour (colour);
        g.strokePath (icon, juce::PathStrokeType (juce::jmax (1.5f, s * 0.075f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    void sizeButton (juce::Graphics& g, Rect r, const ThemeArt& art, bool pressed)
    {
        const auto side = juce::jmin (r.getWidth(), r.getHeight());
        const auto body = r.withSizeKeepingCentre (side, side).reduced (side * 0.06f);
        const auto corner = side * 0.2f;
        if (pressed)
        {
            g.setGradientFill (vertical (body, art.accent.brighter (0.25f), art.accent.darker (0.35f)));
            g.fillRoundedRectangle (body, corner);
            expandIcon (g, body, art.deep.darker (0.3f));
        }
        else
        {
            plate (g, body, corner, art.surface, art.accent.withAlpha (0.5f));
            expandIcon (g, body, art.accent);
        }
    }

    // A round knob body: shadow, a face lit from the upper left, a rim.
    void knobBody (juce::Graphics& g, Point centre, float radius, const ThemeArt& art, bool withShadow)
    {
        juce::Path disc;
        disc.addEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
        if (withShadow)
            shadowFor (g, disc, radius * 0.25f, radius * 0.08f, 0.7f);

        juce::ColourGradient face (art.surface.interpolatedWith (art.accent, 0.12f).brighter (0.9f), centre.x - radius * 0.6f, centre.y - radius * 0.8f,
                                   art.deep.darker (0.3f), centre.x + radius * 0.5f, centre.y + radius, false);
        g.setGradientFill (face);
        g.fillPath (disc);

        const auto inner = radius * 0.8f;
        juce::ColourGradient dish (art.deep.darker (0.1f), centre.x, centre.y - inner, art.surface.brighter (0.4f), centre.x, centre.y + inner, false);
        g.setGradientFill (dish);
        g.fillEllipse (centre.x - inner, centre.y - inner, 2.0f * inner, 2.0f * inner);

        g.setColour (art.line.withAlpha (0.9f));
        g.drawEllipse (centre.x - radius + 0.5f, centre.y - radius + 0.5f, 2.0f * radius - 1.0f, 2.0f * radius - 1.0f, 1.0f);
    }

    void knobBlock (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        knobBody (g, r.getCentre(), juce::jmin (r.getWidth(), r.getHeight()) * 0.43f, art, true);
    }

    // Ticks over the knob's sweep of 280.5 degrees, centred on twelve o'clock.
    void sweepTicks (juce::Graphics& g, Point centre, float inner, float outer, int count, const ThemeArt& art)
    {
        const auto sweep = 280.5f / 180.0f * pi;
        for (int i = 0; i < count; ++i)
        {
            const auto angle = -sweep * 0.5f + sweep * (float) i / (float) (count - 1);
            const bool major = i % 5 == 0;
            const auto from = major ? inner : inner + (outer - inner) * 0.4f;
            const Point dir { std::sin (angle), -std::cos (angle) };
            g.setColour (major ? art.accent.withAlpha (0.9f) : art.second.brighter (0.3f).withAlpha (0.8f));
            g.drawLine ({ centre + dir * from, centre + dir * outer }, major ? 1.6f : 1.0f);
        }
    }

    void dryWetBackground (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        const auto size = juce::jmin (r.getWidth(), r.getHeight());
        const auto centre = r.getCentre();

        const auto outer = size * 0.48f;
        g.setGradientFill (juce::ColourGradient (art.surface.withAlpha (0.9f), centre.x, centre.y - outer,
                                                 art.deep.darker (0.5f).withAlpha (0.9f), centre.x, centre.y + outer, false));
        g.fillEllipse (centre.x - outer, centre.y - outer, 2.0f * outer, 2.0f * outer);
        g.setColour (art.line.withAlpha (0.8f));
        g.drawEllipse (centre.x - outer, centre.y - outer, 2.0f * outer, 2.0f * outer, 1.0f);

        sweepTicks (g, centre, size * 0.35f, size * 0.43f, 21, art);

        const auto well = size * 0.3f;
        g.setGradientFill (juce::ColourGradient (art.deep.darker (0.8f), centre.x, centre.y - well,
                                                 art.deep.brighter (0.1f), centre.x, centre.y + well, false));
        g.fillEllipse (centre.x - well, centre.y - well, 2.0f * well, 2.0f * well);
    }

    void pointer (juce::Graphics& g, Point centre, float from, float to, float width, const ThemeArt& art)
    {
        const juce::Line<float> mark { centre.x, centre.y - from, centre.x, centre.y - to };
        juce::Path halo;
        halo.addLineSegment (mark, width * 2.4f);
        g.setColour (art.accent.withAlpha (0.3f));
        g.strokePath (halo, juce::PathStrokeType (width * 1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        juce::Path line;
        line.startNewSubPath (mark.getStart());
        line.lineTo (mark.getEnd());
        g.setColour (art.accent.brighter (0.2f));
        g.strokePath (line, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    void dryWetKnob (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        const auto size = juce::jmin (r.getWidth(), r.getHeight());
        const auto radius = size * 0.44f;
        knobBody (g, r.getCentre(), radius, art, true);
        pointer (g, r.getCentre(), radius * 0.3f, radius * 0.82f, size * 0.055f, art);
    }

    void knobPointer (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        const auto size = juce::jmin (r.getWidth(), r.getHeight());
        pointer (g, r.getCentre(), size * 0.16f, size * 0.39f, size * 0.075f, art);
    }

    void valueLabel (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        recess (g, r.reduced (1.0f), juce::jmin (7.0f, r.getHeight() * 0.25f), art);
    }

    void toggle (juce::Graphics& g, Rect r, const ThemeArt& art, bool on)
    {
        const auto body = r.reduced (r.getHeight() * 0.12f);
        const auto corner = body.getHeight() * 0.5f;
        if (on)
        {
            glow (g, body.getCentre(), body.getWidth() * 0.6f, body.getHeight() * 0.85f, art.accent.withAlpha (0.35f));
            g.setGradientFill (vertical (body, art.accent.withAlpha (0.5f), art.accent.darker (0.5f).withAlpha (0.55f)));
            g.fillRoundedRectangle (body, corner);
            g.setColour (art.accent);
            g.drawRoundedRectangle (body.reduced (0.6f), corner, 1.3f);
        }
        else
        {
            g.setGradientFill (vertical (body, art.deep.darker (0.6f).withAlpha (0.9f), art.surface.withAlpha (0.9f)));
            g.fillRoundedRectangle (body, corner);
            g.setColour (art.line.withAlpha (0.9f));
            g.drawRoundedRectangle (body.reduced (0.5f), corner, 1.0f);
        }
    }

    //==============================================================================================
    // The stage. Its geometry lives in the stage's frame (fractions of its width and height): the
    // vanishing point, the back line between its two corners, and the front line. Each layer maps
    // that frame into its own, because the back layer is drawn into an inset box and the front one
    // slightly larger than the stage.
    struct StageFrame
    {
        float originX, originY, scaleX, scaleY; // image pixel = (stage fraction - origin) * scale

        Point map (float u, float v) const { return { (u - originX) * scaleX, (v - originY) * scaleY }; }

        static StageFrame forBack (Rect image)
        {
            return { 0.01f, 0.0225f, image.getWidth() / 0.98f, image.getHeight() / 0.955f };
        }

        static StageFrame forFront (Rect image)
        {
            return { 0.0f, 0.0f, image.getWidth() / 1.001f, image.getHeight() / 1.003f };
        }
    };

    constexpr float vanishingU = 0.5f, vanishingV = 0.465f;
    constexpr float backLineV = 0.6391f, frontLineV = 0.976f;
    constexpr float backLeftU = 0.1575f, backRightU = 0.8425f;

    // Where the floor's left or right edge line is at height v, in stage fractions.
    float edgeU (float cornerU, float v)
    {
        return vanishingU + (cornerU - vanishingU) * (v - vanishingV) / (backLineV - vanishingV);
    }

    void stageBack (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        const auto frame = StageFrame::forBack (r);
        const auto vanishing = frame.map (vanishingU, vanishingV);
        const auto backLeft = frame.map (backLeftU, backLineV);
        const auto backRight = frame.map (backRightU, backLineV);
        // The floor reaches a little past the front line so that the front layer's edge covers it.
        const auto floorV = frontLineV + 0.03f;
        const auto frontLeft = frame.map (edgeU (backLeftU, floorV), floorV);
        const auto frontRight = frame.map (edgeU (backRightU, floorV), floorV);

        // Back wall: dark above, a soft light rising behind the singers.
        g.setGradientFill (vertical (r, art.deep.darker (0.6f), art.deep.brighter (0.25f)));
        g.fillRect (r);
        glow (g, { vanishing.x, backLeft.y }, r.getWidth() * 0.42f, r.getHeight() * 0.42f, art.accent.withAlpha (0.2f));

        const int panels = 14;
        for (int i = 1; i < panels; ++i)
        {
            const auto x = r.getWidth() * (float) i / (float) panels;
            g.setGradientFill (vertical ({ x, 0, 1, backLeft.y }, art.line.withAlpha (0.0f), art.line.withAlpha (0.18f)));
            g.fillRect (x, 0.0f, 1.0f, backLeft.y);
        }

        // The wings beside the floor.
        g.setGradientFill (vertical ({ 0, backLeft.y, r.getWidth(), r.getBottom() - backLeft.y },
                                     art.deep.darker (0.2f), art.deep.darker (0.75f)));
        g.fillRect (0.0f, backLeft.y, r.getWidth(), r.getBottom() - backLeft.y);

        juce::Path floor;
        floor.startNewSubPath (backLeft);
        floor.lineTo (backRight);
        floor.lineTo (frontRight);
        floor.lineTo (frontLeft);
        floor.closeSubPath();

        const auto boards = art.deep.interpolatedWith (art.accent, 0.12f);
        g.setGradientFill (vertical ({ 0, backLeft.y, 1, frontLeft.y - backLeft.y },
                                     boards.withBrightness (0.3f), boards.withBrightness (0.12f)));
        g.fillPath (floor);

        g.saveState();
        g.reduceClipRegion (floor);
        glow (g, frame.map (0.5f, 0.78f), r.getWidth() * 0.33f, r.getHeight() * 0.17f, art.accent.withAlpha (0.16f));

        // Boards running towards the vanishing point, and depth marks at even steps of distance.
        const int boardCount = 14;
        for (int i = 1; i < boardCount; ++i)
        {
            const auto u = backLeftU + (backRightU - backLeftU) * (float) i / (float) boardCount;
            const auto from = frame.map (u, backLineV);
            const auto to = frame.map (vanishingU + (u - vanishingU) * (floorV - vanishingV) / (backLineV - vanishingV), floorV);
            g.setGradientFill (juce::ColourGradient (art.line.withAlpha (0.35f), from.x, from.y,
                                                     art.line.withAlpha (0.12f), to.x, to.y, false));
            g.drawLine ({ from, to }, 1.0f);
        }

        for (int i = 1; i < 4; ++i)
        {
            const auto v = backLineV + (frontLineV - backLineV) * (float) i / 4.0f;
            g.setColour (art.line.withAlpha (0.22f));
            g.drawLine ({ frame.map (edgeU (backLeftU, v), v), frame.map (edgeU (backRightU, v), v) }, 1.0f);
        }
        g.restoreState();

        // Lit edges: the back line and the two sides.
        for (const auto& edge : { juce::Line<float> (backLeft, backRight), juce::Line<float> (backLeft, frontLeft),
                                  juce::Line<float> (backRight, frontRight) })
        {
            g.setColour (art.accent.withAlpha (0.18f));
            g.drawLine (edge, 5.0f);
            g.setColour (art.accent.withAlpha (0.75f));
            g.drawLine (edge, 1.5f);
        }
    }

    void stageFront (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        const auto frame = StageFrame::forFront (r);
        const auto frontY = frame.map (0.5f, frontLineV).y;

        // Soft shade down both sides and in the top corners, like the edges of a proscenium.
        for (const bool left : { true, false })
        {
            const auto x0 = left ? 0.0f : r.getRight();
            const auto x1 = left ? r.getWidth() * 0.07f : r.getRight() - r.getWidth() * 0.07f;
            g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.32f), x0, 0,
                                                     juce::Colours::transparentBlack, x1, 0, false));
            g.fillRect (juce::jmin (x0, x1), 0.0f, std::abs (x1 - x0), r.getHeight());
        }
        g.setGradientFill (vertical ({ 0, 0, r.getWidth(), r.getHeight() * 0.16f }, juce::Colours::black.withAlpha (0.35f),
                                     juce::Colours::transparentBlack));
        g.fillRect (0.0f, 0.0f, r.getWidth(), r.getHeight() * 0.16f);

        // Two faint beams from above.
        for (const auto u : { 0.3f, 0.7f })
        {
            juce::Path beam;
            const auto top = frame.map (u, 0.0f);
            const auto foot = frame.map (u + (u - 0.5f) * 0.35f, 0.9f);
            beam.startNewSubPath (top.x - 6.0f, top.y);
            beam.lineTo (top.x + 6.0f, top.y);
            beam.lineTo (foot.x + r.getWidth() * 0.09f, foot.y);
            beam.lineTo (foot.x - r.getWidth() * 0.09f, foot.y);
            beam.closeSubPath();
            g.setGradientFill (vertical ({ 0, top.y, 1, foot.y - top.y }, art.accent.withAlpha (0.07f), art.accent.withAlpha (0.0f)));
            g.fillPath (beam);
        }

        // The stage's front edge: a lit lip along the front line and the apron face below it.
        const Rect apron { 0.0f, frontY, r.getWidth(), r.getBottom() - frontY };
        g.setGradientFill (vertical (apron, art.surface.brighter (0.2f), art.deep.darker (0.5f)));
        g.fillRect (apron);
        g.setGradientFill (vertical ({ 0, frontY - 14.0f, 1, 14.0f }, art.accent.withAlpha (0.0f), art.accent.withAlpha (0.22f)));
        g.fillRect (0.0f, frontY - 14.0f, r.getWidth(), 14.0f);
        juce::ColourGradient lip (art.accent.withAlpha (0.25f), 0, 0, art.accent.withAlpha (0.25f), r.getWidth(), 0, false);
        lip.addColour (0.5, art.accent.brighter (0.3f));
        g.setGradientFill (lip);
        g.fillRect (0.0f, frontY - 1.0f, r.getWidth(), 2.0f);
    }

    void messageBackground (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        const auto body = r.reduced (2.0f);
        const auto corner = 14.0f;
        g.setGradientFill (vertical (body, art.surface.brighter (0.3f), art.deep.darker (0.2f)));
        g.fillRoundedRectangle (body, corner);
        g.saveState();
        g.reduceClipRegion (body.toNearestInt());
        glow (g, { body.getCentreX(), body.getY() }, body.getWidth() * 0.55f, body.getHeight() * 0.35f, art.accent.withAlpha (0.16f));
        g.restoreState();
        g.setColour (art.accent.withAlpha (0.55f));
        g.drawRoundedRectangle (body.reduced (0.6f), corner, 1.2f);
    }

    // The emblem: seven figures standing in an arc inside a ring, the product's name beneath.
    void aboutPicture (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        const auto centre = Point { r.getCentreX(), r.getY() + r.getHeight() * 0.4f };
        const auto radius = r.getHeight() * 0.34f;

        glow (g, centre, radius * 1.5f, radius * 1.5f, art.accent.withAlpha (0.22f));
        g.setGradientFill (juce::ColourGradient (art.surface.brighter (0.4f), centre.x, centre.y - radius,
                                                 art.deep.darker (0.5f), centre.x, centre.y + radius, false));
        g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
        g.setGradientFill (juce::ColourGradient (art.accent.brighter (0.4f), centre.x, centre.y - radius,
                                                 art.accent.darker (0.4f), centre.x, centre.y + radius, false));
        g.drawEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius, 3.0f);

        for (int i = 0; i < 7; ++i)
        {
            const auto t = (float) i / 6.0f - 0.5f;                    // -0.5 .. 0.5
            const auto x = centre.x + t * radius * 1.25f;
            const auto height = radius * (0.62f - 0.55f * t * t);      // tallest in the middle
            const auto foot = centre.y + radius * 0.42f - std::abs (t) * radius * 0.12f;
            const auto width = radius * 0.15f;
            const Rect body { x - width * 0.5f, foot - height, width, height * 0.78f };
            const auto colour = art.accent.interpolatedWith (art.second.brighter (0.4f), std::abs (t) * 1.4f);
            g.setGradientFill (vertical (body, colour.brighter (0.3f), colour.darker (0.4f)));
            g.fillRoundedRectangle (body, width * 0.35f);
            g.setColour (colour.brighter (0.2f));
            g.fillEllipse (x - width * 0.42f, body.getY() - width * 1.0f, width * 0.84f, width * 0.84f);
        }

        auto font = art.words.withHeight (r.getHeight() * 0.12f);
        font.setExtraKerningFactor (0.2f);
        const Rect nameArea { r.getX(), centre.y + radius + r.getHeight() * 0.04f, r.getWidth(), r.getHeight() * 0.13f };
        g.setColour (art.aboutText);
        g.fillPath (textPath ("QUELLARY", font, nameArea, juce::Justification::centred));
        auto small = art.words.withHeight (r.getHeight() * 0.05f);
        small.setExtraKerningFactor (0.3f);
        g.setColour (art.label);
        g.fillPath (textPath ("SALDENO STUDIO", small, nameArea.translated (0.0f, nameArea.getHeight()).withHeight (r.getHeight() * 0.07f),
                              juce::Justification::centred));
    }

    // The round toggles (Midi, high-pass, randomise): lit disc with a dark symbol when on,
    // dark disc with a dim symbol when off.
    void roundToggle (juce::Graphics& g, Rect r, const ThemeArt& art, bool on,
                      const std::function<void (juce::Graphics&, Rect, juce::Colour)>& symbol)
    {
        const auto side = juce::jmin (r.getWidth(), r.getHeight());
        const auto centre = r.getCentre();
        const auto radius = side * 0.42f;
        const Rect disc { centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius };
        if (on)
        {
            glow (g, centre, side * 0.5f, side * 0.5f, art.accent.withAlpha (0.5f));
            g.setGradientFill (vertical (disc, art.accent.brighter (0.35f), art.accent.darker (0.3f)));
            g.fillEllipse (disc);
            symbol (g, disc, art.deep.darker (0.4f));
        }
        else
        {
            g.setGradientFill (vertical (disc, art.surface.brighter (0.2f), art.deep.darker (0.4f)));
            g.fillEllipse (disc);
            g.setColour (art.line.withAlpha (0.9f));
            g.drawEllipse (disc.reduced (0.5f), 1.0f);
            symbol (g, disc, art.second.brighter (0.5f));
        }
    }

    void midiSymbol (juce::Graphics& g, Rect disc, juce::Colour colour)
    {
        const auto c = disc.getCentre();
        const auto ring = disc.getWidth() * 0.3f;
        g.setColour (colour);
        g.drawEllipse (c.x - ring, c.y - ring, 2.0f * ring, 2.0f * ring, juce::jmax (1.2f, disc.getWidth() * 0.06f));
        const auto pin = disc.getWidth() * 0.055f;
        for (int i = 0; i < 5; ++i)
        {
            const auto angle = pi * (-0.5f + 0.25f * (float) i) + pi * 0.5f + pi; // lower half circle, five pins
            const auto at = Point { c.x + std::cos (angle) * ring * 0.58f, c.y - std::sin (angle) * ring * 0.58f };
            g.fillEllipse (at.x - pin, at.y - pin, 2.0f * pin, 2.0f * pin);
        }
        g.fillRect (Rect (c.x - pin, c.y - ring - pin * 0.5f, 2.0f * pin, pin * 2.0f));
    }

    void hightpassSymbol (juce::Graphics& g, Rect disc, juce::Colour colour)
    {
        const auto a = disc.reduced (disc.getWidth() * 0.24f);
        juce::Path curve;
        curve.startNewSubPath (a.getX(), a.getBottom());
        curve.cubicTo (a.getX() + a.getWidth() * 0.28f, a.getBottom(), a.getX() + a.getWidth() * 0.3f, a.getCentreY() - a.getHeight() * 0.15f,
                       a.getX() + a.getWidth() * 0.55f, a.getCentreY() - a.getHeight() * 0.15f);
        curve.lineTo (a.getRight(), a.getCentreY() - a.getHeight() * 0.15f);
        g.setColour (colour);
        g.strokePath (curve, juce::PathStrokeType (juce::jmax (1.4f, disc.getWidth() * 0.075f), juce::PathStrokeType::curved,
                                                   juce::PathStrokeType::rounded));
    }

    void diceSymbol (juce::Graphics& g, Rect disc, juce::Colour colour)
    {
        const auto die = disc.reduced (disc.getWidth() * 0.27f);
        g.setColour (colour);
        g.drawRoundedRectangle (die, die.getWidth() * 0.2f, juce::jmax (1.2f, disc.getWidth() * 0.06f));
        const auto pip = die.getWidth() * 0.09f;
        const auto a = die.reduced (die.getWidth() * 0.27f);
        for (const auto& at : { a.getTopLeft(), a.getTopRight(), a.getCentre(), a.getBottomLeft(), a.getBottomRight() })
            g.fillEllipse (at.x - pip, at.y - pip, 2.0f * pip, 2.0f * pip);
    }

    void neutralTile (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        plate (g, r.reduced (1.0f), 5.0f, art.surface, art.line.withAlpha (0.6f));
    }
}

namespace ThemeArtist
{
    bool isOpaqueSlot (int slot)
    {
        return slot == 0 || slot == 25;
    }

    bool paintThemeSlot (juce::Graphics& g, int slot, juce::Rectangle<float> r, const ThemeArt& art)
    {
        switch (slot)
        {
            case 0: mainBackground (g, r, art); return true;
            case 1: meterTrack (g, r, art); return true;
            case 2: reverbTrack (g, r, art); return true;
            case 3: reverbThumb (g, r, art); return true;
            case 4: gainThumb (g, r, art); return true;
            case 5: arrow (g, r, art, true, false); return true;
            case 6: arrow (g, r, art, true, true); return true;
            case 7: arrow (g, r, art, false, false); return true;
            case 8: arrow (g, r, art, false, true); return true;
            case 9: nameField (g, r, art); return true;
            case 10: quickPreset (g, r, art, true); return true;
            case 11: quickPreset (g, r, art, false); return true;
            case 12: textButton (g, r, art, false); return true;
            case 13: textButton (g, r, art, true); return true;
            case 14: upperHeader (g, r, art); return true;
            case 15: lowerHeader (g, r, art); return true;
            case 16: sizeButton (g, r, art, false); return true;
            case 17: sizeButton (g, r, art, true); return true;
            case 18: knobBlock (g, r, art); return true;
            case 19: dryWetBackground (g, r, art); return true;
            case 20: dryWetKnob (g, r, art); return true;
            case 21: valueLabel (g, r, art); return true;
            case 22: toggle (g, r, art, true); return true;
            case 23: toggle (g, r, art, false); return true;
            case 24: stageFront (g, r, art); return true;
            case 25: stageBack (g, r, art); return true;
            case 28: knobPointer (g, r, art); return true;
            case 29: messageBackground (g, r, art); return true;
            case 34: aboutPicture (g, r, art); return true;
            case 35: roundToggle (g, r, art, true, midiSymbol); return true;
            case 36: roundToggle (g, r, art, false, midiSymbol); return true;
            case 37: roundToggle (g, r, art, true, hightpassSymbol); return true;
            case 38: roundToggle (g, r, art, false, hightpassSymbol); return true;
            case 39: roundToggle (g, r, art, false, diceSymbol); return true;
            case 40: roundToggle (g, r, art, true, diceSymbol); return true;
            default: return false;
        }
    }

    void paintNeutralSizeButtonPressed (juce::Graphics& g, juce::Rectangle<float> r)
    {
        const auto side = juce::jmin (r.getWidth(), r.getHeight());
        const auto body = r.withSizeKeepingCentre (side, side).reduced (side * 0.06f);
        g.setGradientFill (vertical (body, juce::Colour (0xffd4dae1), juce::Colour (0xff8c96a1)));
        g.fillRoundedRectangle (body, side * 0.2f);
        expandIcon (g, body, juce::Colour (0xff161a20));
    }

    bool isUsedSharedDrawable (int entry)
    {
        return (entry >= 0 && entry <= 6) || (entry >= 11 && entry <= 21);
    }

    void paintSharedDrawable (juce::Graphics& g, int entry, juce::Rectangle<float> r, const ThemeArt& art)
    {
        switch (entry)
        {
            case 0: arrow (g, r, art, true, true); break;
            case 1: arrow (g, r, art, true, false); break;
            case 2: arrow (g, r, art, false, true); break;
            case 3: arrow (g, r, art, false, false); break;
            case 4: nameField (g, r, art); break;
            case 5: textButton (g, r, art, true); break;
            case 6: textButton (g, r, art, false); break;
            case 11: stageBack (g, r, art); break;
            case 12: sizeButton (g, r, art, true); break;
            case 13: sizeButton (g, r, art, false); break;
            case 14: meterTrack (g, r, art); break;
            case 15: reverbTrack (g, r, art); break;
            case 16: reverbThumb (g, r, art); break;
            case 17: gainThumb (g, r, art); break;
            case 18: knobBlock (g, r, art); break;
            case 19: dryWetBackground (g, r, art); break;
            case 20: toggle (g, r, art, false); break;
            case 21: toggle (g, r, art, true); break;
            default: neutralTile (g, r, art); break;
        }
    }
}
