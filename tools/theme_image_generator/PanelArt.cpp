/*
 * Draws a theme's panel pictures: the full window background, meter and reverb tracks, the two
 * header lines, the message box and the about picture, each into a rectangle the caller gives. The
 * background is laid out once in a fixed W by H space whose bays, trays, strip and separators
 * follow the editor's layout at its middle size. mainBackground scales that space into r and then
 * layers room light, grain, the two side bays, the preset strip, the lower deck and a vignette in
 * that order, each painting over the ones before. The other pieces draw straight into their
 * rectangle, sized by its width and height, using the Materials helpers and the theme's colours.
 */
#include "PanelArt.h"

#include "Materials.h"

namespace PanelArt
{
    namespace
    {
        using namespace Materials;
        using Backdrop = ThemeArt::Backdrop;

        // All background coordinates below are in this unscaled window space.
        constexpr float W = windowWidth, H = windowHeight;

        // Where the editor puts things at its middle size: the background is laid out around them.
        constexpr float stripBottom = 122.0f;   // the preset strip is 0.17 of the height
        // The deck's first pixel row; its dark seam sits one row above it.
        constexpr float deckTop = 556.0f;       // the lower deck starts under the stage
        // Both bays run from y 126 to 554, just under the strip and just above the deck; the left
        // bay ends at x 123 and the right one at 1282.
        const Rect leftBay { 6.0f, 126.0f, 117.0f, 428.0f };      // IN scale, slider and meter
        const Rect rightBay { 1161.0f, 126.0f, 121.0f, 428.0f };  // OUT scale, slider and meter
        const Rect menuTray { 30.0f, 583.0f, 303.0f, 101.0f };    // the corner menu
        // The knob tray spans x 340 to 1128, ending before the deck separator at 1138; the menu
        // tray ends at 333, before the knob tray starts.
        const Rect knobTray { 340.0f, 562.0f, 788.0f, 146.0f };   // the focused person's knobs
        // x positions of the grooves that divide the preset strip.
        const float stripSeparators[] = { 336.0f, 650.0f, 912.0f, 1236.0f };
        constexpr float deckSeparator = 1138.0f;                  // before the dry/wet dial

        // The character of the light over the whole panel, before anything stands on it.
        void roomLight (juce::Graphics& g, const ThemeArt& art)
        {
            const Rect window { 0.0f, 0.0f, W, H };
            // Each case fills the whole window as a base and then adds soft lights at its own
            // places.
            switch (art.backdrop)
            {
                case Backdrop::topLit:
                    g.setGradientFill (vertical (window, lit (art.surface, art, 0.05f), art.deep.darker (0.3f)));
                    g.fillRect (window);
                    // A wide light centred on the top edge, so only its lower half lands in the
                    // window.
                    glow (g, { W * 0.5f, 0.0f }, W * 0.62f, H * 0.55f, art.light.withAlpha (0.09f));
                    break;
                case Backdrop::centreGlow:
                    g.setColour (art.deep.brighter (0.15f));
                    g.fillRect (window);
                    glow (g, { W * 0.5f, H * 0.45f }, W * 0.6f, H * 0.62f, art.light.withAlpha (0.13f));
                    break;
                case Backdrop::diffuse:
                    g.setGradientFill (vertical (window, art.surface.darker (0.05f), art.deep));
                    g.fillRect (window);
                    glow (g, { W * 0.5f, H * 0.4f }, W * 0.8f, H * 0.8f, art.light.withAlpha (0.05f));
                    break;
                case Backdrop::lowGlow:
                    g.setGradientFill (vertical (window, art.deep.darker (0.4f), art.deep.brighter (0.1f)));
                    g.fillRect (window);
                    glow (g, { W * 0.5f, H * 0.92f }, W * 0.62f, H * 0.75f, art.light.withAlpha (0.15f));
                    break;
                case Backdrop::spotlit:
                    g.setGradientFill (vertical (window, art.deep.brighter (0.1f), art.deep.darker (0.35f)));
                    g.fillRect (window);
                    // Three lights hung along the top edge, at about a fifth, a half and four
                    // fifths of the width.
                    for (const auto x : { 0.22f, 0.5f, 0.78f })
                        glow (g, { W * x, 0.0f }, W * 0.2f, H * 0.6f, art.light.withAlpha (0.10f));
                    break;
                case Backdrop::sideSpill:
                    g.setGradientFill (diagonal (window, art.deep.brighter (0.1f), art.deep.darker (0.3f)));
                    g.fillRect (window);
                    // Light spills in from the left edge, and a weaker glow in the accent colour
                    // from the right.
                    glow (g, { 0.0f, H * 0.45f }, W * 0.42f, H * 0.8f, art.light.withAlpha (0.13f));
                    glow (g, { W, H * 0.55f }, W * 0.42f, H * 0.8f, art.accent.withAlpha (0.09f));
                    break;
            }
        }

