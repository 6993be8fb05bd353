/*
 * Tests an arc component bound to the detune parameter by rendering it into an 86-pixel square
 * snapshot and reading pixels. litAt samples one pixel on the ring's middle line at a given angle
 * clockwise from the 223-degree start, and litPixels counts every pixel with any alpha. Each test
 * sets the parameter first and then takes a fresh snapshot, so the picture always reflects the
 * value set just before. The tests cover how far the arc reaches, the dot drawn for small values,
 * how the edge colour is derived, and the repaint after a host change.
 */
#include "ControlFixture.h"

#include "editor/widgets/RoundedPathPaint.h"
#include "tests/support/RepaintCounter.h"

namespace
{
    constexpr float degrees = juce::MathConstants<float>::pi / 180.0f;
    // Angles are measured clockwise from straight up, matching the sin and minus-cos maths in
    // litAt.
    constexpr float startDegrees = 223.0f;
    // The sweep for a value of 1, used to turn 0.2 rad of arc into a normalised value.
    constexpr float fullArcDegrees = 285.5f;
    constexpr int side = 86;

    class RoundedPathPaintTest : public ControlFixture
    {
    protected:
        RoundedPathPaintTest() { arc.setSize (side, side); }

        // Whether the ring is painted at an angle past its start, on its middle line.
        bool litAt (const juce::Image& image, float degreesPastStart) const
        {
            // Radius of the ring's middle line: the outer radius less half the thickness, both
            // scaled from the side.
            const auto r = (float) side * arc.radiusRatio - (float) side * arc.thicknessRatio * 0.5f;
            const auto angle = (startDegrees + degreesPastStart) * degrees;
            // x uses sin and y uses minus cos because screen y grows downwards, so 0 degrees is at
            // 12 o'clock. For example, 90 degrees gives (43 + r, 43).
            const auto x = juce::roundToInt ((float) side / 2.0f + r * std::sin (angle));
            const auto y = juce::roundToInt ((float) side / 2.0f - r * std::cos (angle));
            // Above half alpha, so a faint anti-aliased fringe near the arc's end does not count
            // as lit.
            return image.getPixelAt (x, y).getAlpha() > 128;
        }

        // Any alpha above 0 counts, so the value 0 check fails on even one faint pixel.
        static int litPixels (const juce::Image& image)
        {
            int lit = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    lit += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
            return lit;
        }

        // Declared before arc, so it is initialised before arc is constructed from it.
        juce::RangedAudioParameter* detune = parameter (0, Offset::detune);
        RoundedPathPaint arc { detune };
    };
}

TEST_F (RoundedPathPaintTest, TheArcRunsClockwiseFromItsStartAsFarAsTheValue)
{
    // The body stops 0.2 rad (11.46 degrees) short of the value's angle and the end cap adds a little.
    struct Case
    {
        float value;
        float probe; // degrees past the start
        bool lit;
    };
    // At value 1 the arc reaches 285.5 degrees and the body stops near 274, so 270 is lit and 290
    // is not. At 0.5 the arc reaches 142.75 and the body about 131, so 125 is lit and 150 is not.
    // At 0.25 the arc reaches about 71.4. A probe at -15 lies before the start.
    const Case cases[] = {
        { 1.0f, 5.0f, true },  { 1.0f, 140.0f, true }, { 1.0f, 270.0f, true }, { 1.0f, 290.0f, false }, { 1.0f, -15.0f, false },
        { 0.5f, 5.0f, true },  { 0.5f, 125.0f, true }, { 0.5f, 150.0f, false }, { 0.25f, 45.0f, true }, { 0.25f, 80.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("value " + std::to_string (c.value) + " at " + std::to_string (c.probe) + " degrees");
        setNormalised (detune, c.value);
        EXPECT_EQ (litAt (arc.createComponentSnapshot (arc.getLocalBounds()), c.probe), c.lit);
    }
}

TEST_F (RoundedPathPaintTest, SmallValuesDrawADotThatGrowsToHalfTheThickness)
{
    // The dot's radius is 2.5 × value × thickness in radians of arc; it peaks at 0.2 rad of arc.
    const auto largestDot = 0.2f / (fullArcDegrees * degrees);

    // largestDot is 0.2 / (285.5 × π/180), about 0.0401.
    setNormalised (detune, 0.0f);
    EXPECT_EQ (litPixels (arc.createComponentSnapshot (arc.getLocalBounds())), 0) << "value 0 shows nothing";

    setNormalised (detune, largestDot * 0.5f);
    const auto half = litPixels (arc.createComponentSnapshot (arc.getLocalBounds()));
    setNormalised (detune, largestDot);
    const auto full = litPixels (arc.createComponentSnapshot (arc.getLocalBounds()));

    const auto thickness = (float) side * arc.thicknessRatio;
    EXPECT_GT (half, 0);
    EXPECT_GT (full, half);
    // A disc of radius t/2 covers about 0.785 t², so 2 t² leaves room for edge pixels but rules
    // out a long arc.
    EXPECT_LT ((float) full, 2.0f * thickness * thickness) << "about a disc of radius thickness / 2";
}

TEST_F (RoundedPathPaintTest, TheEdgeToneIsTheMiddleToneDarkenedPerChannel)
{
    // Setting the one colour yields both tones.
    arc.setColour (juce::Colour (0x80d95226));
    EXPECT_EQ (arc.getColour1().getARGB(), 0x80d95226u);
    // R, G, B times 20/27, truncated; alpha kept.
    EXPECT_EQ (arc.getColour2().getARGB(), juce::Colour ((juce::uint8) (0xd9 * 20 / 27), (juce::uint8) (0x52 * 20 / 27),
                                                         (juce::uint8) (0x26 * 20 / 27), (juce::uint8) 0x80).getARGB());
}

TEST_F (RoundedPathPaintTest, AChangeFromTheHostRepaintsTheArc)
{
    setNormalised (detune, 0.2f);
    // Attached after the first change, so only the change below is counted.
    RepaintCounter repaints (arc);

    setNormalised (detune, 0.9f);
    // Exactly one repaint for one host change.
    EXPECT_EQ (repaints.get(), 1);
}
