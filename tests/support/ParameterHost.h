#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

#include "parameters/ParameterLayout.h"
#include "parameters/PersonParameters.h"

// The 74 parameters of the layout on a bare processor: no engine, no preset store. For tests that
// drive engine parts with real parameters, or need a parameter list to hand to a store.
class ParameterHost : public juce::AudioProcessor
{
public:
    ParameterHost()
        : parameters (*this, nullptr, "Parameters", createParameterLayout())
    {
        for (int i = 0; i < ParameterIndex::count; ++i)
            parameterList.push_back (parameters.getParameter (parameterIdForIndex (i)));
    }

    juce::RangedAudioParameter& parameter (int index) { return *parameterList[(size_t) index]; }

    PersonParameters parametersOf (int person) const { return PersonParameters::of (parameterList, person); }

    juce::RangedAudioParameter& parameter (int person, ParameterIndex::PersonOffset offset)
    {
        return parametersOf (person)[offset];
    }

    // Sets a person's parameter in its own units, as a host or the editor would.
    void set (int person, ParameterIndex::PersonOffset offset, float value)
    {
        auto& p = parameter (person, offset);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    const juce::String getName() const override { return "ParameterHost"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState parameters;
    std::vector<juce::RangedAudioParameter*> parameterList;
};