        float vignetteFor (Backdrop backdrop)
        {
            switch (backdrop)
            {
                case Backdrop::topLit: return 0.35f;
                case Backdrop::centreGlow: return 0.3f;
                case Backdrop::diffuse: return 0.2f;
                case Backdrop::lowGlow: return 0.55f;
                case Backdrop::spotlit: return 0.5f;
                case Backdrop::sideSpill: return 0.4f;
            }
            // Reached only for a backdrop value outside the cases above; it matches topLit's
            // strength.
            return 0.35f;
        }

        void presetStrip (juce::Graphics& g, const ThemeArt& art)
        {
            const Rect strip { 0.0f, 0.0f, W, stripBottom };
            g.setGradientFill (vertical (strip, lit (art.surface, art, 0.06f).brighter (0.12f), art.surface.darker (0.12f)));
            g.fillRect (strip);
            juce::Path shape;
            shape.addRectangle (strip);
            // Each area uses its own grain seed, so the strip's specks differ from those of the
            // window, the deck and the message box.
            grain (g, shape, art.grain * 1.2f, 41);
            // A flat glow only 40 px tall across the top of the strip.
            glow (g, { W * 0.5f, 0.0f }, W * 0.5f, 40.0f, art.light.withAlpha (0.06f));

            // The strip's lower edge: a lit lip, then its shadow on the panel below.
            g.setColour (art.light.withAlpha (0.10f));
            // The lit lip sits on the strip's second-to-last row and the black seam on its last,
            // so the 12 px shadow begins on the first row of the panel below.
            g.fillRect (0.0f, stripBottom - 2.0f, W, 1.0f);
            g.setColour (juce::Colours::black.withAlpha (0.7f));
            g.fillRect (0.0f, stripBottom - 1.0f, W, 1.0f);
            g.setGradientFill (vertical ({ 0.0f, stripBottom, W, 12.0f }, juce::Colours::black.withAlpha (0.45f), juce::Colours::transparentBlack));
            g.fillRect (0.0f, stripBottom, W, 12.0f);

            // A hairline of the accent along the edge, brightest in the middle.
            juce::ColourGradient rule (art.accent.withAlpha (0.0f), 0, 0, art.accent.withAlpha (0.0f), W, 0, false);
            // Clear at both ends and half opaque at the centre; it is drawn on the same row as the
            // lit lip, over it.
            rule.addColour (0.5, art.accent.withAlpha (0.5f));
            g.setGradientFill (rule);
            g.fillRect (0.0f, stripBottom - 2.0f, W, 1.0f);

            // Grooves run from y 18 to 104, inside the strip's 122 px height.
            for (const auto x : stripSeparators)
                engravedLine (g, { x, 18.0f, x, 104.0f }, art);
        }

