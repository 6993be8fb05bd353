#include "StageArt.h"

#include <array>

#include "Materials.h"
#include "PanelArt.h"

namespace StageArt
{
    namespace
    {
        using namespace Materials;
        constexpr float pi = juce::MathConstants<float>::pi;

        // The stage's geometry lives in the stage's frame (fractions of its width and height): the
        // vanishing point, the back line between its two corners, and the front line. Each layer
        // maps that frame into its own, because the back layer is drawn into an inset box and the
        // front one slightly larger than the stage.
        constexpr float vanishingU = 0.5f, vanishingV = 0.465f;
        constexpr float backLineV = 0.6391f, frontLineV = 0.976f;
        constexpr float backLeftU = 0.1575f, backRightU = 0.8425f;
        constexpr float personWidthU = 0.04f;

        // The inset box of the back layer, as fractions of the stage.
        constexpr float backInsetU = 0.01f, backInsetV = 0.0225f, backWidthU = 0.98f, backHeightV = 0.955f;

        struct StageFrame
        {
            float originX, originY, scaleX, scaleY; // image pixel = (stage fraction - origin) * scale

            Point map (float u, float v) const { return { (u - originX) * scaleX, (v - originY) * scaleY }; }
            float width (float du) const { return du * scaleX; }

            static StageFrame forBack (Rect image)
            {
                return { backInsetU, backInsetV, image.getWidth() / backWidthU, image.getHeight() / backHeightV };
            }

            static StageFrame forFront (Rect image)
            {
                return { 0.0f, 0.0f, image.getWidth() / 1.001f, image.getHeight() / 1.003f };
            }
        };

        // Where the floor's left or right edge line is at height v, in stage fractions.
        float edgeU (float cornerU, float v)
        {
            return vanishingU + (cornerU - vanishingU) * (v - vanishingV) / (backLineV - vanishingV);
        }

        // Seven places where the persons like to stand: an open arc across the middle of the floor.
        struct Place
        {
            float u, v, scale; // centre at the feet, in stage fractions; size relative to the back line
        };

        Place placeFor (float pan, float distance)
        {
            const auto v = backLineV + distance * (frontLineV - backLineV);
            const auto k = (v - vanishingV) / (backLineV - vanishingV);
            const auto centreAtBack = backLeftU + pan * (1.0f - 2.0f * backLeftU - personWidthU) + personWidthU * 0.5f;
            return { vanishingU + (centreAtBack - vanishingU) * k, v, k };
        }

        std::array<Place, 7> places()
        {
            std::array<Place, 7> result;
            for (int i = 0; i < 7; ++i)
            {
                const auto t = (float) i / 6.0f;
                result[(size_t) i] = placeFor (0.06f + 0.88f * t, 0.2f + 0.35f * (2.0f * t - 1.0f) * (2.0f * t - 1.0f));
            }
            return result;
        }

        // Spots hang above every second place and the middle.
        const int spotPlaces[] = { 0, 2, 3, 4, 6 };

        juce::Path floorShape (const StageFrame& frame, float frontV)
        {
            juce::Path floor;
            floor.startNewSubPath (frame.map (backLeftU, backLineV));
            floor.lineTo (frame.map (backRightU, backLineV));
            floor.lineTo (frame.map (edgeU (backRightU, frontV), frontV));
            floor.lineTo (frame.map (edgeU (backLeftU, frontV), frontV));
            floor.closeSubPath();
            return floor;
        }

        //==========================================================================================
        void acousticPanels (juce::Graphics& g, Rect wall, const ThemeArt& art)
        {
            constexpr int columns = 11, rows = 2;
            const auto gap = 5.0f;
            const auto panelWidth = (wall.getWidth() - gap * (float) (columns + 1)) / (float) columns;
            const auto panelHeight = (wall.getHeight() - gap * (float) (rows + 1)) / (float) rows;
            for (int row = 0; row < rows; ++row)
                for (int column = 0; column < columns; ++column)
                {
                    const Rect panel { wall.getX() + gap + (float) column * (panelWidth + gap), wall.getY() + gap + (float) row * (panelHeight + gap),
                                       panelWidth, panelHeight };
                    juce::Path shape;
                    shape.addRoundedRectangle (panel, 3.0f);
                    dropShadow (g, shape, 4.0f, { 0.0f, 3.0f }, 0.6f);
                    const auto tone = art.surface.brighter ((column + row) % 2 == 0 ? 0.05f : 0.0f);
                    g.setGradientFill (vertical (panel, lit (tone, art, 0.05f), tone.darker (0.3f)));
                    g.fillPath (shape);
                    grain (g, shape, art.grain * 1.4f, 61 + column);
                    g.setColour (art.light.withAlpha (0.07f));
                    g.drawLine (panel.getX() + 2.0f, panel.getY() + 0.5f, panel.getRight() - 2.0f, panel.getY() + 0.5f, 1.0f);
                }
        }

