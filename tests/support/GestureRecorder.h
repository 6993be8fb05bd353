#pragma once

#include <algorithm>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

// Records what a host hears from a processor: value changes and the begin and end of change
// gestures, in order. Entries name the parameter object, because the index a listener is given
// follows the host's order. Works on the plug-in's own processor and on a hosted instance alike;
// hosts may report from any thread.
class GestureRecorder : public juce::AudioProcessorListener
{
public:
    enum class Kind
    {
        begin,
        value,
        end
    };

    struct Event
    {
        Kind kind;
        const juce::AudioProcessorParameter* parameter;
        float value;
    };

    explicit GestureRecorder (juce::AudioProcessor& processorToWatch) : processor (processorToWatch)
    {
        processor.addListener (this);
    }

    ~GestureRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { add (Kind::value, index, value); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { add (Kind::begin, index, 0.0f); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { add (Kind::end, index, 0.0f); }

    std::vector<Event> events() const
    {
        const juce::ScopedLock lock (mutex);
        return recorded;
    }

    void clear()
    {
        const juce::ScopedLock lock (mutex);
        recorded.clear();
    }

    int count (Kind kind, const juce::AudioProcessorParameter* parameter) const
    {
        const auto all = events();
        return (int) std::count_if (all.begin(), all.end(), [&] (const Event& e) { return e.kind == kind && e.parameter == parameter; });
    }

    std::vector<float> values (const juce::AudioProcessorParameter* parameter) const
    {
        std::vector<float> result;
        for (const auto& e : events())
            if (e.kind == Kind::value && e.parameter == parameter)
                result.push_back (e.value);
        return result;
    }

    // True when no gesture began or ended on any parameter.
    bool noGestures() const
    {
        const auto all = events();
        return std::none_of (all.begin(), all.end(), [] (const Event& e) { return e.kind != Kind::value; });
    }

    // Every gesture on the parameter that began has ended, none ended unbegun, and every value
    // the parameter sent lies inside one.
    bool gesturesPairedAroundValues (const juce::AudioProcessorParameter* parameter) const
    {
        int open = 0;
        for (const auto& e : events())
        {
            if (e.parameter != parameter)
                continue;

            if (e.kind == Kind::begin)
                ++open;
            else if (e.kind == Kind::end && --open < 0)
                return false;
            else if (e.kind == Kind::value && open == 0)
                return false;
        }
        return open == 0;
    }

    // The parameters were changed as one edit: each gesture began once, all of them before the
    // first value any of them sent, and each ended once, all of them after the last value.
    bool oneGestureAroundAll (const std::vector<const juce::AudioProcessorParameter*>& parameters) const
    {
        const auto inSet = [&] (const juce::AudioProcessorParameter* p) { return std::find (parameters.begin(), parameters.end(), p) != parameters.end(); };
        auto phase = Kind::begin;

        for (const auto& e : events())
        {
            if (! inSet (e.parameter))
                continue;

            // The phases only move on: begins, then values, then ends.
            if ((int) e.kind < (int) phase)
                return false;
            phase = e.kind;
        }

        return std::all_of (parameters.begin(), parameters.end(),
                            [this] (const juce::AudioProcessorParameter* p) { return count (Kind::begin, p) == 1 && count (Kind::end, p) == 1; });
    }

private:
    void add (Kind kind, int index, float value)
    {
        const auto& parameters = processor.getParameters();
        const auto* parameter = juce::isPositiveAndBelow (index, parameters.size()) ? parameters[index] : nullptr;

        const juce::ScopedLock lock (mutex);
        recorded.push_back ({ kind, parameter, value });
    }

    juce::AudioProcessor& processor;
    juce::CriticalSection mutex;
    std::vector<Event> recorded;
};