        void lowerDeck (juce::Graphics& g, const ThemeArt& art)
        {
            const Rect deck { 0.0f, deckTop, W, H - deckTop };
            g.setGradientFill (vertical (deck, lit (art.surface, art, 0.05f).brighter (0.08f), art.surface.darker (0.25f)));
            g.fillRect (deck);
            juce::Path shape;
            shape.addRectangle (deck);
            grain (g, shape, art.grain * 1.2f, 43);

            // Its front edge faces the light: a bright lip over a dark seam.
            g.setColour (juce::Colours::black.withAlpha (0.75f));
            // Here the dark seam lies above the lit row, the reverse of the strip's edge, so the
            // deck's front edge reads as facing the light.
            g.fillRect (0.0f, deckTop - 1.0f, W, 1.0f);
            g.setColour (art.light.withAlpha (0.16f));
            g.fillRect (0.0f, deckTop, W, 1.0f);

            // The menu tray is set deeper (depth 1) than the wider knob tray (0.8).
            recess (g, menuTray, 9.0f, art, 1.0f);
            recess (g, knobTray, 12.0f, art, 0.8f);
            // The separator stops 14 px under the deck's top and 12 px above the window's bottom.
            engravedLine (g, { deckSeparator, deckTop + 14.0f, deckSeparator, H - 12.0f }, art);
        }
    }

    void mainBackground (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        g.saveState();
        // Scaling comes before the translation, so each W by H coordinate is multiplied by r's
        // size ratio and then moved to r's corner; for r at 0.8 of W by H placed at (10, 20), the
        // point (W, 0) lands at (10 + 0.8 W, 20).
        g.addTransform (juce::AffineTransform::scale (r.getWidth() / W, r.getHeight() / H).translated (r.getX(), r.getY()));

        // Room light has to come first: it fills the whole window and would cover anything drawn
        // before it.
        roomLight (g, art);
        juce::Path window;
        window.addRectangle (0.0f, 0.0f, W, H);
        // Grain over the entire window at 0.7 of the theme's amount; the strip and the deck later
        // add their own stronger grain over it.
        grain (g, window, art.grain * 0.7f, 37);

        recess (g, leftBay, 10.0f, art, 1.2f);
        recess (g, rightBay, 10.0f, art, 1.2f);
        presetStrip (g, art);
        lowerDeck (g, art);

        // Corners fall into shade, keeping the eye on the stage.
        juce::ColourGradient vignette (juce::Colours::transparentBlack, W * 0.5f, H * 0.45f,
                                       juce::Colours::black.withAlpha (vignetteFor (art.backdrop)), 0.0f, 0.0f, true);
        // The gradient runs from the stage's centre to the top-left corner; this stop keeps the
        // inner 55 % of that distance clear, so only the outer band darkens, up to the backdrop's
        // vignette strength.
        vignette.addColour (0.55, juce::Colours::transparentBlack);
        g.setGradientFill (vignette);
        g.fillRect (0.0f, 0.0f, W, H);
        // Restores the caller's transform together with the fill state.
        g.restoreState();
    }

    void meterTrack (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        // Half the shorter side makes the ends fully round.
        const auto corner = juce::jmin (r.getWidth(), r.getHeight()) * 0.5f;
        juce::Path slot;
        slot.addRoundedRectangle (r, corner);

        // A dark slot, shaded on its left wall and lit along its right.
        juce::ColourGradient face (art.deep.darker (1.0f), r.getX(), 0, art.deep.darker (0.3f), r.getRight(), 0, false);
        g.setGradientFill (face);
        g.fillPath (slot);
        g.setColour (art.light.withAlpha (0.12f));
        // The lit line on the right wall covers only the straight part between the rounded ends.
        g.fillRect (r.getRight() - 1.0f, r.getY() + corner, 1.0f, r.getHeight() - 2.0f * corner);

        // The unlit ladder of a meter: a fine rung every few pixels.
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        // Rungs every 4 px, from 3 px under the top to just short of 2 px above the bottom: a
        // track from y 0 to 100 gets rungs at 3, 7, … 95.
        for (float y = r.getY() + 3.0f; y < r.getBottom() - 2.0f; y += 4.0f)
            g.fillRect (r.getX(), y, r.getWidth(), 1.0f);
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        // The outline goes on last, over the ends of the rungs.
        g.strokePath (slot, juce::PathStrokeType (0.8f));
    }

