// However much silence a host plays after preparing the plug-in (blocks while it stands still, its
// pre-roll), and in whatever blocks, the music that follows renders the same, only later: nothing
// in the engine runs on by itself while it hears nothing. Nor does the length of the host's blocks
// change what is rendered. Two exports of one session in a DAW null, and so do stems and the mix.
//
// Every render here is announced offline, so nothing depends on how fast other threads run.

#include <gtest/gtest.h>

#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "platform/MidiInputDevices.h"
#include "tests/support/BufferMeasures.h"
#include "tests/support/Signals.h"

#include <cmath>
#include <functional>
#include <iostream>
#include <vector>

namespace
{
    using namespace ParameterIndex;
    constexpr double rate = 48000.0;
    constexpr int hostBlock = 512;
    constexpr double phraseSeconds = 1.0, tailSeconds = 0.5;
    // The convolution's partitions fall elsewhere on the music when it comes later; the rounding
    // that leaves is allowed up to here (-120 dBFS).
    constexpr float reverbRounding = 1.0e-6f;

    // A sung phrase from its first sample: two notes with a soft attack, a little breath, then the
    // tail in silence.
    juce::AudioBuffer<float> phraseWithTail()
    {
        return signals::sung ({ { 0.0, 0.55, 220.0 }, { 0.6, phraseSeconds, 293.7 } }, rate,
                              (int) ((phraseSeconds + tailSeconds) * rate), 0.25, 45, 0.8f);
    }

    enum class Room { none, longest };

    // All seven persons, up and down and at unison, with their modulation, start delays, distance
    // and pan; the high-pass on; the longest room at full length, or none.
    void setSession (SaldenoStudioTarnholmAudioProcessor& processor, Room room)
    {
        auto& list = *processor.getParameterList();
        const auto set = [&list] (int index, float normalised) { list[(size_t) index]->setValueNotifyingHost (normalised); };
        const auto setUnits = [&list, &set] (int index, float units) { set (index, list[(size_t) index]->convertTo0to1 (units)); };
        const float transpositions[] = { -12.0f, -3.0f, 0.0f, 4.0f, 7.0f, 12.0f, -7.0f };

        for (int p = 0; p < personCount; ++p)
        {
            setUnits (forPerson (p, transpos), transpositions[p]);
            setUnits (forPerson (p, startDelay), 3.0f * (float) p);
            setUnits (forPerson (p, pitchRate), 8.0f);
            setUnits (forPerson (p, precision), 30.0f + 10.0f * (float) p);
            setUnits (forPerson (p, detune), 40.0f);
            setUnits (forPerson (p, pan), -0.6f + 0.2f * (float) p);
            set (forPerson (p, distance), 0.4f);
            set (forPerson (p, loudness), 0.6f);
            set (forPerson (p, bypass), 0.0f);
        }

        set (dryWetBypass, 0.0f);
        set (ParameterIndex::midi, 0.0f);
        set (hightpass, 1.0f);
        set (dryWet, 0.7f);
        set (reverbAmbient, 0.6f);
        setUnits (reverbType, room == Room::longest ? 34.0f : 0.0f);
        set (reverbLength, 1.0f);
        set (reverbDecay, 0.0f);
    }

    // What the host plays between preparing and the music: silence, in one stream with the music
    // and in blocks of these lengths over both, taken in turn; first, maybe, other music and then a
    // reset, as a VST3 host stops and starts again.
    struct Before
    {
        const char* what;
        int silentSamples;
        std::vector<int> blockLengths;
        bool otherMusicThenReset = false;
    };

    // Uneven lengths, none longer than the host prepared for: the music begins within a block.
    const std::vector<int> unevenBlocks { 512, 100, 333, 64, 480, 7, 256, 1, 500 };

