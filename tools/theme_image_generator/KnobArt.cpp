#include "KnobArt.h"

#include "Materials.h"

namespace KnobArt
{
    namespace
    {
        using namespace Materials;
        constexpr float pi = juce::MathConstants<float>::pi;
        constexpr float sweepDegrees = 280.5f;

        // Share of the skirt's radius that the cap takes.
        constexpr float capShare = 0.8f;

        juce::Path disc (Point centre, float radius)
        {
            juce::Path path;
            path.addEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
            return path;
        }

        Point onCircle (Point centre, float radius, float angle)
        {
            return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
        }

        // The still body: cast shadow, metal skirt with its bevel, the cap with its finish and the
        // highlight of a light at the upper left.
        void knobBody (juce::Graphics& g, Point centre, float skirt, const ThemeArt& art)
        {
            const auto skirtShape = disc (centre, skirt);
            dropShadow (g, skirtShape, skirt * 0.32f, { skirt * 0.05f, skirt * 0.16f }, 0.85f);
            dropShadow (g, skirtShape, skirt * 0.07f, { 0.0f, skirt * 0.035f }, 0.7f);

            // Skirt: bright towards the light, falling into shade at the lower right.
            const Rect skirtBox { centre.x - skirt, centre.y - skirt, 2.0f * skirt, 2.0f * skirt };
            juce::ColourGradient metal (lit (art.knobSkirt, art, 0.25f).brighter (0.3f), skirtBox.getX() + skirt * 0.3f, skirtBox.getY(),
                                        art.knobSkirt.darker (1.6f), skirtBox.getRight() - skirt * 0.3f, skirtBox.getBottom(), false);
            metal.addColour (0.45, art.knobSkirt.darker (0.35f));
            g.setGradientFill (metal);
            g.fillPath (skirtShape);
            spunFinish (g, centre, skirt, 0.10f, 11);

            // The skirt's outer bevel: a thin lit arc at the upper left, a dark edge all round.
            g.setColour (juce::Colours::black.withAlpha (0.65f));
            g.drawEllipse (skirtBox.reduced (0.5f), 1.0f);
            juce::Path bevel;
            bevel.addCentredArc (centre.x, centre.y, skirt - 1.2f, skirt - 1.2f, 0.0f, -0.85f * pi, -0.05f * pi, true);
            g.setColour (art.light.withAlpha (0.25f + 0.3f * art.knobGloss));
            g.strokePath (bevel, juce::PathStrokeType (juce::jmax (0.8f, skirt * 0.035f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

            // The cap sits a step above the skirt; its edge throws a thin shadow onto it.
            const auto cap = skirt * capShare;
            const auto capShape = disc (centre, cap);
            dropShadow (g, capShape, skirt * 0.06f, { 0.0f, skirt * 0.03f }, 0.8f);

            const Rect capBox { centre.x - cap, centre.y - cap, 2.0f * cap, 2.0f * cap };
            juce::ColourGradient face (lit (art.knobFace, art, 0.12f).brighter (0.9f + 0.5f * art.knobGloss), centre.x - cap * 0.55f, centre.y - cap * 0.65f,
                                       art.knobFace.darker (0.6f), centre.x + cap * 0.7f, centre.y + cap * 0.85f, true);
            face.addColour (0.55, art.knobFace);
            g.setGradientFill (face);
            g.fillPath (capShape);
            spunFinish (g, centre, cap, 0.05f + 0.07f * art.knobGloss, 13);
            grain (g, capShape, art.grain * (1.6f - art.knobGloss), 17);

            // A soft reflection of the light on the cap; broader and dimmer on matte caps.
            g.saveState();
            g.reduceClipRegion (capShape);
            glow (g, { centre.x - cap * 0.32f, centre.y - cap * 0.5f }, cap * (0.75f - 0.2f * art.knobGloss), cap * 0.45f,
                  art.light.withAlpha (0.10f + 0.22f * art.knobGloss));
            g.restoreState();

            // Cap rim: shade above, reflected light below.
            juce::ColourGradient rim (juce::Colours::black.withAlpha (0.7f), 0.0f, capBox.getY(), art.light.withAlpha (0.22f), 0.0f, capBox.getBottom(), false);
            g.setGradientFill (rim);
            g.drawEllipse (capBox.reduced (0.4f), 0.9f);
        }

        // What turns: a pointer from near the middle to near the cap's edge, dark-edged so it reads
        // on the lit and the shaded side alike, and fine grip notches on the skirt.
        void turningParts (juce::Graphics& g, Point centre, float cap, float outer, float width, const ThemeArt& art)
        {
            constexpr int notches = 30;
            for (int i = 0; i < notches; ++i)
            {
                const auto angle = 2.0f * pi * (float) i / (float) notches;
                const auto from = onCircle (centre, cap * 1.06f, angle), to = onCircle (centre, outer, angle);
                g.setColour (juce::Colours::black.withAlpha (0.38f));
                g.drawLine ({ from, to }, juce::jmax (0.7f, width * 0.28f));
            }

            const juce::Line<float> mark { onCircle (centre, cap * 0.22f, 0.0f), onCircle (centre, cap * 0.9f, 0.0f) };
            const auto stroke = [&] (float w, juce::Colour colour)
            {
                juce::Path path;
                path.startNewSubPath (mark.getStart());
                path.lineTo (mark.getEnd());
                g.setColour (colour);
                g.strokePath (path, juce::PathStrokeType (w, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            };
            stroke (width * 2.3f, juce::Colours::black.withAlpha (0.8f));
            stroke (width * 1.5f, art.accent.darker (0.6f));
            stroke (width, art.accent);
            stroke (width * 0.4f, art.accent.brighter (0.7f));
        }

        // Ticks over the knob's sweep, centred on twelve o'clock; every fifth one long and lit.
        void sweepTicks (juce::Graphics& g, Point centre, float inner, float outer, int count, float width, const ThemeArt& art)
        {
            const auto sweep = sweepDegrees / 180.0f * pi;
            for (int i = 0; i < count; ++i)
            {
                const auto angle = -sweep * 0.5f + sweep * (float) i / (float) (count - 1);
                const bool major = i % 5 == 0;
                const auto from = major ? inner : inner + (outer - inner) * 0.4f;
                const juce::Line<float> tick { onCircle (centre, from, angle), onCircle (centre, outer, angle) };
                // Each tick is cut into the face: a shadow line under a lit one.
                g.setColour (juce::Colours::black.withAlpha (0.6f));
                g.drawLine (tick.withShortenedStart (-0.5f).withShortenedEnd (-0.5f), (major ? width * 1.5f : width) + 1.2f);
                g.setColour (major ? art.accent : art.second.withAlpha (0.9f));
                g.drawLine (tick, major ? width * 1.5f : width);
            }
        }
    }

    void knobBlock (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        const auto side = juce::jmin (r.getWidth(), r.getHeight());
        knobBody (g, r.getCentre(), side * 0.43f, art);
    }

    void knobPointer (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        const auto side = juce::jmin (r.getWidth(), r.getHeight());
        // In this image's own units: the block's skirt is 0.43 / 0.78 of the side.
        const auto skirt = side * 0.43f / turningShare;
        turningParts (g, r.getCentre(), skirt * capShare, side * 0.495f, side * 0.07f, art);
    }

    void dryWetBackground (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        const auto size = juce::jmin (r.getWidth(), r.getHeight());
        const auto centre = r.getCentre();

        // The dial plate, set into the panel.
        const auto plate = size * 0.485f;
        const auto plateShape = disc (centre, plate);
        dropShadow (g, plateShape, size * 0.03f, { 0.0f, size * 0.012f }, 0.5f);
        g.setGradientFill (vertical ({ centre.x, centre.y - plate, 1.0f, 2.0f * plate }, art.deep.darker (0.5f), art.surface));
        g.fillPath (plateShape);
        grain (g, plateShape, art.grain, 19);
        innerShadow (g, plateShape, size * 0.05f, { 0.0f, size * 0.02f }, 0.8f);
        g.setGradientFill (vertical ({ centre.x, centre.y - plate, 1.0f, 2.0f * plate }, juce::Colours::black.withAlpha (0.6f), art.light.withAlpha (0.16f)));
        g.drawEllipse (centre.x - plate + 0.5f, centre.y - plate + 0.5f, 2.0f * plate - 1.0f, 2.0f * plate - 1.0f, 1.0f);

        // A faint lit rail along the sweep, then the scale.
        const auto sweep = sweepDegrees / 180.0f * pi;
        juce::Path rail;
        rail.addCentredArc (centre.x, centre.y, size * 0.415f, size * 0.415f, 0.0f, -sweep * 0.5f, sweep * 0.5f, true);
        g.setColour (art.accent.withAlpha (0.16f));
        g.strokePath (rail, juce::PathStrokeType (size * 0.03f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (art.accent.withAlpha (0.45f));
        g.strokePath (rail, juce::PathStrokeType (juce::jmax (1.0f, size * 0.009f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        sweepTicks (g, centre, size * 0.30f, size * 0.385f, 21, juce::jmax (1.3f, size * 0.013f), art);

        // "DRY" and "WET" beside the two end stops.
        auto font = art.words.withHeight (size * 0.1f);
        font.setExtraKerningFactor (0.08f);
        for (const bool wet : { false, true })
        {
            const auto end = onCircle (centre, size * 0.37f, (wet ? 0.5f : -0.5f) * sweep);
            const Rect area { wet ? end.x - size * 0.07f : end.x - size * 0.21f, end.y + size * 0.035f, size * 0.28f, size * 0.11f };
            g.setColour (art.second.withAlpha (0.95f));
            g.fillPath (textPath (wet ? "WET" : "DRY", font, area, juce::Justification::centred));
        }

        knobBody (g, centre, size * 0.3f / 0.7f * 0.49f, art);
    }

    void dryWetKnob (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        const auto side = juce::jmin (r.getWidth(), r.getHeight());
        turningParts (g, r.getCentre(), side * 0.49f * capShare, side * 0.485f, side * 0.07f, art);
    }

    void gainThumb (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        const auto body = r.reduced (1.5f, 2.0f).translated (0.0f, -0.5f);
        const auto corner = body.getHeight() * 0.2f;
        plate (g, body, corner, art.knobFace.interpolatedWith (art.knobSkirt, 0.35f), art, 1.2f);

        // Grip ridges above and below the index line.
        for (const auto t : { 0.22f, 0.36f, 0.64f, 0.78f })
        {
            const auto y = body.getY() + body.getHeight() * t;
            g.setColour (juce::Colours::black.withAlpha (0.45f));
            g.fillRect (body.getX() + body.getWidth() * 0.14f, y, body.getWidth() * 0.72f, 1.0f);
            g.setColour (art.light.withAlpha (0.14f));
            g.fillRect (body.getX() + body.getWidth() * 0.14f, y + 1.0f, body.getWidth() * 0.72f, 0.8f);
        }

        const auto mark = body.withSizeKeepingCentre (body.getWidth() * 0.86f, juce::jmax (2.0f, body.getHeight() * 0.11f));
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillRoundedRectangle (mark.expanded (0.8f), mark.getHeight() * 0.5f);
        g.setColour (art.accent);
        g.fillRoundedRectangle (mark, mark.getHeight() * 0.5f);
    }

    void reverbThumb (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        const auto body = r.reduced (1.0f, 1.0f);
        plate (g, body, juce::jmin (body.getWidth(), body.getHeight()) * 0.3f, art.knobFace.interpolatedWith (art.knobSkirt, 0.35f), art, 0.6f);
        const auto mark = body.withSizeKeepingCentre (juce::jmax (1.6f, body.getWidth() * 0.2f), body.getHeight() * 0.6f);
        g.setColour (art.accent);
        g.fillRoundedRectangle (mark, mark.getWidth() * 0.5f);
    }
}
