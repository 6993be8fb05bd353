#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/ParameterLayout.h"

// The 74 parameters of the layout on a bare processor: no engine, no preset store. For tests that
// need the parameters as the layout makes them, or a parameter list to hand to a store.
class ParameterHost : public juce::AudioProcessor
{
public:
    ParameterHost()
        : tree (*this, nullptr, "Parameters", createParameterLayout())
    {
        for (int i = 0; i < ParameterIndex::count; ++i)
            parameterList.push_back (tree.getParameter (parameterIdForIndex (i)));
    }

    juce::RangedAudioParameter& parameter (int index) { return *parameterList[(size_t) index]; }

    std::vector<juce::RangedAudioParameter*> parameterList;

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

private:
    juce::AudioProcessorValueTreeState tree;
};
