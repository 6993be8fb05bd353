#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include "tests/engine/EngineTestSupport.h"

// Person voices on 48 kHz stereo in 512-sample blocks with every stage at work: the modulated
// delay, transposition, start delay, distance filter, pan and level. The real-time factor is
// seconds of audio processed per second of processing.
namespace
{
    using namespace ParameterIndex;
    constexpr double kRate = 48000.0;
    constexpr int kBlock = 512;

    void personVoices (benchmark::State& state)
    {
        const auto count = (int) state.range (0);
        ParameterHost host;
        std::vector<std::unique_ptr<PersonVoice>> voices;

        for (int p = 0; p < count; ++p)
        {
            host.set (p, transpos, (float) (p % 2 == 0 ? 7 - p : p - 12));
            host.set (p, startDelay, 10.0f * (float) p);
            host.set (p, pitchRate, 10.0f);
            host.set (p, precision, 60.0f);
            host.set (p, detune, 50.0f);
            host.set (p, distance, 0.3f);
            host.set (p, pan, -0.6f + 0.2f * (float) p);
            host.set (p, loudness, 3.0f);
            voices.push_back (makeVoice (host, p));
            voices.back()->prepareSampleRate (kRate);
            voices.back()->prepareBlockSize (kBlock);
        }

        juce::AudioBuffer<float> input (2, kBlock);
        signals::Sine sine { 220.0, kRate };

        // Past the shifter's first fill, so every block does the full work.
        for (int b = 0; b < 20; ++b)
        {
            sine.fill (input);
            for (auto& voice : voices)
                voice->process (input);
        }

        for (auto _ : state)
        {
            for (auto& voice : voices)
                voice->process (input);

            benchmark::DoNotOptimize (voices.front()->getOutput().getReadPointer (0));
        }

        state.counters["realtime_factor"] = benchmark::Counter ((double) state.iterations() * kBlock / kRate,
                                                                benchmark::Counter::kIsRate);
    }
}

BENCHMARK (personVoices)->Arg (1)->Arg (7)->Unit (benchmark::kMicrosecond);
