/*
 * Checks that a HostPosition record starts stopped at 120 bpm in 4/4, and that each update takes
 * the fields the host's play head provides, keeps the rest, and ignores a tempo that is zero,
 * negative or not finite.
 */
#include <gtest/gtest.h>

#include "engine/HostPosition.h"

namespace
{
    // Every field the tests read is set, with a 3/8 signature, so an update visibly replaces the
    // 4/4 default.
    juce::AudioPlayHead::PositionInfo position (double bpm, juce::int64 time, bool playing)
    {
        juce::AudioPlayHead::PositionInfo info;
        info.setBpm (bpm);
        info.setTimeInSamples (time);
        info.setIsPlaying (playing);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 3, 8 });
        return info;
    }
}

TEST (HostPosition, StartsAt120BpmInFourFourStopped)
{
    const HostPosition record;
    EXPECT_EQ (record.bpm, 120.0);
    EXPECT_EQ (record.timeInSamples, 0);
    EXPECT_FALSE (record.isPlaying);
    EXPECT_EQ (record.timeSignatureNumerator, 4);
    EXPECT_EQ (record.timeSignatureDenominator, 4);
}

TEST (HostPosition, TakesWhatTheHostGivesAndKeepsTheRest)
{
    HostPosition record;
    // 2^40 samples lies beyond 32-bit range, so the time must be kept as a 64-bit value.
    constexpr juce::int64 longSession = (juce::int64) 1 << 40;
    record.update (position (93.5, longSession, true));
    EXPECT_EQ (record.bpm, 93.5);
    EXPECT_EQ (record.timeInSamples, longSession);
    EXPECT_TRUE (record.isPlaying);
    EXPECT_EQ (record.timeSignatureNumerator, 3);
    EXPECT_EQ (record.timeSignatureDenominator, 8);

    // A block without a position leaves the record as it was.
    record.update (juce::nullopt);
    EXPECT_EQ (record.bpm, 93.5);
    EXPECT_TRUE (record.isPlaying);

    // A tempo that could not drive the modulation is ignored; the rest is taken.
    for (double bad : { 0.0, -60.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        // Time 512 and stopped differ from the previous update, showing the other fields are still
        // taken while the tempo is not.
        record.update (position (bad, 512, false));
        EXPECT_EQ (record.bpm, 93.5);
        EXPECT_EQ (record.timeInSamples, 512);
        EXPECT_FALSE (record.isPlaying);
    }

    // Fields the host leaves out keep their values.
    juce::AudioPlayHead::PositionInfo sparse;
    // Only the playing flag is present; tempo and time are absent.
    sparse.setIsPlaying (true);
    record.update (sparse);
    EXPECT_EQ (record.bpm, 93.5);
    EXPECT_EQ (record.timeInSamples, 512);
    EXPECT_TRUE (record.isPlaying);
}
