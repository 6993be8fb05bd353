#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "engine/ConvolutionReverb.h"
#include "engine/HostPosition.h"
#include "parameters/ParameterLayout.h"
#include "engine/PersonVoice.h"
#include "engine/PluginState.h"
#include "engine/SmoothedBiquad.h"
#include "presets/PresetFileStore.h"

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
    const std::atomic<float>* getImpulseResponseLength() const { return reverb->getImpulseResponseSeconds(); }
    PresetFileStore* getPresetStore() { return presetStore.get(); }
    // Tells an open editor, on the message thread, that a host restore has set the shared fields.
    juce::ChangeBroadcaster& getSharedFieldsRestoredBroadcaster() { return sharedFieldsRestored; }

    // Sets each voice's spare pitch shifter to the transposition it is asked for. A thread of the
    // processor's does this every few milliseconds; any thread but the audio thread may.
    void prepareSpareShifters();

    juce::AudioProcessorValueTreeState& getValueTreeState() { return *apvts; }
    ConvolutionReverb& getReverb() { return *reverb; }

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

        // One value for the whole block: a step, then a skip over the rest of it.
        float nextBlockValue (int numSamples)
        {
            applyTarget();
            const auto value = smoother.getNextValue();
            smoother.skip (numSamples);
            return value;
        }
    };

    void attachTargetListener (SmoothedParameter& smoothed, juce::RangedAudioParameter* parameter);
    void createVoices();
    // Reads the host's transport on the audio thread, once per block before the voices run,
    // and hands each voice a copy.
    void readHostPosition();

    // Preparation and latency.
    void prepareSampleRate (double sampleRate);
    void prepareBlockSize (int numSamples);
    void runWarmUpBlock (int numSamples);
    // Forces the next block to prepare both the rate and the block size again.
    void markUnprepared() noexcept;

    // The stages of one block, called in signal order from processBlockBody.
    void processBlockBody (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);
    void prepareForBlock (int numSamples);
    void clearUnusedOutputs (juce::AudioBuffer<float>& buffer);
    void mapMidiNotes (const juce::MidiBuffer& midi);
    void applyMidiNoteMapping (const juce::MidiBuffer& midi);
    void replaceNonFiniteInput (juce::AudioBuffer<float>& buffer);
    bool detectSidechain (juce::AudioBuffer<float>& buffer);
    void copyDrySourceToWorkBuffer (juce::AudioBuffer<float>& buffer);
    void writeBypassedOutput (juce::AudioBuffer<float>& buffer);
    void applyInputGain (juce::AudioBuffer<float>& work);
    void applyHighPass (int numSamples);
    void updateHighPassCoefficients();
    void processPersons();
    void processPersonsInParallel();
    void sumPersons (int numSamples);
    // Returns the level of the reverb term for this block: 0 while no response plays.
    float processReverb (int numSamples);
    void mixDryAndWet (juce::AudioBuffer<float>& buffer, float reverbLevel);
    void writeMixedOutput (juce::AudioBuffer<float>& output, int numSamples);
    void applyOutputGain (juce::AudioBuffer<float>& buffer);
    void updateInputMeters (const juce::AudioBuffer<float>& source);
    void updateOutputMeters (const juce::AudioBuffer<float>& source);

    // The main input and output as the host lays them out, and the sidechain when enabled.
    juce::AudioBuffer<float> mainInput (juce::AudioBuffer<float>& buffer);
    juce::AudioBuffer<float> mainOutput (juce::AudioBuffer<float>& buffer);
    juce::AudioBuffer<float> sidechainInput (juce::AudioBuffer<float>& buffer);
    // The buffer the dry signal comes from in this block: the sidechain when it carries signal.
    juce::AudioBuffer<float> drySource (juce::AudioBuffer<float>& buffer);
    void reverbTypeChanged (float newType);
    void reverbAmbientChanged (float newAmbient);

    // Plug-in state. The shared fields and the preset store belong to the message thread; a host
    // that saves or restores from another thread works through the snapshot and the pending
    // restore below, both behind sharedFieldsLock.
    void restoreParameters (const PluginState& state);
    PluginState::SharedFields validatedFields (PluginState::SharedFields fields) const;
    PluginState::SharedFields captureSharedFields() const;
    void applySharedFields (const PluginState::SharedFields& fields);
    void applyPendingSharedFields();
    PluginState::SharedFields refreshSharedFieldsSnapshot();

    std::unique_ptr<juce::AudioProcessorValueTreeState> apvts;
    std::vector<juce::RangedAudioParameter*> parameterList;

