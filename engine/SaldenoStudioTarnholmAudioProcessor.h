#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "engine/HostPosition.h"
#include "engine/ParameterLayout.h"
#include "engine/PersonVoice.h"

// The plug-in's audio processor: the object the host drives and everything else hangs from.
// It owns the parameter tree and the engine, and holds the fields the editor shares with it.
class SaldenoStudioTarnholmAudioProcessor : public juce::AudioProcessor
{
public:
    SaldenoStudioTarnholmAudioProcessor();
    ~SaldenoStudioTarnholmAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Shared with the editor, which keeps these pointers for its lifetime.
    std::vector<juce::RangedAudioParameter*>* getParameterList() { return &parameterList; }
    bool* getIsKeepRatio() { return &Is_Keep_Ratio; }
    int* getFocusId() { return &Focus_Id; }
    int* getSizeState() { return &Size_State; }
    int* getPresetActivationIndex() { return &Preset_Activation_Index; }
    bool* getSavedBypass() { return Saved_Bypass; }
    juce::String* getTargetFolder() { return &Target_Folder; }
    juce::String* getOpenSaveDir() { return &Open_Save_Dir; }

    juce::AudioProcessorValueTreeState& getValueTreeState() { return *apvts; }

    static constexpr const char* presetFolderName = "SaldenoStudio_Quellary";

private:
    // A parameter's normalised value, handed from its listener (message thread) to a smoother
    // the audio thread advances; the audio thread picks the latest target up once per block.
    struct SmoothedParameter
    {
        juce::LinearSmoothedValue<float> smoother;
        std::atomic<float> target { 0.0f };
        juce::RangedAudioParameter* parameter = nullptr;
        std::unique_ptr<juce::ParameterAttachment> attachment;

        void applyTarget() { smoother.setTargetValue (target.load (std::memory_order_relaxed)); }
    };

    void attachTargetListener (SmoothedParameter& smoothed, juce::RangedAudioParameter* parameter);
    void createVoices();
    // Reads the host's transport on the audio thread, once per block before the voices run,
    // and hands each voice a copy.
    void readHostPosition();
    void reverbTypeChanged (float newType);
    void reverbAmbientChanged (float newAmbient);

    std::unique_ptr<juce::AudioProcessorValueTreeState> apvts;
    std::vector<juce::RangedAudioParameter*> parameterList;

public:
    float inputPeakLevels[2] {};
    float outputPeakLevels[2] {};
    float inputRmsLevels[2] {};
    float outputRmsLevels[2] {};

private:
    bool Saved_Bypass[ParameterIndex::personCount] {};
    // Zero forces the first block to prepare.
    double preparedSampleRate = 0.0;
    int preparedBlockSize = 0;
    int Preset_Activation_Index = 0;
    int Size_State = 0;
    int Focus_Id = 0;
    bool Is_Keep_Ratio = true;
    juce::String Target_Folder { "Short" };
    juce::String Open_Save_Dir;
    bool sidechainActive = false;
    std::vector<std::unique_ptr<PersonVoice>> voices;
    // Until a host gives a position: 120 bpm, 4/4, not playing.
    HostPosition hostPosition;

    juce::AudioBuffer<float> workBuffer { 2, 0 };
    SmoothedParameter dryWet, inputGain, outputGain;
    juce::dsp::ProcessSpec processSpec {};
    float highPassCoefficients[5] {};
    SmoothedParameter ambient;
    juce::RangedAudioParameter* reverbLengthParameter = nullptr;
    juce::RangedAudioParameter* reverbTypeParameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> reverbTypeAttachment;
    juce::AudioBuffer<float> reverbBuffer { 2, 0 };
    juce::RangedAudioParameter* dryWetBypassParameter = nullptr;
    juce::RangedAudioParameter* midiParameter = nullptr;
    std::vector<juce::RangedAudioParameter*> bypassParameters;
    std::vector<juce::RangedAudioParameter*> transposParameters;
    juce::RangedAudioParameter* hightpassParameter = nullptr;
    juce::NormalisableRange<float> transposRange;
    int midiNoteSlots[ParameterIndex::personCount] { -1, -1, -1, -1, -1, -1, -1 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaldenoStudioTarnholmAudioProcessor)
};
