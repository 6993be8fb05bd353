// A transposition change through the whole processor, in real time and in a bounce: the old pitch
// fades out, silence while the shifter's countdown runs, the new pitch fades in. Nothing of it may
// wait for another thread, so a render in real time while the background worker is taken by other
// work (another instance building its longest room) is the bounce's audio, sample for sample.

#include <gtest/gtest.h>

#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "platform/MidiInputDevices.h"
#include "tests/support/BufferMeasures.h"
#include "tests/support/BusyWorker.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Signals.h"

#include <algorithm>

namespace
{
    using namespace ParameterIndex;

    // Two chords with every person on another transposition, the extremes among them.
    constexpr float kChords[2][personCount] = { { -12.0f, -8.0f, -5.0f, 0.0f, 4.0f, 7.0f, 12.0f },
                                                { 12.0f, 9.0f, 5.0f, -1.0f, -3.0f, -7.0f, -12.0f } };

    struct Instance
    {
        Instance (double rate, int blockSize, bool isOffline)
        {
            MidiInputDevices::setQuery ([] { return 0; });

            // Every person's stages at work but the reverb, whose tail a bounce may wait for.
            for (int p = 0; p < personCount; ++p)
            {
                const auto person = PersonParameters::of (list, p);
                setUnits (person.transpos, kChords[0][p]);
                setUnits (person.startDelay, 2.0f * (float) p);
                setUnits (person.pitchRate, 5.0f);
                setUnits (person.precision, 60.0f);
                setUnits (person.detune, 30.0f);
                setUnits (person.pan, -0.6f + 0.2f * (float) p);
                setUnits (person.distance, 0.8f);
                setUnits (person.loudness, 0.0f);
                person.bypass.setValueNotifyingHost (0.0f);
            }
            list[dryWetBypass]->setValueNotifyingHost (0.0f);
            list[ParameterIndex::midi]->setValueNotifyingHost (0.0f);
            list[hightpass]->setValueNotifyingHost (0.0f);
            list[dryWet]->setValueNotifyingHost (1.0f);
            setUnits (*list[reverbType], 0.0f);

            // The blocks come back to back, but only the host's word makes this a bounce.
            processor.setRenderPaceJudged (false);
            processor.setNonRealtime (isOffline);
            processor.setRateAndBufferSizeDetails (rate, blockSize);
            processor.prepareToPlay (rate, blockSize);
        }

        ~Instance() { MidiInputDevices::setQuery ({}); }

        static void setUnits (juce::RangedAudioParameter& parameter, float value)
        {
            parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
        }

        void setChord (int chord)
        {
            for (int p = 0; p < personCount; ++p)
                setUnits (PersonParameters::of (list, p).transpos, kChords[chord][p]);
        }

        SaldenoStudioTarnholmAudioProcessor processor;
        std::vector<juce::RangedAudioParameter*>& list = *processor.getParameterList();
    };

    // Renders input in blocks, all seven transpositions changing at the given blocks.
    juce::AudioBuffer<float> render (Instance& instance, const juce::AudioBuffer<float>& input, int blockSize, std::initializer_list<int> changeBlocks)
    {
        auto output = input;
        juce::MidiBuffer midi;
        int chord = 0;

        for (int b = 0; b * blockSize < input.getNumSamples(); ++b)
        {
            if (std::find (changeBlocks.begin(), changeBlocks.end(), b) != changeBlocks.end())
                instance.setChord (chord = 1 - chord);

            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, b * blockSize, blockSize);
            instance.processor.processBlock (block, midi);
        }

        return output;
    }
}

TEST (TranspositionChange, InRealTimeWhileTheWorkerIsBusyItIsTheBouncesSequence)
{
    struct ChangeCase
    {
        double rate;
        int blockSize;
    };
    const ChangeCase cases[] = { { 48000.0, 512 }, { 48000.0, 64 }, { 192000.0, 512 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, blocks of " << c.blockSize);
        const auto blocks = (int) (1.2 * c.rate) / c.blockSize;
        const auto input = signals::sine (440.0, c.rate, blocks * c.blockSize, 0.5f);
        const auto firstChange = (int) (0.3 * c.rate) / c.blockSize;
        const auto secondChange = (int) (0.7 * c.rate) / c.blockSize;

        Instance bounce (c.rate, c.blockSize, true);
        const auto expected = render (bounce, input, c.blockSize, { firstChange, secondChange });

        // The worker stays taken for the whole render in real time.
        Instance playback (c.rate, c.blockSize, false);
        MessagePump::run (10);
        BusyWorker busy;
        const auto played = render (playback, input, c.blockSize, { firstChange, secondChange });
        busy.letGo();

        EXPECT_TRUE (BufferMeasures::identical (played, expected, 2))
            << "largest difference " << BufferMeasures::largestDifference (played, expected);

        // After each change block the persons are silent for their countdown past 1000 samples and
        // the shifter's head start (less their start delays' echo of the faded end), then sing again.
        const auto longestSilence = PersonVoice::shifterPrimeFrames (c.rate) + 1000 + c.blockSize;
        const auto* left = played.getReadPointer (0);
        const auto window = (int) (0.3 * c.rate);

        for (const auto change : { firstChange, secondChange })
        {
            SCOPED_TRACE (testing::Message() << "change at block " << change);
            const auto changeEnd = (change + 1) * c.blockSize;
            EXPECT_GT (played.getMagnitude (0, changeEnd - 2 * c.blockSize, c.blockSize), 0.1f);

            auto silence = 0, quiet = 0;
            for (auto i = changeEnd; i < changeEnd + window; ++i)
            {
                quiet = std::abs (left[i]) < 1.0e-3f ? quiet + 1 : 0;
                silence = std::max (silence, quiet);
            }

            EXPECT_GE (silence, 1000);
            EXPECT_LE (silence, longestSilence);
            EXPECT_GT (played.getMagnitude (0, changeEnd + window - c.blockSize, c.blockSize), 0.1f);
        }
    }
}
