/*
 * Records what a processor tells its listeners, as a host hears it: each value change, and each
 * begin and end of a change gesture, kept in arrival order against the parameter it concerns. The
 * constructor registers the recorder and the destructor unregisters it, so the processor must
 * outlive the recorder. Tests read the public vectors or filter them per parameter, and call clear
 * between steps.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// Listens to a processor as a host does: every value the host is told of, and every begin and
// end of a change gesture, per parameter.
class ParameterRecorder : private juce::AudioProcessorListener
{
public:
    explicit ParameterRecorder (juce::AudioProcessor& processorToWatch) : processor (processorToWatch)
    {
        processor.addListener (this);
    }

    ~ParameterRecorder() override { processor.removeListener (this); }

    struct Change
    {
        const juce::AudioProcessorParameter* parameter;
        float value;
    };

    std::vector<Change> changes;
    std::vector<const juce::AudioProcessorParameter*> begins, ends;

    void clear()
    {
        changes.clear();
        begins.clear();
        ends.clear();
    }

    // Values come back in the order they were reported; a parameter never reported gives an empty
    // vector.
    std::vector<float> valuesOf (const juce::AudioProcessorParameter* parameter) const
    {
        std::vector<float> values;
        for (const auto& change : changes)
            if (change.parameter == parameter)
                values.push_back (change.value);
        return values;
    }

    int beginsOf (const juce::AudioProcessorParameter* parameter) const { return count (begins, parameter); }
    int endsOf (const juce::AudioProcessorParameter* parameter) const { return count (ends, parameter); }

private:
    static int count (const std::vector<const juce::AudioProcessorParameter*>& list, const juce::AudioProcessorParameter* parameter)
    {
        return (int) std::count (list.begin(), list.end(), parameter);
    }

    // The listener callbacks give only an index into the processor's parameter list, so it is
    // turned into that parameter's pointer here for comparison.
    const juce::AudioProcessorParameter* at (int index) const { return processor.getParameters()[index]; }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { changes.push_back ({ at (index), value }); }
    // Changes other than parameter traffic are ignored.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { begins.push_back (at (index)); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ends.push_back (at (index)); }

    juce::AudioProcessor& processor;
};