    void reverbTrack (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        // A pill shape: the corner is half the height.
        const auto corner = r.getHeight() * 0.5f;
        juce::Path groove;
        groove.addRoundedRectangle (r.reduced (0.5f), corner);
        g.setGradientFill (vertical (r, art.deep.darker (0.9f), art.deep.darker (0.2f)));
        g.fillPath (groove);
        // Shadow size and drop follow the height but have floors: height 10 gives radius 3 and
        // drop 1.2; height 4 gives 1.5 and 1, both clamped.
        innerShadow (g, groove, juce::jmax (1.5f, r.getHeight() * 0.3f), { 0.0f, juce::jmax (1.0f, r.getHeight() * 0.12f) }, 0.9f);
        g.setGradientFill (vertical (r, juce::Colours::black.withAlpha (0.6f), art.light.withAlpha (0.18f)));
        g.strokePath (groove, juce::PathStrokeType (0.8f));
    }

    void upperHeader (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        // The emblem: seven voices as bars of a small choir, the middle one tallest.
        const auto h = r.getHeight();
        // The emblem is a box 0.95 by 0.84 of the header's height, inset 8 % from its top.
        const Rect emblem { r.getX() + 1.0f, r.getY() + h * 0.08f, h * 0.95f, h * 0.84f };
        for (int i = 0; i < 7; ++i)
        {
            // t runs from -0.5 to 0.5 across the seven bars.
            const auto t = (float) i / 6.0f - 0.5f;
            // Height falls off with t squared: the middle bar is full height and the outer ones
            // are 1 − 1.3 × 0.25 = 0.675 of it.
            const auto barHeight = emblem.getHeight() * (1.0f - 1.3f * t * t);
            const auto barWidth = emblem.getWidth() / 10.0f;
            // Bars are a tenth of the emblem wide on a pitch of a seventh, each nudged right by a
            // fifth of its own width.
            const Rect bar { emblem.getX() + (float) i * emblem.getWidth() / 7.0f + barWidth * 0.2f, emblem.getBottom() - barHeight, barWidth, barHeight };
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            // A black copy 1 px lower serves as each bar's shadow.
            g.fillRoundedRectangle (bar.translated (0.0f, 1.0f), barWidth * 0.5f);
            g.setGradientFill (vertical (bar, art.accent.brighter (0.5f), art.accent.darker (0.4f)));
            g.fillRoundedRectangle (bar, barWidth * 0.5f);
        }

        auto font = art.words.withHeight (h * 0.9f);
        font.setExtraKerningFactor (0.16f);
        // The text starts after the emblem plus a gap of 0.35 of the height, inset 1 px at top and
        // bottom.
        const auto text = textPath ("QUELLARY", font, r.withTrimmedLeft (emblem.getWidth() + h * 0.35f).reduced (0.0f, 1.0f),
                                    juce::Justification::centredLeft);
        // The face gradient is fitted to the text's own bounds, not to r, so it spans the letters
        // from top to bottom.
        const auto bounds = text.getBounds();
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        // The shadow is 1.5 px lower and drawn before the face.
        g.fillPath (text, juce::AffineTransform::translation (0.0f, 1.5f));
        juce::ColourGradient face (art.accent.brighter (0.6f), 0.0f, bounds.getY(), art.accent.darker (0.25f), 0.0f, bounds.getBottom(), false);
        face.addColour (0.5, art.accent.brighter (0.1f));
        g.setGradientFill (face);
        g.fillPath (text);
    }

    void lowerHeader (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        auto font = art.words.withHeight (r.getHeight() * 0.6f);
        font.setExtraKerningFactor (0.2f);
        // The bottom 14 % is kept free for the accent rule drawn below.
        const auto textArea = r.reduced (1.0f, 0.0f).withTrimmedBottom (r.getHeight() * 0.14f);
        // CharPointer_UTF8 reads the literal as UTF-8, so its non-ASCII separator is kept.
        const auto text = textPath (juce::String (juce::CharPointer_UTF8 ("SALDENO STUDIO  \xc2\xb7  CHOIR")), font, textArea, juce::Justification::centredLeft);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillPath (text, juce::AffineTransform::translation (0.0f, 1.0f));
        g.setColour (art.label);
        g.fillPath (text);

        juce::ColourGradient rule (art.accent.withAlpha (0.85f), r.getX(), 0, art.accent.withAlpha (0.0f), r.getRight(), 0, false);
        g.setGradientFill (rule);
        // A 1.3 px rule 3 px above r's bottom and 92 % of the width, fading from 0.85 alpha at the
        // left to clear at r's right edge.
        g.fillRect (r.getX() + 1.0f, r.getBottom() - 3.0f, r.getWidth() * 0.92f, 1.3f);
    }