        void slats (juce::Graphics& g, Rect wall, const ThemeArt& art)
        {
            const auto pitch = 15.0f, width = 11.0f;
            int index = 0;
            for (float x = wall.getX() + 2.0f; x < wall.getRight(); x += pitch, ++index)
            {
                const Rect slat { x, wall.getY(), width, wall.getHeight() };
                // Each slat's own grain and tone, within a narrow range.
                const auto tone = art.surface.brighter (0.04f * (float) ((index * 7) % 5) / 4.0f);
                juce::ColourGradient face (lit (tone, art, 0.08f).brighter (0.15f), slat.getX(), 0.0f, tone.darker (0.45f), slat.getRight(), 0.0f, false);
                g.setGradientFill (face);
                g.fillRect (slat);
                juce::Path shape;
                shape.addRectangle (slat);
                grain (g, shape, art.grain * 1.5f, 71 + index % 9);
                g.setColour (juce::Colours::black.withAlpha (0.55f));
                g.fillRect (slat.getRight(), wall.getY(), pitch - width, wall.getHeight());
            }
        }

        void curtain (juce::Graphics& g, Rect wall, const ThemeArt& art)
        {
            // Folds: the light rises and falls across the cloth.
            const auto period = 46.0f;
            for (float x = wall.getX(); x < wall.getRight(); x += 1.0f)
            {
                const auto phase = (x - wall.getX()) / period * 2.0f * pi;
                const auto fold = std::pow (0.5f + 0.5f * std::sin (phase + 0.8f * std::sin (phase * 0.31f)), 1.6f);
                const auto tone = art.raised.interpolatedWith (art.accent, 0.08f).darker (1.4f - 1.3f * fold);
                g.setGradientFill (vertical (wall, lit (tone, art, 0.06f).brighter (0.1f), tone.darker (0.4f)));
                g.fillRect (x, wall.getY(), 1.0f, wall.getHeight());
            }
            juce::Path shape;
            shape.addRectangle (wall);
            grain (g, shape, art.grain * 1.6f, 81);
        }

        void backWall (juce::Graphics& g, const StageFrame& frame, Rect image, const ThemeArt& art)
        {
            const auto backLineY = frame.map (0.0f, backLineV).y;
            const Rect wall { image.getX(), image.getY(), image.getWidth(), backLineY };

            switch (art.wall)
            {
                case ThemeArt::Wall::acousticPanels: acousticPanels (g, wall, art); break;
                case ThemeArt::Wall::slats: slats (g, wall, art); break;
                case ThemeArt::Wall::curtain: curtain (g, wall, art); break;
            }

            // The wall fades into the dark above; washers throw scallops of light onto it.
            g.setGradientFill (vertical (wall, juce::Colours::black.withAlpha (0.62f), juce::Colours::black.withAlpha (0.08f)));
            g.fillRect (wall);
            for (const auto index : spotPlaces)
            {
                const auto x = frame.map (places()[(size_t) index].u, 0.0f).x;
                glow (g, { x, wall.getY() + wall.getHeight() * 0.18f }, 60.0f, wall.getHeight() * 0.75f, art.light.withAlpha (0.2f));
            }

            // Light along the foot of the wall, as from a row of lamps hidden behind the floor's edge.
            glow (g, { frame.map (vanishingU, 0.0f).x, backLineY }, image.getWidth() * 0.48f, 70.0f,
                  art.light.interpolatedWith (art.accent, 0.35f).withAlpha (0.32f));
        }