public:
    // Written by the audio thread once per block, polled by the editor's meters: relaxed atomics.
    std::atomic<float> inputPeakLevels[2] {};
    std::atomic<float> outputPeakLevels[2] {};
    std::atomic<float> inputRmsLevels[2] {};
    std::atomic<float> outputRmsLevels[2] {};
    static_assert (std::atomic<float>::is_always_lock_free, "the meters' levels must not lock the audio thread");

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

    // Sets the voices' spare shifters to the transpositions they are asked for, off the audio
    // threads, so that a transposition change allocates nothing in a block.
    struct ShifterPreparer : juce::Thread
    {
        explicit ShifterPreparer (SaldenoStudioTarnholmAudioProcessor& p) : juce::Thread ("Pitch shifter preparer"), processor (p) {}
        void run() override;
        SaldenoStudioTarnholmAudioProcessor& processor;
    } shifterPreparer { *this };
    std::unique_ptr<PresetFileStore> presetStore;

    juce::AudioBuffer<float> workBuffer { 2, 0 };
    SmoothedParameter dryWet, inputGain, outputGain;
    juce::dsp::ProcessSpec processSpec {};
    std::unique_ptr<SmoothedBiquad> highPassFilter;
    float highPassCoefficients[5] {}; // b0, b1, b2, a1, a2
    SmoothedParameter ambient;
    juce::RangedAudioParameter* reverbLengthParameter = nullptr;
    juce::RangedAudioParameter* reverbTypeParameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> reverbTypeAttachment;
    juce::AudioBuffer<float> reverbBuffer { 2, 0 };
    std::unique_ptr<ConvolutionReverb> reverb;
    juce::RangedAudioParameter* dryWetBypassParameter = nullptr;
    juce::RangedAudioParameter* midiParameter = nullptr;
    std::vector<juce::RangedAudioParameter*> bypassParameters;
    std::vector<juce::RangedAudioParameter*> transposParameters;
    juce::RangedAudioParameter* hightpassParameter = nullptr;
    juce::NormalisableRange<float> transposRange;
    int midiNoteSlots[ParameterIndex::personCount] { -1, -1, -1, -1, -1, -1, -1 };

    // Keeps the MIDI input device count fresh on the message thread for the audio thread to read.
    struct MidiDeviceWatcher : juce::Timer
    {
        void timerCallback() override;
    } midiDeviceWatcher;

    // The shared fields as the message thread last saw them, for a host that saves from another
    // thread, and a restore from another thread that waits for the message thread.
    juce::SpinLock sharedFieldsLock;
    PluginState::SharedFields sharedFieldsSnapshot;
    std::optional<PluginState::SharedFields> pendingSharedFields;
    juce::ChangeBroadcaster sharedFieldsRestored;

    // Runs the pending restore on the message thread and keeps the snapshot fresh there.
    // Declared last, so it stops before anything it touches goes.
    struct SharedFieldsHandOver : juce::AsyncUpdater, juce::Timer
    {
        explicit SharedFieldsHandOver (SaldenoStudioTarnholmAudioProcessor& p) : processor (p) {}
        void handleAsyncUpdate() override { processor.applyPendingSharedFields(); }
        void timerCallback() override { processor.refreshSharedFieldsSnapshot(); }
        SaldenoStudioTarnholmAudioProcessor& processor;
    } sharedFieldsHandOver { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaldenoStudioTarnholmAudioProcessor)
};