    void messageBackground (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        // Insets of 6 px, plus 2 more at the bottom, leave room inside r for the shadow's blur and
        // its 3 px drop.
        const auto body = r.reduced (6.0f, 6.0f).withTrimmedBottom (2.0f);
        const auto corner = 12.0f;
        juce::Path shape;
        shape.addRoundedRectangle (body, corner);
        dropShadow (g, shape, 6.0f, { 0.0f, 3.0f }, 0.8f);

        g.setGradientFill (vertical (body, lit (art.raised, art, 0.06f), art.surface.darker (0.3f)));
        g.fillPath (shape);
        grain (g, shape, art.grain * 1.2f, 47);
        g.saveState();
        // The top glow is clipped to the box so it does not spill onto the panel around it.
        g.reduceClipRegion (shape);
        glow (g, { body.getCentreX(), body.getY() }, body.getWidth() * 0.6f, body.getHeight() * 0.45f, art.light.withAlpha (0.10f));
        g.restoreState();

        // An accent hairline under the top bevel, fading at both ends.
        juce::ColourGradient rule (art.accent.withAlpha (0.0f), body.getX(), 0, art.accent.withAlpha (0.0f), body.getRight(), 0, false);
        rule.addColour (0.5, art.accent.withAlpha (0.9f));
        g.setGradientFill (rule);
        // Inset by the corner radius at both ends so the rule stays on the flat top, 4 px under
        // the edge.
        g.fillRect (body.getX() + corner, body.getY() + 4.0f, body.getWidth() - 2.0f * corner, 1.2f);

        g.setGradientFill (vertical (body, art.light.withAlpha (0.35f), juce::Colours::black.withAlpha (0.6f)));
        // The bevel outline is drawn last, light along the top and dark along the bottom.
        g.strokePath (shape, juce::PathStrokeType (1.0f));
    }

