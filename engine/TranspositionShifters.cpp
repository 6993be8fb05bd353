#include "engine/TranspositionShifters.h"

#include <algorithm>
#include <cmath>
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

    // A transposition of 0 runs at these many semitones: after a change, and after preparation.
    constexpr double kUnisonAfterChange = 0.01;
    constexpr double kUnisonAfterPreparation = 0.001;

    // Beyond a block, a shifter holds up to a sequence and a seek window of input (45 ms) before
    // it processes them, and at its output what the voice's frame store has no room for yet. One
    // stretch of silence this much longer than the longest block, given at once, grows every store
    // past anything a block will need: by measurement 60 ms are enough (rates from 22.05 to 384 kHz,
    // every transposition, longest blocks from 16 to 8192 frames) and 50 ms are not.
    constexpr double kGrowthSeconds = 0.075;
}

TranspositionShifters::TranspositionShifters() : inUse (std::make_unique<soundtouch::SoundTouch>())
{
}

TranspositionShifters::~TranspositionShifters() = default;

int TranspositionShifters::slotFor (float semitones) noexcept
{
    return juce::jlimit (0, transpositionCount - 1, juce::roundToInt (semitones) - lowestTransposition);
}

double TranspositionShifters::pitchAfterChange (float semitones) noexcept
{
    const auto slot = slotFor (semitones);
    return slot == slotFor (0.0f) ? kUnisonAfterChange : (double) (slot + lowestTransposition);
}

void TranspositionShifters::configure (soundtouch::SoundTouch& shifter, double rate)
{
    const auto shifterRate = juce::jlimit (1.0, kHighestShifterRate, rate);
    const auto stretch = rate > kHighestShifterRate ? rate / kHighestShifterRate : 1.0;

    shifter.setSampleRate ((unsigned int) shifterRate);
    shifter.setChannels (2);
    shifter.setSetting (SETTING_USE_QUICKSEEK, 0);
    shifter.setSetting (SETTING_USE_AA_FILTER, 1);
    shifter.setSetting (SETTING_SEQUENCE_MS, juce::roundToInt (kSequenceMs * stretch));
    shifter.setSetting (SETTING_SEEKWINDOW_MS, juce::roundToInt (kSeekWindowMs * stretch));
    shifter.setSetting (SETTING_OVERLAP_MS, juce::roundToInt (kOverlapMs * stretch));
}

std::unique_ptr<soundtouch::SoundTouch> TranspositionShifters::makeShifter (double pitch, std::vector<float>& silence) const
{
    auto shifter = std::make_unique<soundtouch::SoundTouch>();
    configure (*shifter, sampleRate);
    shifter->setPitchSemiTones (pitch);
    grow (*shifter, silence);
    return shifter;
}

std::vector<float> TranspositionShifters::growthSilence() const
{
    return std::vector<float> (largestBlock > 0 ? (size_t) growthFrames() * 2 : 0, 0.0f);
}

int TranspositionShifters::growthFrames() const
{
    return largestBlock + (int) std::ceil (kGrowthSeconds * sampleRate);
}

void TranspositionShifters::grow (soundtouch::SoundTouch& shifter, std::vector<float>& silence) const
{
    // Before a block length is known there is nothing to size for.
    if (largestBlock <= 0)
        return;

    // How much the stores hold depends on the pitch, so a shifter grows at its own. The stretch
    // is only counted, not listened to: a coarse seek does it for a fraction of the work and fills
    // the stores just as far.
    const auto frames = (unsigned int) growthFrames();
    shifter.setSetting (SETTING_USE_QUICKSEEK, 1);
    shifter.putSamples (silence.data(), frames);
    while (shifter.receiveSamples (silence.data(), frames) > 0)
    {
    }
    shifter.setSetting (SETTING_USE_QUICKSEEK, 0);
    shifter.clear();
    std::fill (silence.begin(), silence.end(), 0.0f);
}

void TranspositionShifters::prepare (double newSampleRate, float semitones)
{
    // A new rate needs new settings and other store sizes: the shifters start afresh, and what
    // the last rate grew is freed.
    if (newSampleRate != sampleRate)
    {
        sampleRate = newSampleRate;
        inUse.reset();
        preparedUnison.reset();
        for (auto& shifter : ready)
            shifter.reset();
    }
    else
    {
        putBack();
    }

    auto silence = growthSilence();

    for (int slot = 0; slot < transpositionCount; ++slot)
        if (ready[(size_t) slot] == nullptr)
            ready[(size_t) slot] = makeShifter (pitchAfterChange ((float) (slot + lowestTransposition)), silence);

    if (preparedUnison == nullptr)
        preparedUnison = makeShifter (kUnisonAfterPreparation, silence);

    startAfresh (semitones);
}

void TranspositionShifters::putBack() noexcept
{
    if (inUse == nullptr)
        return;

    if (inUseSlot >= 0)
        ready[(size_t) inUseSlot] = std::move (inUse);
    else
        preparedUnison = std::move (inUse);
}

void TranspositionShifters::startAfresh (float semitones) noexcept
{
    const auto slot = slotFor (semitones);
    const auto unison = slot == slotFor (0.0f);
    const auto wantedInUse = inUse != nullptr && (unison ? inUseSlot < 0 : inUseSlot == slot);
    auto& waiting = unison ? preparedUnison : ready[(size_t) slot];

    // Before the first preparation there is nothing to choose from (nor after one that ran out of
    // memory, which the next block repeats).
    if (! (sampleRate > 0.0) || (! wantedInUse && waiting == nullptr))
        return;

    if (! wantedInUse)
    {
        auto next = std::move (waiting);
        putBack();
        inUse = std::move (next);
        inUseSlot = unison ? -1 : slot;
    }

    // What a shifter holds of the audio it was given goes; its settings and stores stay.
    inUse->clear();
    for (auto& shifter : ready)
        if (shifter != nullptr)
            shifter->clear();
    if (preparedUnison != nullptr)
        preparedUnison->clear();
}

void TranspositionShifters::setLargestBlock (int frames)
{
    if (frames <= largestBlock)
        return;

    largestBlock = frames;

    // Before a rate there are no shifters to size; preparation sizes them as it makes them.
    if (! (sampleRate > 0.0))
        return;

    auto silence = growthSilence();
    grow (*inUse, silence);
    if (preparedUnison != nullptr)
        grow (*preparedUnison, silence);
    for (auto& shifter : ready)
        if (shifter != nullptr)
            grow (*shifter, silence);
}

void TranspositionShifters::change (float semitones) noexcept
{
    const auto slot = slotFor (semitones);

    if (slot != inUseSlot && ready[(size_t) slot] != nullptr)
    {
        auto next = std::move (ready[(size_t) slot]);

        // Into a place that is empty: the shifter leaving use frees nothing here.
        if (inUseSlot >= 0)
            ready[(size_t) inUseSlot] = std::move (inUse);
        else
            preparedUnison = std::move (inUse);

        inUse = std::move (next);
        inUseSlot = slot;
    }

    inUse->clear();
}