        void floor (juce::Graphics& g, const StageFrame& frame, Rect image, const ThemeArt& art)
        {
            const auto backLineY = frame.map (0.0f, backLineV).y;
            const auto bottomV = (image.getBottom() / frame.scaleY) + frame.originY + 0.02f;
            const auto shape = floorShape (frame, bottomV);

            // The wings beside the floor's back corners.
            g.setColour (art.deep.darker (0.5f));
            g.fillRect (image.withTop (backLineY));

            const Rect floorBox { image.getX(), backLineY, image.getWidth(), image.getBottom() - backLineY };
            // A dark, polished floor: lighter far away where it mirrors the lit wall.
            const auto boards = art.surface.darker (0.25f);
            g.setGradientFill (vertical (floorBox, lit (boards, art, 0.1f).brighter (0.3f), boards.darker (0.7f)));
            g.fillPath (shape);

            g.saveState();
            g.reduceClipRegion (shape);
            grain (g, shape, art.grain, 91);

            // Boards running towards the vanishing point, every second one a shade lighter.
            constexpr int boardCount = 24;
            for (int i = 0; i < boardCount; ++i)
            {
                const auto u0 = backLeftU + (backRightU - backLeftU) * (float) i / (float) boardCount;
                const auto u1 = backLeftU + (backRightU - backLeftU) * (float) (i + 1) / (float) boardCount;
                const auto far0 = frame.map (u0, backLineV), far1 = frame.map (u1, backLineV);
                const auto near0 = frame.map (vanishingU + (u0 - vanishingU) * (bottomV - vanishingV) / (backLineV - vanishingV), bottomV);
                const auto near1 = frame.map (vanishingU + (u1 - vanishingU) * (bottomV - vanishingV) / (backLineV - vanishingV), bottomV);
                if (i % 2 == 0)
                {
                    juce::Path board;
                    board.startNewSubPath (far0);
                    board.lineTo (far1);
                    board.lineTo (near1);
                    board.lineTo (near0);
                    board.closeSubPath();
                    g.setColour (art.light.withAlpha (0.025f));
                    g.fillPath (board);
                }
                g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.25f), far0.x, far0.y,
                                                         juce::Colours::black.withAlpha (0.5f), near0.x, near0.y, false));
                g.drawLine ({ far0, near0 }, 1.0f);
            }

            // The polished floor mirrors the wall's light: streaks under each scallop, the glow
            // along the foot of the wall.
            glow (g, { frame.map (vanishingU, 0.0f).x, backLineY + 4.0f }, image.getWidth() * 0.42f, 46.0f,
                  art.light.interpolatedWith (art.accent, 0.35f).withAlpha (0.22f));
            for (const auto index : spotPlaces)
            {
                const auto x = frame.map (places()[(size_t) index].u, 0.0f).x;
                glow (g, { x, backLineY + 30.0f }, 26.0f, 70.0f, art.light.withAlpha (0.07f));
            }

            // Pools of light where the persons stand.
            for (const auto& place : places())
            {
                const auto at = frame.map (place.u, place.v);
                const auto radius = frame.width (personWidthU) * place.scale * 1.5f;
                glow (g, at, radius * 1.6f, radius * 0.42f, art.light.interpolatedWith (art.accent, 0.25f).withAlpha (0.16f));
                glow (g, at, radius, radius * 0.26f, art.light.withAlpha (0.26f));
            }
            g.restoreState();

            // The floor's back edge catches the light.
            const auto backLeft = frame.map (backLeftU, backLineV), backRight = frame.map (backRightU, backLineV);
            juce::ColourGradient edge (art.accent.withAlpha (0.0f), backLeft.x, 0.0f, art.accent.withAlpha (0.0f), backRight.x, 0.0f, false);
            edge.addColour (0.5, art.accent.withAlpha (0.55f));
            edge.addColour (0.15, art.accent.withAlpha (0.3f));
            edge.addColour (0.85, art.accent.withAlpha (0.3f));
            g.setGradientFill (edge);
            g.fillRect (backLeft.x, backLeft.y - 0.5f, backRight.x - backLeft.x, 1.2f);
        }

        // Beams from spots above the picture down to the pools; they fade as they fall.
        void beams (juce::Graphics& g, const StageFrame& frame, Rect image, const ThemeArt& art, float strength)
        {
            for (const auto index : spotPlaces)
            {
                const auto place = places()[(size_t) index];
                const auto foot = frame.map (place.u, place.v);
                // Each lamp hangs above its pool, a little towards the middle.
                const auto top = Point { foot.x + (frame.map (vanishingU, 0.0f).x - foot.x) * 0.2f, image.getY() - 30.0f };
                const auto spread = frame.width (personWidthU) * place.scale * 1.3f;
                for (const auto& [widthScale, alpha] : { std::pair { 1.0f, 1.0f }, { 0.6f, 1.2f }, { 1.5f, 0.5f } })
                {
                    juce::Path beam;
                    beam.startNewSubPath (top.x - 5.0f * widthScale, top.y);
                    beam.lineTo (top.x + 5.0f * widthScale, top.y);
                    beam.lineTo (foot.x + spread * widthScale, foot.y);
                    beam.lineTo (foot.x - spread * widthScale, foot.y);
                    beam.closeSubPath();
                    juce::ColourGradient fall (art.light.withAlpha (0.04f * strength * alpha), 0.0f, top.y,
                                               art.light.withAlpha (0.0f), 0.0f, foot.y, false);
                    fall.addColour (0.4, art.light.withAlpha (0.016f * strength * alpha));
                    g.setGradientFill (fall);
                    g.fillPath (beam);
                }
            }
        }

        void backContent (juce::Graphics& g, Rect image, const ThemeArt& art)
        {
            const auto frame = StageFrame::forBack (image);
            backWall (g, frame, image, art);
            floor (g, frame, image, art);
            beams (g, frame, image, art, 1.0f);
        }

        void frontContent (juce::Graphics& g, Rect image, const ThemeArt& art)
        {
            const auto frame = StageFrame::forFront (image);

            // A breath of haze in the beams, over the persons.
            beams (g, frame, image, art, 0.55f);

            // The front edge of the stage: a lit lip fading towards both ends, the apron below it.
            const auto frontY = frame.map (0.5f, frontLineV).y;
            g.setGradientFill (vertical ({ 0.0f, frontY, 1.0f, image.getBottom() - frontY }, juce::Colours::black.withAlpha (0.25f),
                                         juce::Colours::black.withAlpha (0.4f)));
            g.fillRect (image.withTop (frontY));
            glow (g, { image.getCentreX(), frontY }, image.getWidth() * 0.45f, 9.0f, art.accent.withAlpha (0.22f));
            juce::ColourGradient lip (art.accent.withAlpha (0.0f), image.getX(), 0.0f, art.accent.withAlpha (0.0f), image.getRight(), 0.0f, false);
            lip.addColour (0.5, art.accent.brighter (0.4f).withAlpha (0.9f));
            lip.addColour (0.2, art.accent.withAlpha (0.4f));
            lip.addColour (0.8, art.accent.withAlpha (0.4f));
            g.setGradientFill (lip);
            g.fillRect (image.getX(), frontY - 0.8f, image.getWidth(), 1.6f);
        }

        // Draws a layer's content on its own and lays it down with its edges faded out.
        void drawFaded (juce::Graphics& g, Rect r, const ThemeArt& art, void (*content) (juce::Graphics&, Rect, const ThemeArt&),
                        juce::BorderSize<float> fade)
        {
            juce::Image layer (juce::Image::ARGB, juce::roundToInt (r.getWidth()), juce::roundToInt (r.getHeight()), true);
            {
                juce::Graphics lg (layer);
                content (lg, layer.getBounds().toFloat(), art);
            }
            fadeEdges (layer, fade.getLeft(), fade.getTop(), fade.getRight(), fade.getBottom());
            g.setOpacity (1.0f);
            g.drawImageAt (layer, juce::roundToInt (r.getX()), juce::roundToInt (r.getY()));
        }
    }

    juce::Rectangle<int> stageBoundsInWindow()
    {
        // The main panel's layout at 1288 x 719: 82 % of the width, aspect 1091 : 460.
        const auto width = PanelArt::windowWidth * 0.82f;
        const auto height = width * 460.0f / 1091.0f;
        return { (int) ((PanelArt::windowWidth - width) * 0.5f), (int) (PanelArt::windowHeight * 0.16f), (int) width, (int) height };
    }

    void stageBack (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        // Underneath: the main background exactly as it lies at this place in the window, so the
        // faded borders meet it without a seam.
        const auto stage = stageBoundsInWindow().toFloat();
        const Rect inWindow { stage.getX() + backInsetU * stage.getWidth(), stage.getY() + backInsetV * stage.getHeight(),
                              backWidthU * stage.getWidth(), backHeightV * stage.getHeight() };
        g.saveState();
        g.addTransform (juce::AffineTransform::translation (-inWindow.getX(), -inWindow.getY())
                            .scaled (r.getWidth() / inWindow.getWidth(), r.getHeight() / inWindow.getHeight())
                            .translated (r.getX(), r.getY()));
        PanelArt::mainBackground (g, { 0.0f, 0.0f, PanelArt::windowWidth, PanelArt::windowHeight }, art);
        g.restoreState();

        drawFaded (g, r, art, backContent, { 80.0f, 60.0f, 80.0f, 14.0f });
    }

    void stageFront (juce::Graphics& g, Rect r, const ThemeArt& art)
    {
        drawFaded (g, r, art, frontContent, { 70.0f, 40.0f, 70.0f, 14.0f });
    }
}