    // The emblem: seven figures standing in an arc under a spotlight, set in a metal ring, the
    // product's name beneath.
    void aboutPicture (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        // With the centre at 0.4 of the height and a radius of 0.34 of it, the ring spans 0.06 to
        // 0.74 of r's height; the name below runs from 0.78 to 0.91, and the smaller line fills
        // 0.91 to 0.98.
        const auto centre = juce::Point<float> { r.getCentreX(), r.getY() + r.getHeight() * 0.4f };
        const auto radius = r.getHeight() * 0.34f;
        const Rect ringBox { centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius };

        juce::Path ring;
        ring.addEllipse (ringBox);
        // The halo is drawn before the ring, so the ring covers its middle and only the part
        // beyond the ring shows.
        glow (g, centre, radius * 1.5f, radius * 1.5f, art.accent.withAlpha (0.2f));
        dropShadow (g, ring, radius * 0.12f, { 0.0f, radius * 0.05f }, 0.8f);
        g.setGradientFill (diagonal (ringBox, lit (art.knobSkirt, art, 0.3f).brighter (0.3f), art.knobSkirt.darker (1.4f)));
        g.fillPath (ring);
        spunFinish (g, centre, radius, 0.08f, 53);

        // The face covers all but the outer 14 % of the radius, which stays visible as the metal
        // ring.
        const auto inner = radius * 0.86f;
        juce::Path face;
        face.addEllipse (centre.x - inner, centre.y - inner, 2.0f * inner, 2.0f * inner);
        g.setGradientFill (vertical (ringBox, art.deep.darker (0.6f), art.surface));
        g.fillPath (face);
        innerShadow (g, face, radius * 0.1f, { 0.0f, radius * 0.04f }, 0.9f);

        g.saveState();
        // Beam and floor glow are clipped to the face; the clip is lifted again before the figures
        // are drawn.
        g.reduceClipRegion (face);
        // A beam from above onto the little stage.
        juce::Path beam;
        // A trapezoid from a narrow top at the face's upper edge to a wide base 0.45 of the inner
        // radius below the centre, where the figures stand.
        beam.startNewSubPath (centre.x - inner * 0.12f, centre.y - inner);
        beam.lineTo (centre.x + inner * 0.12f, centre.y - inner);
        beam.lineTo (centre.x + inner * 0.75f, centre.y + inner * 0.45f);
        beam.lineTo (centre.x - inner * 0.75f, centre.y + inner * 0.45f);
        beam.closeSubPath();
        // The gradient box is 1 px wide because only its vertical extent matters; its height of
        // 1.45 × inner runs from the beam's top to its base.
        g.setGradientFill (vertical ({ 0.0f, centre.y - inner, 1.0f, inner * 1.45f }, art.light.withAlpha (0.22f), art.light.withAlpha (0.02f)));
        g.fillPath (beam);
        glow (g, { centre.x, centre.y + inner * 0.45f }, inner * 0.8f, inner * 0.18f, art.accent.withAlpha (0.45f));
        g.restoreState();

        for (int i = 0; i < 7; ++i)
        {
            const auto t = (float) i / 6.0f - 0.5f;                    // -0.5 .. 0.5
            // The figures spread over ±0.65 of the inner radius.
            const auto x = centre.x + t * inner * 1.3f;
            const auto height = inner * (0.7f - 0.6f * t * t);        // tallest in the middle
            // Feet rise slightly towards the sides, so the figures stand on a shallow arc.
            const auto foot = centre.y + inner * 0.45f - std::abs (t) * inner * 0.1f;
            const auto width = inner * 0.16f;
            // The body is the lower 80 % of the figure's height; the head sits above it.
            const Rect body { x - width * 0.5f, foot - height * 0.8f, width, height * 0.8f };
            // The middle figure is pure accent; the outer ones move 0.6 of the way to the second
            // colour.
            const auto colour = art.accent.interpolatedWith (art.second, std::abs (t) * 1.2f);
            g.setGradientFill (vertical (body, colour.brighter (0.4f), colour.darker (0.6f)));
            g.fillRoundedRectangle (body, width * 0.4f);
            g.setColour (colour.brighter (0.3f));
            // The head circle is 0.84 of the body's width, and its bottom sits 0.11 widths above
            // the body's top.
            g.fillEllipse (x - width * 0.42f, body.getY() - width * 0.95f, width * 0.84f, width * 0.84f);
        }
        g.setGradientFill (vertical (ringBox, juce::Colours::black.withAlpha (0.6f), art.light.withAlpha (0.3f)));
        // The ring's outline is drawn last, over everything inside it.
        g.drawEllipse (ringBox.reduced (0.5f), 1.0f);

        auto font = art.words.withHeight (r.getHeight() * 0.12f);
        font.setExtraKerningFactor (0.2f);
        // The name sits 4 % of the height below the ring.
        const Rect nameArea { r.getX(), centre.y + radius + r.getHeight() * 0.04f, r.getWidth(), r.getHeight() * 0.13f };
        const auto name = textPath ("QUELLARY", font, nameArea, juce::Justification::centred);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillPath (name, juce::AffineTransform::translation (0.0f, 2.0f));
        g.setColour (art.aboutText);
        g.fillPath (name);
        auto small = art.words.withHeight (r.getHeight() * 0.05f);
        small.setExtraKerningFactor (0.3f);
        g.setColour (art.label);
        // The smaller line sits directly under the name area and is 7 % of r's height tall.
        g.fillPath (textPath ("SALDENO STUDIO", small, nameArea.translated (0.0f, nameArea.getHeight()).withHeight (r.getHeight() * 0.07f),
                              juce::Justification::centred));
    }
}
