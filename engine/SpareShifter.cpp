#include "engine/SpareShifter.h"

#include <juce_core/juce_core.h>

#include <thread>
#include <vector>

namespace
{
    // The shifter's own settings, in milliseconds at the rate it is told.
    constexpr int kSequenceMs = 30;
    constexpr int kSeekWindowMs = 15;
    constexpr int kOverlapMs = 8;
    // The shifter refuses higher rates; above it, it runs as if at this rate with its windows
    // stretched to keep their durations, which leaves the transposition itself unchanged.
    constexpr double kHighestShifterRate = 192000.0;
    // A transposition of 0 is set as this many semitones.
    constexpr double kSemitonesForUnison = 0.01;
    // Silence a shifter is given at its pitch before it is needed, so that its buffers have their
    // working size.
    constexpr double kWarmUpSeconds = 0.25;
}

SpareShifter::SpareShifter() = default;
SpareShifter::~SpareShifter() = default;

void SpareShifter::prepare (double sampleRate, int largestBlockSize) noexcept
{
    preparedRate = sampleRate;
    preparedLargestBlock = largestBlockSize;
}

void SpareShifter::request (float semitones) noexcept
{
    wantedSemitones = semitones;
    job.post();
}

bool SpareShifter::takeOver (std::unique_ptr<soundtouch::SoundTouch>& voiceShifter, float semitones, double sampleRate) noexcept
{
    auto expected = (int) set;
    if (!state.compare_exchange_strong (expected, taken))
        return false;

    if (spareSemitones.load() != semitones || spareRate.load() != sampleRate)
    {
        state = set;
        return false;
    }

    std::swap (voiceShifter, shifter);
    state = unset;
    return true;
}

void SpareShifter::prepareNow()
{
    const auto rate = preparedRate.load();
    const auto frames = preparedLargestBlock.load();
    const auto wanted = wantedSemitones.load();

    if (!(rate > 0.0) || frames <= 0)
        return;

    // Only a spare that nobody uses, and that is not already what the voice will want. Another
    // thread setting it or the voice taking it over is waited for, so that on return the spare
    // is set to what the voice is asked for.
    for (;;)
    {
        auto current = state.load();
        if (current == set && spareSemitones == wanted && spareRate == rate)
            return;

        if ((current == unset || current == set) && state.compare_exchange_strong (current, beingSet))
            break;

        std::this_thread::yield();
    }

    configure (*shifter, rate);
    shifter->setPitchSemiTones (pitchFor (wanted));
    growBuffers (*shifter, rate, frames);

    spareSemitones = wanted;
    spareRate = rate;
    state = set;
}

double SpareShifter::pitchFor (float semitones) noexcept
{
    return semitones == 0.0f ? kSemitonesForUnison : (double) semitones;
}

void SpareShifter::configure (soundtouch::SoundTouch& target, double rate)
{
    const auto shifterRate = juce::jlimit (1.0, kHighestShifterRate, rate);
    const auto stretch = rate > kHighestShifterRate ? rate / kHighestShifterRate : 1.0;

    target.setSampleRate ((unsigned int) shifterRate);
    target.setChannels (2);
    target.setSetting (SETTING_USE_QUICKSEEK, 0);
    target.setSetting (SETTING_USE_AA_FILTER, 1);
    target.setSetting (SETTING_SEQUENCE_MS, juce::roundToInt (kSequenceMs * stretch));
    target.setSetting (SETTING_SEEKWINDOW_MS, juce::roundToInt (kSeekWindowMs * stretch));
    target.setSetting (SETTING_OVERLAP_MS, juce::roundToInt (kOverlapMs * stretch));
}

void SpareShifter::growBuffers (soundtouch::SoundTouch& target, double rate, int blockFrames)
{
    // How full the shifter's stores get varies with where a block falls in its processing
    // sequences, so block-sized pieces alone may leave a rare fuller moment for a block to meet
    // much later. One long stretch at once makes every store larger than any block will need.
    const auto warmUpFrames = (int) std::ceil (kWarmUpSeconds * rate);
    const auto longest = juce::jmax (warmUpFrames, blockFrames);
    std::vector<float> silence ((size_t) longest * 2, 0.0f);

    const auto feed = [&target, &silence, longest] (int frames)
    {
        target.putSamples (silence.data(), (unsigned int) frames);
        while (target.receiveSamples (silence.data(), (unsigned int) longest) > 0)
            std::fill (silence.begin(), silence.end(), 0.0f);
    };

    feed (longest);
    if (blockFrames > 0)
        for (auto fed = 0; fed < warmUpFrames; fed += blockFrames)
            feed (blockFrames);

    target.clear();
}
