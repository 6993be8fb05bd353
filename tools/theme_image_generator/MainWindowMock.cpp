/*
 * Paints a preview of the main window, 1288 x 719 units times a scale factor, from theme images
 * looked up by slot index, and also the dry/wet block cut out on its own. A Mock holds the slots,
 * the art and the theme colours, and each of its methods draws one panel at fixed window
 * coordinates with sample values and texts. render calls them over the background image in a fixed
 * order, so later panels paint over earlier ones. Colours come from ThemeColours by index; the
 * colour at index 0 is used for arcs, fills and most text, index 1 for scales and unlit cells,
 * index 2 for secondary captions.
 */
#include "MainWindowMock.h"

#include "StageArt.h"

namespace
{
    using Rect = juce::Rectangle<float>;
    constexpr float pi = juce::MathConstants<float>::pi;
    // The knob's turning range in radians, the same 280.5 degrees as the knob art's sweep; a knob
    // at value v is rotated by -sweep / 2 + v * sweep, so value 0.5 points straight up and 0 and 1
    // sit about 140 degrees to either side.
    constexpr float knobSweep = 280.5f / 180.0f * pi;

    void drawText (juce::Graphics& g, const juce::String& text, const juce::Font& font, float height, Rect area, juce::Colour colour,
                   juce::Justification justification = juce::Justification::centred)
    {
        g.setColour (colour);
        g.setFont (font.withHeight (height));
        // Fits the text into a single line of the area instead of wrapping it.
        g.drawFittedText (text, area.toNearestInt(), justification, 1);
    }

    // Images take the context's opacity, which a translucent text colour would have lowered.
    void drawPicture (juce::Graphics& g, const juce::Image& image, Rect area)
    {
        g.setOpacity (1.0f);
        g.drawImage (image, area);
    }

    void drawRotated (juce::Graphics& g, const juce::Image& image, Rect area, float angle)
    {
        g.saveState();
        // Rotating about the area's centre turns the image in place; the saved state keeps the
        // rotation from reaching later drawing.
        g.addTransform (juce::AffineTransform::rotation (angle, area.getCentreX(), area.getCentreY()));
        drawPicture (g, image, area);
        g.restoreState();
    }

    juce::Colour darkerByFactor (juce::Colour c, float factor)
    {
        // Scales each colour channel by the factor and keeps alpha; a factor of 2/3 turns a
        // channel of 255 into 170.
        return juce::Colour ((juce::uint8) (c.getRed() * factor), (juce::uint8) (c.getGreen() * factor), (juce::uint8) (c.getBlue() * factor), c.getAlpha());
    }

