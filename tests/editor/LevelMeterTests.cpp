/*
 * Exercises the level meter's bands and the meter that holds two of them beside a scale. The
 * MeterBandTest fixture gives a band two atomics as its RMS and peak sources and runs its timer by
 * hand with poll(). It reads the drawn bars from the alpha of column 3, the middle of the 6-pixel
 * band, in a snapshot. Each poll takes the sources into held levels, and painting only shows those
 * held levels, so every test sets levels, polls, then paints. The LevelMeterTest fixture builds a
 * whole meter on the processor's input level arrays and the fixture's theme manager.
 */
#include "ControlFixture.h"

#include "editor/widgets/LevelMeter.h"
#include "tests/support/RepaintCounter.h"

namespace
{
    using Bounds = juce::Rectangle<int>;
    // Non-finite levels, fed both to the decibel conversion and to the band's poll, where they
    // must behave differently.
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();

    // A band of 6 x 370 pixels: level L dB sits at 5 × (13 - L) pixels from the top.
    class MeterBandTest : public ControlFixture
    {
    protected:
        // Sets up the shared band for each test; tests that need several independent bands build
        // fresh ones with the same calls, so the row numbers in the class comment hold for those
        // too.
        MeterBandTest()
        {
            // The band reads rms and peak through these pointers at every poll, so both must
            // outlive it; they are declared before the band and so destroyed after it.
            band.configure (&rms, &peak, -74.0f, 40.0f, 20.0f);
            band.setColours (juce::Colours::white, juce::Colours::white, juce::Colours::red, juce::Colours::blue);
            band.setBackground (nullptr); // so that only the bars show
            band.setSize (6, 370);
        }

        // Only writes the sources: neither the held levels nor the picture change until the next
        // poll.
        void setLevels (float rmsLevel, float peakLevel)
        {
            rms.store (rmsLevel);
            peak.store (peakLevel);
        }

        // Painting does not poll, so the image shows the held levels of the last poll.
        juce::Image paintBand() { return band.createComponentSnapshot (band.getLocalBounds()); }

        // The band's timer, run by hand: one call is one poll of the engine's levels.
        void poll (int times = 1)
        {
            for (int i = 0; i < times; ++i)
                band.timerCallback();
        }

        // With the background removed, this is 0 where nothing is drawn and 255 under the solid
        // bar.
        static int alphaAt (const juce::Image& image, int y) { return image.getPixelAt (3, y).getAlpha(); }

        std::atomic<float> rms { 0.0f }, peak { 0.0f };
        MeterBand band;
    };

    // Tests read this row's colour to learn whether the band is warning.
    constexpr int markerRow = 66; // 0 dB at 65, the marker 0.008 × 370 = 2.96 pixels high
}

TEST_F (MeterBandTest, DecibelsRunFromSilenceToAHundredWhateverTheInput)
{
    // Expected values follow 20 × log10 (level) clamped to -100…+100: 0.1 gives -20 and 10 gives
    // +20, while 1e-6 (-120) and 1e10 (+200) hit the limits; zero, negatives, NaN and -infinity
    // give -100, +infinity gives +100.
    const std::pair<float, float> cases[] = {
        { 0.0f, -100.0f }, { -0.5f, -100.0f }, { 1.0e-6f, -100.0f }, { 1.0f, 0.0f }, { 0.1f, -20.0f },
        { 10.0f, 20.0f }, { 1.0e10f, 100.0f }, { infinity, 100.0f }, { -infinity, -100.0f }, { notANumber, -100.0f },
    };
    for (const auto& [level, decibels] : cases)
        EXPECT_NEAR (MeterBand::levelToDecibels (level), decibels, 1.0e-4f) << level;
}