    void playIn (SaldenoStudioTarnholmAudioProcessor& processor, juce::AudioBuffer<float>& audio, const std::vector<int>& blockLengths)
    {
        juce::MidiBuffer midi;
        for (int first = 0, b = 0; first < audio.getNumSamples(); ++b)
        {
            const auto length = juce::jmin (blockLengths[(size_t) b % blockLengths.size()], audio.getNumSamples() - first);
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, first, length);
            processor.processBlock (block, midi);
            first += length;
        }
    }

    // The phrase rendered by a fresh instance prepared for blocks of blockSize, after what comes
    // before it; only the phrase's own samples, from its first on.
    juce::AudioBuffer<float> render (Room room, int blockSize, const Before& before = { "", 0, {} })
    {
        SaldenoStudioTarnholmAudioProcessor processor;
        setSession (processor, room);
        processor.setNonRealtime (true);
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);

        if (before.otherMusicThenReset)
        {
            auto other = phraseWithTail();
            other.applyGain (-0.7f);
            playIn (processor, other, { blockSize });
            processor.reset();
        }

        const auto phrase = phraseWithTail();
        const auto length = phrase.getNumSamples();
        juce::AudioBuffer<float> audio (2, before.silentSamples + length);
        audio.clear();
        for (int c = 0; c < 2; ++c)
            audio.copyFrom (c, before.silentSamples, phrase, c, 0, length);

        playIn (processor, audio, before.blockLengths.empty() ? std::vector<int> { blockSize } : before.blockLengths);

        juce::AudioBuffer<float> rendered (2, length);
        for (int c = 0; c < 2; ++c)
            rendered.copyFrom (c, 0, audio, c, before.silentSamples, length);
        return rendered;
    }

    float dbfs (float difference) { return juce::Decibels::gainToDecibels (difference, -200.0f); }

    // A render that nulls with the reference: bit for bit without a room, within the convolution's
    // rounding with the longest one.
    void expectNulls (const juce::AudioBuffer<float>& audio, const juce::AudioBuffer<float>& reference, Room room, const juce::String& what)
    {
        const auto largest = BufferMeasures::largestDifference (audio, reference);
        std::cout << "[          ] " << what << (room == Room::longest ? ", longest room" : ", no room")
                  << ": largest difference " << largest << " (" << dbfs (largest) << " dBFS)" << std::endl;

        // The persons themselves must not differ at all; the room adds only its rounding.
        if (room == Room::none)
            EXPECT_EQ (largest, 0.0f) << what;
        else
            EXPECT_LE (largest, reverbRounding) << what;

        // Something was rendered: the persons and the room sing.
        EXPECT_GT (BufferMeasures::rms (audio, (int) (0.2 * rate), (int) (0.5 * rate)), 0.01) << what;
    }
}

TEST (LeadingSilence, MusicAfterAnySilenceRendersAsWithoutItOnlyLater)
{
    MidiInputDevices::setQuery ([] { return 0; });

    const Before cases[] = {
        { "1 silent block", hostBlock, {} },
        { "37 silent blocks", 37 * hostBlock, {} },
        { "94 silent blocks", 94 * hostBlock, {} },
        { "0.5 s of silence, uneven blocks", (int) (0.5 * rate), unevenBlocks },
        { "1.3 s of silence, uneven blocks", (int) (1.3 * rate), unevenBlocks },
        { "other music, reset() and 20 silent blocks", 20 * hostBlock, {}, true },
    };

    for (const auto room : { Room::none, Room::longest })
    {
        // Right after preparing: no silence at all.
        const auto reference = render (room, hostBlock);

        for (const auto& c : cases)
            expectNulls (render (room, hostBlock, c), reference, room, c.what);
    }

    MidiInputDevices::setQuery ({});
}

TEST (LeadingSilence, TheHostsBlockLengthChangesNothingRendered)
{
    MidiInputDevices::setQuery ([] { return 0; });

    for (const auto room : { Room::none, Room::longest })
    {
        const auto reference = render (room, hostBlock);

        for (const auto blockSize : { 64, 256, 1000 })
            expectNulls (render (room, blockSize), reference, room, "blocks of " + juce::String (blockSize));
    }

    MidiInputDevices::setQuery ({});
}