    // The value arc around a knob: a ring segment from 223 degrees, 285.5 degrees long at value 1.
    void valueArc (juce::Graphics& g, juce::Point<float> centre, float radius, float thickness, float value, juce::Colour colour)
    {
        // Angles run clockwise from twelve o'clock, so the arc starts at 223 degrees, lower left,
        // and at value 1 ends at 508.5, that is 148.5 degrees, lower right.
        const auto start = 223.0f / 180.0f * pi;
        const auto length = value * 285.5f / 180.0f * pi;
        juce::Path arc;
        // The radius is pulled in by half the stroke so the stroke's outer edge lies on the given
        // radius.
        arc.addCentredArc (centre.x, centre.y, radius - thickness * 0.5f, radius - thickness * 0.5f, 0.0f, start, start + length, true);
        const juce::PathStrokeType stroke (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        // A wide stroke at 20/27 of the colour's brightness, with a full-colour core a third as
        // wide over it.
        g.setColour (darkerByFactor (colour, 20.0f / 27.0f));
        g.strokePath (arc, stroke);
        g.setColour (colour);
        g.strokePath (arc, juce::PathStrokeType (thickness * 0.34f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // Holds references only, so a Mock must not outlive the slots, art and colours it was built
    // from.
    struct Mock
    {
        const MainWindowMock::Slots& slots;
        const ThemeArt& art;
        const ThemeColours& colours;

        juce::Colour colour (int index) const { return colours.getColour (index); }

        // A captioned knob block at its place: caption, arc, block image, turning knob, value label.
        void captionedKnob (juce::Graphics& g, Rect b, const juce::String& caption, float value, const juce::String& text) const
        {
            const auto W = b.getWidth(), H = b.getHeight();
            // m is the block image's side rounded down to whole units, 0.5263 of the block width;
            // the turning knob takes 78 % of it, the same share as KnobArt::turningShare.
            const auto m = (float) (int) (W * 0.5263f);
            const auto arcBox = Rect (b.getX(), b.getY() + H * 0.08f, W, W);
            valueArc (g, arcBox.getCentre(), W * 0.31f, W * 0.045f, value, colour (0));

            const auto s = W * 0.5263f;
            // Slot 18, the still knob, sits centred under the caption, 0.15 W plus 0.084 W below
            // the top plus the same 0.08 H shift as the arc box.
            drawPicture (g, slots[18], { b.getX() + (W - s) * 0.5f, b.getY() + W * 0.15f + W * 0.084f + H * 0.08f, s, s });
            const auto k = m * 0.78f;
            // The turning image is centred over the still one with its position and size cut to
            // whole units, shifted down by a further 0.11 m.
            const Rect knob { b.getX() + (float) (int) ((W - k) * 0.5f), b.getY() + (float) (int) (m * 0.11f + W * 0.084f + W * 0.15f + H * 0.08f), (float) (int) k, (float) (int) k };
            // Slot 28 turns with the value; at 0.12 (Start Delay) it is rotated about -106 degrees
            // from straight up.
            drawRotated (g, slots[28], knob, -knobSweep * 0.5f + value * knobSweep);

            drawText (g, caption, art.words, H * 0.2f, { b.getX(), b.getY() - H * 0.03f, W, H * 0.2f }, colour (0));
            // The value label keeps an 85:52 shape squeezed to 0.9 of its height; for W = 86, lw
            // is about 41.7 and lh about 23.0, and it sits on the block's bottom edge.
            const auto lw = W * 0.485f, lh = 52.0f / 85.0f * lw * 0.9f;
            const Rect label { b.getX() + (float) (int) ((W - lw) * 0.53f), b.getY() + (float) (int) (H - lh), (float) (int) lw, (float) (int) lh };
            drawPicture (g, slots[21], label);
            // The value text is 52 % of the label's height, drawn over slot 21.
            drawText (g, text, art.numbers, label.getHeight() * 0.52f, label, colour (0));
        }

        void stage (juce::Graphics& g) const
        {
            // Everything up to restoreState is drawn relative to the stage's top-left corner, set
            // by setOrigin.
            const auto bounds = StageArt::stageBoundsInWindow().toFloat();
            const auto W = bounds.getWidth(), H = bounds.getHeight();
            g.saveState();
            g.setOrigin (bounds.getPosition().toInt());
            // The stage backdrop, slot 25, is shrunk to 98 % by 95.5 % of the stage and centred in
            // it.
            drawPicture (g, slots[25], { (W - 0.98f * W) / 2.0f, (H - 0.955f * H) / 2.0f, 0.98f * W, 0.955f * H });

            // The persons as the stage places them, nearer ones in front, person 4 bypassed.
            const auto yB = std::round (0.6391f * H), D = std::round (0.976f * H - yB);
            // xL and w0 set the sideways range and a far person's width; h0 is 1.9 times that
            // width, and (xV, yV) is the point persons shrink towards.
            const auto xL = std::round (0.1575f * W), w0 = std::round (0.04f * W), h0 = std::round (1.9f * w0);
            const auto s0 = W - 2.0f * xL - w0, xV = 0.5f * W, yV = 0.465f * H;
            struct Person { int number; float pan, distance, loudness; bool bypassed; };
            std::vector<Person> persons { { 1, 0.05f, 0.35f, 0.5f, false }, { 2, 0.2f, 0.7f, 0.8f, false }, { 3, 0.36f, 0.15f, 0.4f, false },
                                          { 4, 0.5f, 0.5f, 0.6f, true }, { 5, 0.64f, 0.2f, 0.5f, false }, { 6, 0.8f, 0.65f, 0.9f, false },
                                          { 7, 0.95f, 0.3f, 0.3f, false } };
            // Sorting by distance puts the smaller, higher boxes first, so those with larger
            // distance, drawn lower and bigger, paint over them.
            std::sort (persons.begin(), persons.end(), [] (const Person& a, const Person& b) { return a.distance < b.distance; });

            const auto outline = darkerByFactor (colour (0), 2.0f / 3.0f).withAlpha ((juce::uint8) 212);
            for (const auto& person : persons)
            {
                // pan 0..1 spreads the persons from xL to W - xL - w0.
                const auto a = std::round (s0 * person.pan + xL);
                const auto bottom = yB + person.distance * D;
                // k scales a box towards (xV, yV): distance 0 gives k = 1, and distance 0.7 puts
                // the bottom at about 0.875 H, so k is about (0.875 - 0.465) / (0.639 - 0.465),
                // roughly 2.35.
                const auto k = (bottom - yV) / (yB - yV);
                auto box = Rect { xV + (a - xV) * k, yV + (yB - h0 - yV) * k, w0 * k, h0 * k };
                const auto margin = std::round (0.01f * W);
                // Only x is clamped, keeping each box at least 1 % of the stage's width inside
                // either side; y is left as the perspective gives it.
                box.setX (juce::jlimit (margin, W - margin - box.getWidth(), box.getX()));
                const auto alpha = person.bypassed ? 0.2f : 0.83f;

                const auto low = colour (7), high = colour (6);
                // Each channel starts at the colour at index 7 and adds loudness times its
                // distance to the colour at index 6; loudness 0.5 between 40 and 200 gives 120.
                const auto channel = [&] (juce::uint8 l, juce::uint8 h) { return (juce::uint8) (l + std::abs ((int) h - (int) l) * person.loudness); };
                const juce::Colour fill (channel (low.getRed(), high.getRed()), channel (low.getGreen(), high.getGreen()),
                                         channel (low.getBlue(), high.getBlue()), (juce::uint8) 212);
                // Bypassed persons are drawn at 0.2 of their alpha, the others at 0.83.
                g.setColour (fill.withMultipliedAlpha (alpha));
                g.fillRoundedRectangle (box, 9.0f);
                g.setColour (outline.withMultipliedAlpha (alpha));
                g.drawRoundedRectangle (box, 9.0f, 2.5f);
                g.setColour (outline.brighter (0.4f).withMultipliedAlpha (alpha));
                g.drawRoundedRectangle (box, 9.0f, 0.5f);
                drawText (g, juce::String (person.number), art.numbers, 0.122f * box.getHeight(),
                          { box.getX(), box.getY() + 0.065f * box.getHeight(), box.getWidth(), 0.122f * box.getHeight() }, outline);
                if (person.bypassed)
                    drawText (g, "B", art.numbers, 0.122f * box.getHeight(),
                              { box.getX(), box.getY() + (0.1f + 1.2f * 0.122f) * box.getHeight(), box.getWidth(), 0.122f * box.getHeight() }, outline);

                // Only person 2 gets a glow, around a frame grown by a fifth of the box width on
                // every side and then inset by 15 % of that frame's width.
                if (person.number == 2)
                {
                    const auto e = box.getWidth() / 5.0f;
                    const auto frame = box.expanded (e);
                    const auto c = (float) (int) (0.15f * frame.getWidth());
                    juce::Path path;
                    path.addRoundedRectangle (frame.reduced (c), 11.0f);
                    // A zero offset spreads the shadow evenly round the path, blurred over 30 % of
                    // the frame's width, at half alpha in the index-0 colour.
                    juce::DropShadow (colour (0).withAlpha ((juce::uint8) 128), (int) (0.3f * frame.getWidth()), {}).drawForPath (g, path);
                }
            }

            // Slot 24 is laid over the persons, a touch larger than the stage, by 0.1 % in width
            // and 0.3 % in height.
            drawPicture (g, slots[24], { 0.0f, 0.0f, 1.001f * W, 1.003f * H });
            g.restoreState();
        }

        void presetStrip (juce::Graphics& g) const
        {
            // The strip works in window units: the full 1288 width and 17 % of the 719 height.
            const auto W = 1288.0f, H = 719.0f * 0.17f;
            const auto upper = slots[14], lower = slots[15];
            // Slot 14 is scaled to 11.66 % of the window's width, keeping its aspect.
            const auto upperScale = W * 0.1166f / (float) upper.getWidth();
            drawPicture (g, upper, { W * 0.028f, H * 0.315f, (float) upper.getWidth() * upperScale, (float) upper.getHeight() * upperScale });
            const auto lowerScale = W * 0.1885f / (float) lower.getWidth();
            const auto lowerTarget = Rect (W * 0.028f, H * 0.608f, W * 0.1885f, W * 0.1166f * (float) lower.getHeight() / (float) lower.getWidth());
            // Slot 15 is scaled to 18.85 % of the width, keeping its aspect, and centred on a
            // target whose height comes from the 11.66 % share instead.
            drawPicture (g, lower, Rect ((float) lower.getWidth() * lowerScale, (float) lower.getHeight() * lowerScale).withCentre (lowerTarget.getCentre()));

            reverbPanel (g, { 354.0f, 20.0f, 268.0f, 101.0f });

            // Quick presets: the second one lit.
            const Rect quick { 669.0f, 41.0f, 183.0f, 100.0f };
            drawText (g, "Favourites", art.words, 20.0f, { quick.getX(), quick.getY() - 6.0f, quick.getWidth(), 26.0f }, colour (2));
            drawText (g, "hold to store", art.words, 12.0f, { quick.getX(), quick.getY() + 54.0f, quick.getWidth(), 25.0f }, colour (2).withAlpha ((juce::uint8) 0x66));
            // Five 26-unit buttons on a 39-unit pitch; the second uses slot 10 and the rest slot
            // 11.
            for (int i = 0; i < 5; ++i)
                drawPicture (g, slots[i == 1 ? 10 : 11], { quick.getX() + 39.0f * (float) i, quick.getY() + 23.0f, 26.0f, 26.0f });

            // User presets: the name field between its arrows, OPEN and SAVE (SAVE held down).
            const Rect user { 929.0f, 23.0f, 252.0f, 76.0f };
            drawPicture (g, slots[9], { user.getX() + 27.0f, user.getY(), 196.0f, 29.0f });
            drawText (g, "Warm Unison", art.words, 14.5f, { user.getX() + 27.0f, user.getY(), 196.0f, 29.0f }, colour (0));
            drawPicture (g, slots[5], { user.getX(), user.getY() + 6.0f, 16.0f, 16.0f });
            drawPicture (g, slots[7], { user.getX() + 235.0f, user.getY() + 6.0f, 16.0f, 16.0f });
            drawPicture (g, slots[12], { user.getX() + 10.0f, user.getY() + 43.0f, 105.0f, 32.0f });
            drawText (g, "OPEN", art.words, 16.0f, { user.getX() + 10.0f, user.getY() + 43.0f, 105.0f, 32.0f }, colour (0));
            drawPicture (g, slots[13], { user.getX() + 136.0f, user.getY() + 43.0f, 105.0f, 32.0f });
            drawText (g, "SAVE", art.words, 16.0f, { user.getX() + 136.0f, user.getY() + 43.0f, 105.0f, 32.0f }, colour (0));

            drawPicture (g, slots[39], { 878.0f, 66.0f, 24.0f, 24.0f });
            drawPicture (g, slots[16], { 1251.0f, 25.0f, 24.0f, 24.0f });
            hueRing (g, { 1251.0f, 69.0f, 25.0f, 25.0f });
        }

        // A stand-in for the colour button's hue ring, which is not a theme image.
        static void hueRing (juce::Graphics& g, Rect r)
        {
            const auto c = r.getCentre();
            const auto radius = r.getWidth() * 0.38f;
            for (int i = 0; i < 36; ++i)
            {
                juce::Path segment;
                // Each segment is 1.2 thirty-sixths long, so it overlaps the next and no gaps show
                // between the 36 hues.
                segment.addCentredArc (c.x, c.y, radius, radius, 0.0f, 2.0f * pi * (float) i / 36.0f, 2.0f * pi * (float) (i + 1.2f) / 36.0f, true);
                g.setColour (juce::Colour::fromHSV ((float) i / 36.0f, 0.8f, 1.0f, 1.0f));
                g.strokePath (segment, juce::PathStrokeType (r.getWidth() * 0.14f));
            }
        }

        void reverbPanel (juce::Graphics& g, Rect b) const
        {
            const auto W = b.getWidth(), H = b.getHeight();
            // The type stepper across the top.
            const Rect stepper { b.getX(), b.getY(), W, (float) (int) (0.283f * H) };
            // The name field is 81.58 % of the panel's width, centred, leaving the ends for the
            // arrows.
            drawPicture (g, slots[9], { stepper.getX() + (W - 0.8158f * W) * 0.5f, stepper.getY(), 0.8158f * W, stepper.getHeight() });
            // Arrows are 6.13 % of the panel width, cut to whole units: 16 for the 268-wide panel.
            const auto side = (float) (int) (0.0613f * W);
            const auto arrowY = stepper.getY() + (float) (int) ((stepper.getHeight() - side) * 0.5f);
            drawPicture (g, slots[6], { stepper.getX(), arrowY, side, side });
            drawPicture (g, slots[7], { stepper.getRight() - side, arrowY, side, side });
            drawText (g, "Cozy Hall", art.words, 0.4f * stepper.getHeight(), stepper, colour (0));

            // Draws one reverb slider: caption at top left, a track three quarters of the width
            // below it, and the value text at the right.
            const auto slider = [&] (Rect s, const juce::String& caption, float value, const juce::String& text)
            {
                drawText (g, caption, art.words, 0.4f * s.getHeight(), { s.getX(), s.getY(), 0.3f * s.getWidth(), 0.4f * s.getHeight() }, colour (2),
                          juce::Justification::centredLeft);
                const Rect track { s.getX(), s.getY() + (float) (int) (0.45f * s.getHeight()), (float) (int) (0.75f * s.getWidth()), (float) (int) (0.5f * s.getHeight()) };
                // half is half the thumb's width; the track and fill are inset by it, so the
                // thumb's centre meets the fill's end at every value.
                const auto half = 0.035f * track.getWidth();
                drawPicture (g, slots[2], { track.getX() + half, track.getY() + 0.39f * track.getHeight(), track.getWidth() - 2.0f * half, 0.22f * track.getHeight() });
                g.setColour (colour (0));
                g.fillRoundedRectangle (track.getX() + half, track.getY() + 0.4f * track.getHeight(), (track.getWidth() - 2.0f * half) * value, 0.2f * track.getHeight(), 3.0f);
                // The usable length is rounded before the value multiplies it, so the thumb's left
                // edge is that length times the value past the track's start.
                const auto thumbX = track.getX() + std::round (track.getWidth() - 2.0f * half) * value;
                drawPicture (g, slots[3], { thumbX, track.getY(), 2.0f * half, track.getHeight() });
                drawText (g, text, art.numbers, 0.3f * s.getHeight(), { s.getX() + 0.75f * s.getWidth(), s.getY() + 0.3f * s.getHeight(), 0.25f * s.getWidth(), 0.3f * s.getHeight() },
                          colour (2));
            };
            slider ({ b.getX() + (float) (int) (0.03f * W), b.getY() + (float) (int) (0.32f * H), (float) (int) (0.75f * W), (float) (int) (0.35f * H) }, "Length", 0.45f, "2.1 s");
            slider ({ b.getX() + (float) (int) (0.03f * W), b.getY() + (float) (int) (0.65f * H), (float) (int) (0.75f * W), (float) (int) (0.35f * H) }, "Decay", 0.7f, "1.4 s");

            // The ambient knob.
            const Rect ambient { b.getX() + (float) (int) (0.75f * W), b.getY() + (float) (int) (0.32f * H), (float) (int) (0.3f * W), (float) (int) (0.68f * H) };
            const auto aw = ambient.getWidth(), ah = ambient.getHeight();
            // The arc box is the block's full width by its height, moved down by 11.5 % of the
            // height, so the arc centres below the block's middle.
            const Rect arcBox { ambient.getX(), ambient.getY() + std::round (ah * 0.115f), aw, ah };
            // The arc's radius is 33.5 % of the block's height and its thickness 3.7 %, at value
            // 0.55, the same value the knob is turned to.
            valueArc (g, arcBox.getCentre(), ah * 0.335f, ah * 0.037f, 0.55f, colour (0));
            const auto s = aw * 0.5f;
            drawPicture (g, slots[18], { ambient.getX() + (aw - s) * 0.5f, ambient.getY() + (ah - s) * 0.5f + ah * 0.12f, s, s });
            const auto l = (float) (int) (aw * 0.45f);
            drawRotated (g, slots[28], { ambient.getX() + (aw - l) * 0.5f, ambient.getY() + (ah - l) * 0.5f + ah * 0.12f, l, l }, -knobSweep * 0.5f + 0.55f * knobSweep);
            drawText (g, "Ambient", art.words, ah * 0.2f, { ambient.getX(), ambient.getY() + ah * 0.04f, aw, ah * 0.2f }, colour (2));
        }

        // The dB scale beside a gain fader: ticks every 1.2 dB, numbers every 6 dB, lit above the value.
        void gainScale (juce::Graphics& g, Rect b, float value) const
        {
            // Font height is 4 % of the scale's height, capped so three digits of width 0.55 times
            // the height fit in 55 % of its width; for 42 x 368 that is min (14.72, 14) = 14,
            // giving a span of 354 and steps of 5.9.
            const auto fh = juce::jmin (0.04f * b.getHeight(), 0.55f * b.getWidth() / (3.0f * 0.55f));
            const auto span = b.getHeight() - (float) (int) fh;
            const auto step = span / 60.0f;
            const auto t = 0.005f * b.getHeight();
            // 61 ticks over 60 steps; every fifth is long and numbered 12 - 72 r, so the labels
            // run 12, 6, 0 down to -60.
            for (int i = 0; i <= 60; ++i)
            {
                const auto r = (float) i / 60.0f;
                // Ticks above the value share, counted from the top, use colour 0 and the rest
                // colour 1; value 0.25 lights those above -6 dB.
                const auto c = r < value ? colour (0) : colour (1);
                const auto y = b.getY() + (float) i * step + (float) (int) fh * 0.5f;
                const bool major = i % 5 == 0;
                const auto length = b.getWidth() * (major ? 0.22f : 0.11f);
                g.setColour (c);
                g.fillRect (b.getRight() - length, y - t * 0.5f, length, t);
                if (major)
                    drawText (g, juce::String (juce::roundToInt (12.0f - 72.0f * r)), art.numbers, fh,
                              { b.getX(), b.getY() + (float) (int) ((float) i * step), b.getWidth() * 0.76f, (float) (int) fh }, c, juce::Justification::centredRight);
            }
        }

        void gainFader (juce::Graphics& g, Rect b, const juce::String& title, float value) const
        {
            // d is 8 % of the height; the track starts 0.6 d down and is 1.2 d shorter, leaving
            // room for the title above and -INF below.
            const auto d = 0.08f * b.getHeight();
            const Rect slider { b.getX(), b.getY() + (float) (int) (0.6f * d), b.getWidth(), (float) (int) (b.getHeight() - 1.2f * d) };
            const auto W = slider.getWidth(), H = slider.getHeight();
            // The track image, slot 1, is stretched to the track's height, keeping its aspect, and
            // set slightly left of centre.
            const auto tw = (float) slots[1].getWidth() * H / (float) slots[1].getHeight();
            drawPicture (g, slots[1], { slider.getX() + (W - tw) * 0.49f, slider.getY(), tw, H });
            const auto fillWidth = 0.6f * tw;
            juce::ColourGradient fill (darkerByFactor (colour (0), 0.588235f), slider.getX() + (W - tw) * 0.49f, 0.0f,
                                       darkerByFactor (colour (0), 0.588235f), slider.getX() + (W - tw) * 0.49f + tw, 0.0f, false);
            fill.addColour (0.5, colour (0));
            g.setGradientFill (fill);
            // The fill runs from the thumb's level to the bottom: at value 0.25 it covers the
            // lower 75 % of the track, so value is the thumb's share from the top.
            g.fillRoundedRectangle (slider.getX() + (W - fillWidth) * 0.47f, slider.getY() + H - (1.0f - value) * H, 1.3f * fillWidth, (1.0f - value) * H, 4.0f);
            // The cap keeps a 41:25 shape at 70 % of the fader's width.
            const auto thumbWidth = 0.7f * W, thumbHeight = thumbWidth * 25.0f / 41.0f;
            drawPicture (g, slots[4], { slider.getX() + (float) (int) ((W - thumbWidth) * 0.5f), slider.getY() + std::round ((H - thumbHeight) * value), (float) (int) thumbWidth, (float) (int) thumbHeight });

            drawText (g, title, art.words, 0.5f * d, { b.getX(), b.getY() - 0.3f * d, b.getWidth(), d }, colour (1));
            drawText (g, "-INF", art.words, 0.5f * d, { b.getX(), b.getY() + b.getHeight() - 0.7f * d, b.getWidth(), d }, colour (1));
        }

        void levelMeter (juce::Graphics& g, Rect b, float rms, float peak) const
        {
            // Two bars side by side, each 13.335 % of the width in whole units; the second shows
            // 2.5 dB less level and 2 dB less peak.
            const auto bw = (float) (int) (0.13335f * b.getWidth());
            for (int band = 0; band < 2; ++band)
            {
                const Rect bar { b.getX() + bw * (float) band, b.getY(), bw, b.getHeight() };
                drawPicture (g, slots[1], bar);
                // Maps dB to height: 13 dB at the bar's top and -61 at its bottom, 74 dB over the
                // bar.
                const auto y = [&] (float level) { return bar.getY() + bar.getHeight() * (13.0f - level) / 74.0f; };
                const auto level = rms - 2.5f * (float) band;
                const auto edge = darkerByFactor (colour (0), 0.588235f);
                juce::ColourGradient held (edge.withAlpha ((juce::uint8) 0x4c), bar.getX(), 0.0f, edge.withAlpha ((juce::uint8) 0x4c), bar.getRight(), 0.0f, false);
                held.addColour (0.5, colour (0).withAlpha ((juce::uint8) 0x4c));
                juce::ColourGradient gradient (edge, bar.getX(), 0.0f, edge, bar.getRight(), 0.0f, false);
                gradient.addColour (0.5, colour (0));
                g.setGradientFill (held);
                // A translucent band from the held peak down to the level, then the solid fill
                // from the level to the bottom, then a bright mark at 0 dB.
                g.fillRoundedRectangle ({ bar.getX(), y (peak - 2.0f * (float) band), bar.getWidth(), y (level) - y (peak - 2.0f * (float) band) }, 4.0f);
                g.setGradientFill (gradient);
                g.fillRoundedRectangle ({ bar.getX(), y (level), bar.getWidth(), bar.getBottom() - y (level) }, 4.0f);
                g.setColour (colour (1));
                g.fillRoundedRectangle ({ bar.getX(), y (0.0f) - 1.0f, bar.getWidth(), 2.0f }, 1.0f);
            }

            const Rect scale { b.getX() + (float) (int) (0.2667f * b.getWidth()), b.getY() + (float) (int) (0.005f * b.getHeight()),
                               (float) (int) (0.7234f * b.getWidth()), (float) (int) (0.99f * b.getHeight()) };
            // The font is 4 % of the scale's height, capped by the width as in gainScale but with
            // 87 % of it.
            const auto fh = juce::jmin (0.04f * scale.getHeight(), 0.87f * scale.getWidth() / (3.0f * 0.55f));
            const auto span = scale.getHeight() - (float) (int) fh;
            // 73 ticks one dB apart from 12 down to -60, long and numbered every 6 dB.
            for (int i = 0; i <= 72; ++i)
            {
                const auto yy = scale.getY() + (float) i * span / 72.0f + (float) (int) fh * 0.5f;
                const bool major = i % 6 == 0;
                g.setColour (colour (1));
                g.fillRect (scale.getX(), yy, scale.getWidth() * (major ? 0.15f : 0.075f), 0.005f * scale.getHeight());
                if (major)
                    drawText (g, juce::String (12 - i), art.numbers, fh, { scale.getX() + 0.2f * scale.getWidth(), yy - fh * 0.5f, 0.8f * scale.getWidth(), fh },
                              colour (1), juce::Justification::centredLeft);
            }
        }

        void cornerMenu (juce::Graphics& g, Rect b) const
        {
            // Three equal rows, each a third of the height rounded to whole units.
            const auto rowHeight = std::round (b.getHeight() / 3.0f);
            const char* captions[] = { "SELECT", "PITCH", "BYPASS" };
            const int pitches[] = { -5, 0, 3, 7, 12, -12, 4 };
            for (int row = 0; row < 3; ++row)
            {
                const Rect r { b.getX(), b.getY() + rowHeight * (float) row, b.getWidth(), rowHeight };
                drawText (g, captions[row], art.words, r.getWidth() / 14.0f, r.withWidth ((float) (int) (0.3f * r.getWidth())), colour (0), juce::Justification::centredLeft);
                // Seven square cells per row, each 0.6 / 7 of the width with 0.1 / 7 gaps,
                // starting 27 % in from the left after the caption.
                const auto c = 0.6f * r.getWidth() / 7.0f, gap = 0.1f * r.getWidth() / 7.0f;
                for (int i = 0; i < 7; ++i)
                {
                    const Rect cellBox { r.getX() + (float) (int) ((float) i * c + 0.27f * r.getWidth() + (float) i * gap), r.getY() + std::round ((rowHeight - c) * 0.5f),
                                         (float) (int) c, (float) (int) c };
                    const auto cell = cellBox.withSizeKeepingCentre (0.9f * cellBox.getWidth(), 0.9f * cellBox.getHeight());
                    // Lit cells: the second in the first row, the whole pitch row, and the fourth
                    // in the last row.
                    const bool on = (row == 0 && i == 1) || row == 1 || (row == 2 && i == 3);
                    const auto tone = on ? colour (0) : colour (1);
                    g.setColour (tone);
                    g.drawRoundedRectangle (cell, 5.0f, 0.1f * cellBox.getWidth());
                    // Rows show 1 to 7, the pitch values, and B, the last row in the word font.
                    const auto text = row == 0 ? juce::String (i + 1) : row == 1 ? juce::String (pitches[i]) : juce::String ("B");
                    drawText (g, text, row == 2 ? art.words : art.numbers, 0.55f * cellBox.getHeight(), cellBox, tone);
                }
            }
        }

        void personPanel (juce::Graphics& g, Rect b) const
        {
            const auto H = b.getHeight(), W = b.getWidth();
            // Knob blocks are 57.23 % of the panel's height wide and 1.2 times as tall, centred
            // vertically and spaced 21.4 % of the width apart; for 772 x 151 that gives 86 x 103
            // at y 24, every 165.2 units.
            const auto kw = (float) (int) (H * 0.5723f), kh = (float) (int) (kw * 1.2f), y = (float) (int) ((H - kh) * 0.5f), f = W * 0.214f;
            struct Knob { const char* caption; float value; const char* text; };
            const Knob knobs[] = { { "Start Delay", 0.12f, "12 ms" }, { "Detune", 0.35f, "35%" }, { "Precision", 0.8f, "20%" },
                                   { "Transpose", 0.5f + 3.0f / 24.0f, "3" }, { "Loudness", 0.5f, "0 dB" } };
            for (int i = 0; i < 5; ++i)
                captionedKnob (g, { b.getX() + (float) (int) (f * (float) i), b.getY() + y, kw, kh }, knobs[i].caption, knobs[i].value, knobs[i].text);

            // The bracket under Detune and Precision.
            const auto d = std::round (H * 0.02f), e = -W * 0.134f, ff = H * 0.1f;
            // Two uprights and a bar joining their feet, all shifted left by 13.4 % of the width
            // and down by 10 % of the height, with d, 2 % of the height, as the line width.
            g.setColour (colour (2));
            g.fillRect ((int) (b.getX() + W * 0.6498f + e), (int) (b.getY() + H * 0.78f + ff), (int) d, (int) (H * 0.04f));
            g.fillRect ((int) (b.getX() + W * 0.37f + e), (int) (b.getY() + H * 0.81f + ff), (int) d + (int) (W * 0.28f), (int) d);
            g.fillRect ((int) (b.getX() + W * 0.37f + e), (int) (b.getY() + H * 0.78f + ff), (int) d, (int) (H * 0.04f));
        }

        void dryWet (juce::Graphics& g, Rect b) const
        {
            const auto W = b.getWidth(), H = b.getHeight();
            // The dial, slot 19, takes 70 % of the width; its turning knob, slot 20, takes 30 %,
            // 0.3 H down, turned to value 0.7.
            const auto s = W * 0.7f;
            drawPicture (g, slots[19], { b.getX() + (W - s) * 0.5f, b.getY() + H * 0.1f, s, s });
            drawRotated (g, slots[20], { b.getX() + (float) (int) ((W - W * 0.3f) * 0.5f), b.getY() + (float) (int) (H * 0.3f), (float) (int) (W * 0.3f), (float) (int) (W * 0.3f) },
                         -knobSweep * 0.5f + 0.7f * knobSweep);
            drawText (g, "Dry/Wet", art.words, H * 0.13f, { b.getX(), b.getY() + (float) (int) (H * 0.75f), W, (float) (int) (H * 0.2f) }, colour (0));
            // The bypass pill is a quarter of the width with an 85:52 shape, centred at the top,
            // its BPASS text over it.
            const auto bw = W * 0.25f, bh = 52.0f / 85.0f * bw;
            const Rect bypass { b.getX() + (float) (int) ((W - bw) * 0.5f), b.getY(), (float) (int) bw, (float) (int) bh };
            drawPicture (g, slots[22], bypass);
            drawText (g, "BPASS", art.words, bypass.getHeight() * 0.52f, bypass, colour (0));
        }
    };
}

juce::Image MainWindowMock::render (const Slots& slots, const ThemeArt& art, const ThemeColours& colours, float scale)
{
    // RGB with no alpha, cleared first; the 1288 x 719 window is multiplied by scale, so 0.5 gives
    // 644 x 359 after truncation.
    juce::Image image (juce::Image::RGB, (int) (1288.0f * scale), (int) (719.0f * scale), true);
    juce::Graphics g (image);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // After this transform all panels are placed in window units.
    g.addTransform (juce::AffineTransform::scale (scale));
    const Mock mock { slots, art, colours };

    // The window background, slot 0, must be drawn first, since every panel paints over it.
    drawPicture (g, slots[0], { 0.0f, 0.0f, 1288.0f, 719.0f });
    drawPicture (g, slots[37], { 44.0f, 557.0f, 29.0f, 29.0f });
    mock.personPanel (g, { 347.0f, 554.0f, 772.0f, 151.0f });
    mock.stage (g);
    mock.gainScale (g, { 2.0f, 154.0f, 42.0f, 368.0f }, 0.25f);
    mock.gainScale (g, { 1163.0f, 154.0f, 42.0f, 368.0f }, 0.3f);
    mock.gainFader (g, { 39.0f, 132.0f, 40.0f, 414.0f }, "IN", 0.25f);
    mock.gainFader (g, { 1200.0f, 132.0f, 40.0f, 414.0f }, "OUT", 0.3f);
    mock.levelMeter (g, { 77.0f, 152.0f, 45.0f, 373.0f }, -14.0f, -6.0f);
    mock.levelMeter (g, { 1239.0f, 152.0f, 45.0f, 373.0f }, -11.0f, -3.0f);
    mock.cornerMenu (g, { 36.0f, 589.0f, 291.0f, 89.0f });
    mock.dryWet (g, { 1153.0f, 571.0f, 141.0f, 141.0f });
    drawPicture (g, slots[36], { 911.0f, 657.0f, 22.0f, 22.0f });
    // Drawn last, so the top strip lies over anything drawn before it.
    mock.presetStrip (g);
    return image;
}

juce::Image MainWindowMock::dryWetBlock (const Slots& slots, const ThemeArt& art, const ThemeColours& colours, float scale)
{
    // The block is 141 units square at window position 1153, 571; drawing the background moved by
    // minus that shows the same part of it under the block.
    const auto side = 141.0f * scale;
    // Rounding up keeps the last partial pixel row and column.
    juce::Image image (juce::Image::RGB, (int) std::ceil (side), (int) std::ceil (side), true);
    juce::Graphics g (image);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // The background under the block, as the window shows it.
    drawPicture (g, slots[0], { -1153.0f * scale, -571.0f * scale, 1288.0f * scale, 719.0f * scale });
    const Mock mock { slots, art, colours };
    // No transform is set here, so the block is drawn straight at its pixel size.
    mock.dryWet (g, { 0.0f, 0.0f, side, side });
    return image;
}
