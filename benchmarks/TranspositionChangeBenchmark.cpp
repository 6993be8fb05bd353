// How long a person stays silent when all seven transpositions change at once: from the end of the
// block that fades the old pitch out until the new pitch is heard. 1 and 8 instances at 48 kHz and
// 2 at 192 kHz, in 512-sample blocks, processing in turn on this thread as a host's audio thread
// runs the plug-ins of its tracks.
//
// "realtime" paces the blocks at their own duration, as a host playing back does: whatever the
// engine leaves to other threads gets the time it would get in a session. "offline" is the same
// render told that it is a bounce, without pacing: the change as its sequence specifies it.
//
// In each change one person of every instance sounds and the six others, bypassed, change their
// transpositions too, so that the silence of each person is measured on its own; the sounding
// person moves on with each change, so every person of every instance is measured.

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "platform/MidiInputDevices.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Signals.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
    using namespace ParameterIndex;
    constexpr int kBlock = 512;
    // Two chords with every person on another transposition, the extremes among them.
    constexpr float kChords[2][personCount] = { { -12.0f, -8.0f, -5.0f, 0.0f, 4.0f, 7.0f, 12.0f },
                                                { 12.0f, 9.0f, 5.0f, -1.0f, -3.0f, -7.0f, -12.0f } };
    // Longer than any change takes: a person still silent then counts as silent this long.
    constexpr double kLongestWaitSeconds = 2.0;
    // Blocks after a change of the sounding person or of the chord, untimed, until every person
    // has settled.
    constexpr double kSettleSeconds = 0.5;

    enum Mode : int
    {
        realtime,
        offline
    };

    struct Instance
    {
        Instance (double rate, bool isOffline)
        {
            for (int p = 0; p < personCount; ++p)
            {
                const auto person = PersonParameters::of (list, p);
                setUnits (person.transpos, kChords[0][p]);
                setUnits (person.startDelay, 0.0f);
                setUnits (person.pitchRate, 0.0f);
                setUnits (person.precision, 0.0f);
                setUnits (person.detune, 0.0f);
                setUnits (person.distance, 1.0f);
                setUnits (person.pan, 0.0f);
                setUnits (person.loudness, 0.0f);
            }

            // The persons alone: no reverb, nothing of the dry signal.
            list[dryWetBypass]->setValueNotifyingHost (0.0f);
            list[ParameterIndex::midi]->setValueNotifyingHost (0.0f);
            list[hightpass]->setValueNotifyingHost (0.0f);
            list[dryWet]->setValueNotifyingHost (1.0f);
            setUnits (*list[reverbType], 0.0f);

            // Only the host's word makes this a bounce: the untimed blocks between the changes
            // come back to back.
            processor.setRenderPaceJudged (false);
            processor.setNonRealtime (isOffline);
            processor.setRateAndBufferSizeDetails (rate, kBlock);
            processor.prepareToPlay (rate, kBlock);
        }

        static void setUnits (juce::RangedAudioParameter& parameter, float value)
        {
            parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
        }

        void soundOnly (int person)
        {
            for (int p = 0; p < personCount; ++p)
                PersonParameters::of (list, p).bypass.setValueNotifyingHost (p == person ? 0.0f : 1.0f);
        }

        void setChord (int chord)
        {
            for (int p = 0; p < personCount; ++p)
                setUnits (PersonParameters::of (list, p).transpos, kChords[chord][p]);
        }

        // One block of the source; returns its left output channel.
        const float* process (const juce::AudioBuffer<float>& source)
        {
            block.makeCopyOf (source, true);
            processor.processBlock (block, midi);
            return block.getReadPointer (0);
        }

        SaldenoStudioTarnholmAudioProcessor processor;
        std::vector<juce::RangedAudioParameter*>& list = *processor.getParameterList();
        juce::AudioBuffer<float> block { 2, kBlock };
        juce::MidiBuffer midi;
    };

    void transpositionSilence (benchmark::State& state, double rate, int instanceCount, Mode mode)
    {
        MidiInputDevices::setQuery ([] { return 0; });

        std::vector<std::unique_ptr<Instance>> instances;
        for (int i = 0; i < instanceCount; ++i)
            instances.push_back (std::make_unique<Instance> (rate, mode == offline));

        signals::Sine sine { 440.0, rate };
        juce::AudioBuffer<float> source (2, kBlock);
        const auto blockDuration = std::chrono::duration<double> (kBlock / rate);

        const auto runUntimed = [&] (double seconds)
        {
            for (int b = 0; b < (int) (seconds * rate / kBlock); ++b)
            {
                sine.fill (source);
                for (auto& instance : instances)
                    instance->process (source);
            }
            MessagePump::run (1);
        };

        std::vector<double> silences;
        int chord = 0;
        int sounding = 0;

        for (auto _ : state)
        {
            state.PauseTiming();
            for (auto& instance : instances)
                instance->soundOnly (sounding);
            runUntimed (kSettleSeconds);

            // The sounding persons' level before the change: the new pitch counts as heard once it
            // comes within 20 dB of it.
            auto level = 0.0f;
            sine.fill (source);
            for (auto& instance : instances)
                level = std::max (level, juce::FloatVectorOperations::findMaximum (instance->process (source), kBlock));
            const auto heard = 0.1f * level;

            chord = 1 - chord;
            for (auto& instance : instances)
                instance->setChord (chord);
            state.ResumeTiming();

            // The change block fades out; from its end each instance counts silent samples until
            // its sounding person is heard again.
            std::vector<int> silent ((size_t) instanceCount, 0);
            std::vector<bool> back ((size_t) instanceCount, false);
            const auto maximumBlocks = (int) (kLongestWaitSeconds * rate / kBlock);
            auto deadline = std::chrono::steady_clock::now();

            for (int b = 0; b <= maximumBlocks && std::find (back.begin(), back.end(), false) != back.end(); ++b)
            {
                sine.fill (source);
                for (size_t i = 0; i < instances.size(); ++i)
                {
                    const auto* out = instances[i]->process (source);
                    if (b == 0 || back[i])
                        continue;

                    for (int s = 0; s < kBlock && ! back[i]; ++s)
                        if (std::abs (out[s]) > heard)
                            back[i] = true;
                        else
                            ++silent[i];
                }

                if (mode == realtime)
                {
                    deadline += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockDuration);
                    std::this_thread::sleep_until (deadline);
                }
            }

            auto longest = 0.0;
            for (const auto s : silent)
            {
                silences.push_back (s / rate);
                longest = std::max (longest, s / rate);
            }
            state.SetIterationTime (longest);

            sounding = (sounding + 1) % personCount;
        }

        std::sort (silences.begin(), silences.end());
        auto total = 0.0;
        for (const auto s : silences)
            total += s;
        state.counters["persons_measured"] = (double) silences.size();
        state.counters["silence_mean_ms"] = silences.empty() ? 0.0 : total / (double) silences.size() * 1000.0;
        state.counters["silence_shortest_ms"] = silences.empty() ? 0.0 : silences.front() * 1000.0;
        state.counters["silence_longest_ms"] = silences.empty() ? 0.0 : silences.back() * 1000.0;

        instances.clear();
        MidiInputDevices::setQuery ({});
    }

    // Two changes per person: every person of every instance is measured twice, once per direction.
    constexpr int kChanges = 2 * personCount;

    [[maybe_unused]] const bool registered = []
    {
        struct Setting
        {
            const char* name;
            double rate;
            int instances;
        };
        const Setting settings[] = { { "48kHz/1instance", 48000.0, 1 }, { "48kHz/8instances", 48000.0, 8 }, { "192kHz/2instances", 192000.0, 2 } };

        for (const auto mode : { realtime, offline })
            for (const auto& setting : settings)
                benchmark::RegisterBenchmark ((std::string ("transpositionSilence/") + (mode == realtime ? "realtime/" : "offline/") + setting.name).c_str(),
                                              transpositionSilence, setting.rate, setting.instances, mode)
                    ->Iterations (kChanges)
                    ->UseManualTime()
                    ->Unit (benchmark::kMillisecond);
        return true;
    }();
}
