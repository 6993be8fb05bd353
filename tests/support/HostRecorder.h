#pragma once

#include <string>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

// Listens to a processor as a host does and keeps, in order, every parameter change the host is
// told of and every begin and end of a change gesture, by parameter name.
class HostRecorder : public juce::AudioProcessorListener
{
public:
    struct Change
    {
        juce::String name;
        float value;
    };

    explicit HostRecorder (juce::AudioProcessor& processorToWatch) : processor (processorToWatch)
    {
        processor.addListener (this);
    }

    ~HostRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back ({ nameOf (index), value });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        gestures.push_back ("begin " + nameOf (index).toStdString());
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        gestures.push_back ("end " + nameOf (index).toStdString());
    }

    // The values the host was told for one parameter, in order.
    std::vector<float> valuesOf (const juce::String& name) const
    {
        std::vector<float> values;
        for (const auto& change : changes)
            if (change.name == name)
                values.push_back (change.value);
        return values;
    }

    void clear()
    {
        changes.clear();
        gestures.clear();
    }

    std::vector<Change> changes;
    std::vector<std::string> gestures;

private:
    juce::String nameOf (int index) const { return processor.getParameters()[index]->getName (100); }

    juce::AudioProcessor& processor;
};