TEST_F (MeterBandTest, TheBarsStandWhereTheLevelsSay)
{
    struct Case
    {
        const char* name;
        float rmsLevel, peakLevel;
        int emptyRow, filledRow; // -1: none to check
        bool warning;
    };
    // Rows follow 5 × (13 - L): 1.0 is 0 dB with its top at 65, so row 60 is clear and 75 filled;
    // 0.1 is -20 dB at 165; 10.0 is +20 dB, past the top, and the bar stops 1.5 % of 370 ≈ 5.5
    // pixels down, so row 3 stays clear and row 7 filled. Row 369, the bottom one, is empty in
    // silence.
    const Case cases[] = {
        { "silence: no bar, the peak bar below the band", 0.0f, 0.0f, 369, -1, false },
        { "0 dBFS: the bar's top at the marker", 1.0f, 1.0f, 60, 75, true },
        { "-20 dB: the bar's top at 165", 0.1f, 0.1f, 160, 170, false },
        { "above +13 dB: never the top 1.5 %", 10.0f, 10.0f, 3, 7, true },
        { "no number: silence", notANumber, notANumber, 369, -1, false },
        { "infinite: silence, not a bar held full for good", infinity, infinity, 369, -1, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new band per case, because a reused one would carry the previous case's held levels,
        // which only fall by a factor per poll, and its clip hold.
        MeterBand fresh;
        fresh.configure (&rms, &peak, -74.0f, 40.0f, 20.0f);
        fresh.setColours (juce::Colours::white, juce::Colours::white, juce::Colours::red, juce::Colours::blue);
        fresh.setBackground (nullptr);
        fresh.setSize (6, 370);
        setLevels (c.rmsLevel, c.peakLevel);
        // One poll is enough: a level above the held one replaces it at once.
        fresh.timerCallback();

        const auto image = fresh.createComponentSnapshot (fresh.getLocalBounds());
        EXPECT_EQ (alphaAt (image, c.emptyRow), 0);
        if (c.filledRow >= 0)
        {
            EXPECT_EQ (alphaAt (image, c.filledRow), 255);
        }
        else
        {
            // No bar: nothing at all below the marker.
            for (int y = markerRow + 2; y < 370; ++y)
                ASSERT_EQ (alphaAt (image, y), 0) << "row " << y;
        }

        // The marker takes one of the last two colours given to setColours, red or blue; comparing
        // the channels tells which, and only the 0 dB and louder cases expect red.
        const auto marker = image.getPixelAt (3, markerRow);
        EXPECT_EQ (marker.getRed() > marker.getBlue(), c.warning) << "the marker warns at or above 0 dB";
    }
}

TEST_F (MeterBandTest, ThePeakBarReachesFromThePeakDownAsFarAsTheBarsTopLies)
{
    setLevels (0.01f, 0.1f); // RMS -40 dB: top at 265; peak -20 dB at 165, drawn 265 high
    poll();
    const auto image = paintBand();
    EXPECT_EQ (alphaAt (image, 160), 0);
    // 0x4c is about 30 % of 255. The peak bar fills from the peak's row at 165 down to the solid
    // bar's top at 265, so row 200 lies in it and row 300 under the solid bar.
    EXPECT_EQ (alphaAt (image, 200), 0x4c) << "the translucent peak bar";
    EXPECT_EQ (alphaAt (image, 300), 255) << "the solid bar";
}

TEST_F (MeterBandTest, HeldLevelsFallByAFixedFactorAtEveryPoll)
{
    setLevels (0.8f, 0.9f);
    poll();
    setLevels (0.0f, 0.0f);

    // With silent sources each poll multiplies the held RMS by 0.975 and the held peak by 0.95;
    // after five polls 0.8 has become about 0.705 and 0.9 about 0.696.
    auto expectedRms = 0.8f, expectedPeak = 0.9f;
    for (int polls = 1; polls <= 5; ++polls)
    {
        poll();
        expectedRms *= 0.975f;
        expectedPeak *= 0.95f;
        EXPECT_NEAR (band.getHeldRms(), expectedRms, 1.0e-6f) << polls;
        EXPECT_NEAR (band.getHeldPeak(), expectedPeak, 1.0e-6f) << polls;
    }

    paintBand();
    EXPECT_NEAR (band.getHeldRms(), expectedRms, 1.0e-6f) << "a paint only shows the levels";

    setLevels (0.9f, 0.2f); // a level above the held one takes over at once
    poll();
    EXPECT_FLOAT_EQ (band.getHeldRms(), 0.9f);
    // The new peak 0.2 is below the held 0.696, so the peak keeps falling: 0.696 × 0.95 ≈ 0.661.
    EXPECT_NEAR (band.getHeldPeak(), expectedPeak * 0.95f, 1.0e-6f);
}

TEST_F (MeterBandTest, ALevelThatIsNoNumberCountsAsSilenceBeforeTheHold)
{
    // A sample above about 1.8e19 overflows its square: the engine's RMS becomes infinite.
    for (const float bad : { infinity, -infinity, notANumber })
    {
        SCOPED_TRACE (bad);
        // Each pass first lifts the held levels to 0.5, above whatever the previous pass left
        // after its thousand silent polls.
        setLevels (0.5f, 0.5f);
        poll();
        setLevels (bad, bad);
        poll();
        // Taken at face value, infinity would become the held level and, since infinity × 0.975 is
        // still infinity, hold the bar full for good; read as zero, the held 0.5 falls to 0.4875
        // instead.
        EXPECT_FLOAT_EQ (band.getHeldRms(), 0.5f * 0.975f) << "the held level falls as in silence";
        EXPECT_FLOAT_EQ (band.getHeldPeak(), 0.5f * 0.95f);

        setLevels (0.0f, 0.0f);
        // 0.4875 × 0.975^1000 is far below 1e-6, and 1000 polls is well past the 122-poll clip
        // hold, so neither the bar nor the warning may remain.
        poll (1000);
        EXPECT_LT (band.getHeldRms(), 1.0e-6f) << "the bar empties again";
        EXPECT_FALSE (band.isClipping());
    }
}

TEST_F (MeterBandTest, AFullScalePeakKeepsTheWarningForAboutASecond)
{
    setLevels (1.0f, 1.0f);
    poll();
    EXPECT_TRUE (band.isClipping());

    setLevels (0.01f, 0.01f); // the level drops at once
    // The hold counts polls, not time: after the drop, 121 polls still warn and the 122nd clears,
    // which at 8 ms a poll is 976 ms.
    poll (121);
    EXPECT_TRUE (band.isClipping()) << "still warning after 121 ticks";
    // The marker keeps the warning colour for the whole hold, not just the flag.
    const auto marker = paintBand().getPixelAt (3, markerRow);
    EXPECT_GT (marker.getRed(), marker.getBlue());

    poll();
    EXPECT_FALSE (band.isClipping()) << "cleared on the 122nd tick, about a second";

    // Every new full-scale peak starts the hold again.
    setLevels (0.01f, 1.5f);
    poll();
    setLevels (0.01f, 0.01f);
    poll (100);
    setLevels (0.01f, 1.5f);
    poll();
    setLevels (0.01f, 0.01f);
    // Only 100 polls have passed since the second peak, fewer than the hold's 122, though 201 have
    // passed since the first, so the warning shows the hold restarted.
    poll (100);
    EXPECT_TRUE (band.isClipping());
}

TEST_F (MeterBandTest, ABandRepaintsOnlyWhenABarTopOrTheMarkerChanged)
{
    struct Case
    {
        const char* name;
        float rmsBefore, peakBefore, rmsDuring, peakDuring; // levels before the second, and during it
        int minimum, maximum;                               // repaints over the second's 125 polls
    };
    // A bar repaints only when a held level moves its top to another pixel or the warning changes.
    // A rise repaints on the first poll only. Falling from 0.5 (-6 dB), the RMS loses about 0.22
    // dB and the peak about 0.45 dB a poll, 1.1 and 2.2 pixels, so most polls repaint, never more
    // than once each. In the clip case 0.999 keeps the bar on its pixel, and the one repaint is
    // the warning ending 122 polls in.
    const Case cases[] = {
        { "silence", 0.0f, 0.0f, 0.0f, 0.0f, 0, 0 },
        { "a steady level", 0.1f, 0.2f, 0.1f, 0.2f, 0, 0 },
        { "a level that rose once", 0.0f, 0.0f, 0.1f, 0.2f, 1, 1 },
        { "a level falling to silence: the bars sink pixel by pixel", 0.5f, 0.5f, 0.0f, 0.0f, 60, 125 },
        // A peak of 0.999 stands on the same pixel as full scale, and no longer warns.
        { "the clip's warning ends after its hold", 0.1f, 1.0f, 0.1f, 0.999f, 1, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MeterBand fresh;
        fresh.configure (&rms, &peak, -74.0f, 40.0f, 20.0f);
        fresh.setSize (6, 370);
        setLevels (c.rmsBefore, c.peakBefore);
        // 500 polls leave the held levels equal to the steady inputs and any clip hold restarted
        // by the latest peak, so only changes during the counted second add repaints.
        for (int i = 0; i < 500; ++i)
            fresh.timerCallback(); // settled

        const RepaintCounter repaints (fresh);
        setLevels (c.rmsDuring, c.peakDuring);
        // 1000 / 8 = 125 polls, one second of the timer.
        for (int i = 0; i < 1000 / MeterBand::timerMilliseconds; ++i)
            fresh.timerCallback();

        EXPECT_GE (repaints.get(), c.minimum);
        EXPECT_LE (repaints.get(), c.maximum);
    }
}

TEST_F (MeterBandTest, EveryLayoutRestartsTheEightMillisecondPoll)
{
    // Stopping the timer first shows that the layout starts it again, not that it was left running
    // since construction.
    band.stopTimer();
    band.setSize (6, 300);
    EXPECT_TRUE (band.isTimerRunning());
    EXPECT_EQ (band.getTimerInterval(), 8);
}

namespace
{
    class LevelMeterTest : public ControlFixture
    {
    protected:
        // The meter reads one element of the processor's input RMS and peak arrays per band, and
        // takes its colours from the fixture's theme manager.
        LevelMeter meter { processor.inputRmsLevels, processor.inputPeakLevels, &themes };
    };
}

TEST_F (LevelMeterTest, TwoBandsAndTheScaleAtEverySize)
{
    struct Layout
    {
        int width, height;
        Bounds left, right, scale;
    };
    // The bands sit side by side from the left edge, their width growing with the meter, and the
    // scale starts past them. The middle row, 45 × 373, is the size the main panel gives each
    // meter at 1288 × 719.
    const Layout layouts[] = {
        { 36, 299, { 0, 0, 4, 299 }, { 4, 0, 4, 299 }, { 9, 1, 26, 296 } },
        { 45, 373, { 0, 0, 6, 373 }, { 6, 0, 6, 373 }, { 12, 1, 32, 369 } },
        { 58, 485, { 0, 0, 7, 485 }, { 7, 0, 7, 485 }, { 15, 2, 41, 480 } },
    };
    for (const auto& layout : layouts)
    {
        SCOPED_TRACE (layout.height);
        meter.setSize (layout.width, layout.height);
        EXPECT_EQ (meter.getBand (0).getBounds(), layout.left);
        EXPECT_EQ (meter.getBand (1).getBounds(), layout.right);
        EXPECT_EQ (meter.getScale().getBounds(), layout.scale);
    }
}

TEST_F (LevelMeterTest, TheBandsShowTheLevelsTheEngineMeasured)
{
    meter.setSize (45, 373);
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    // Left: a 0.5 sine at 0.1 radians per sample, about 8.1 cycles in 512 samples, with RMS 0.5/√2
    // ≈ 0.354; the cycles are not whole, hence the 0.02 tolerance. Right: silence.
    juce::AudioBuffer<float> buffer (2, 512);
    for (int i = 0; i < 512; ++i)
    {
        buffer.setSample (0, i, 0.5f * std::sin ((float) i * 0.1f));
        buffer.setSample (1, i, 0.0f);
    }
    juce::MidiBuffer midi;
    setNormalised (parameter (ParameterIndex::dryWetBypass), 0.0f);
    setNormalised (parameter (ParameterIndex::inputGain), 12.0f / 72.0f); // 0 dB: the gains run from +12 at the top
    processor.processBlock (buffer, midi);

    // The bands are polled by hand after processBlock; a rising level enters the hold at once, so
    // one poll each shows the measurement.
    meter.getBand (0).timerCallback();
    meter.getBand (1).timerCallback();
    EXPECT_NEAR (meter.getBand (0).getHeldRms(), 0.5f / std::sqrt (2.0f), 0.02f) << "left: the sine's RMS";
    EXPECT_NEAR (meter.getBand (0).getHeldPeak(), 0.5f, 0.01f);
    EXPECT_EQ (meter.getBand (1).getHeldRms(), 0.0f) << "right: silence";
    processor.releaseResources();
}

TEST_F (LevelMeterTest, AThemeChangeRecoloursTheBarsAndRestartsTheirPoll)
{
    meter.setSize (45, 373);
    // With both timers stopped, a running timer afterwards can only come from the theme change.
    for (int channel = 0; channel < 2; ++channel)
        meter.getBand (channel).stopTimer();

    setTheme (3);
    const auto& colours = themes.getColours();
    processor.inputRmsLevels[0].store (0.5f);
    processor.inputPeakLevels[0].store (0.5f);

    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_TRUE (meter.getBand (channel).isTimerRunning()) << "the theme change restarted the poll";
        EXPECT_EQ (meter.getBand (channel).getTimerInterval(), MeterBand::timerMilliseconds);
    }

    // The solid bar's middle column shows the accent, its marker the second tone.
    auto& band = meter.getBand (0);
    // One poll takes in the stored 0.5, about -6 dB, so row 300 lies below the bar's top, inside
    // the solid bar.
    band.timerCallback();
    const auto image = band.createComponentSnapshot (band.getLocalBounds());
    const auto barMiddle = image.getPixelAt (3, 300);
    EXPECT_LT (std::abs (barMiddle.getRed() - colours.getColour0().getRed()), 40);
    EXPECT_LT (std::abs (barMiddle.getGreen() - colours.getColour0().getGreen()), 40);
}

TEST_F (LevelMeterTest, TheScaleShowsThirteenNumberedAndSixtyMinorTicks)
{
    auto& scale = meter.getScale();
    scale.setSize (32, 369);
    scale.setScaleColour (juce::Colours::white);
    const auto image = scale.createComponentSnapshot (scale.getLocalBounds());

    // The label font is fitted to the scale, 14 at 32 × 369. Ticks spread over the height that
    // remains after half a font at each end, so a label centred on the first or last tick stays
    // inside.
    const auto fontH = (int) scale.fittedFontHeight();
    EXPECT_EQ (fontH, 14);
    // (369 - 14) / 72 ≈ 4.93 pixels between 73 tick positions, the first at y = 7.
    const auto step = (369.0f - (float) fontH) / 72.0f;

    int ticks = 0, majors = 0;
    for (int i = 0; i <= 72; ++i)
    {
        const auto y = (int) ((float) i * step + (float) fontH / 2.0f);
        ticks += image.getPixelAt (1, y).getAlpha() > 100 ? 1 : 0;  // every tick reaches x = 1
        majors += image.getPixelAt (3, y).getAlpha() > 100 ? 1 : 0; // only major ticks reach x = 3
    }
    // 73 ticks in all: 13 long enough to reach x = 3, the other 60 short.
    EXPECT_EQ (ticks, 73);
    EXPECT_EQ (majors, 13);
}
