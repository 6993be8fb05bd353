#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "engine/BackgroundWorker.h"
#include "engine/BlockSmoothedValue.h"
#include "engine/ConvolutionReverb.h"
#include "engine/GainStage.h"
#include "engine/HighPassStage.h"
#include "engine/HostPosition.h"
#include "parameters/ParameterLayout.h"
#include "engine/MidiNoteAssigner.h"
#include "engine/ParameterPublisher.h"
#include "engine/PersonVoice.h"
#include "engine/PluginState.h"
#include "engine/RenderMode.h"
#include "engine/RenderPaceJudge.h"
#include "engine/SharedFieldsHandOver.h"
#include "platform/CountingSemaphore.h"
#include "platform/MidiInputDevices.h"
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
    // Between runs, with processing suspended, from whichever thread the host likes (a VST3 host
    // calls it when it stops processing, on its audio thread or its own): the engine from the next
    // block on as prepareToPlay leaves it. Allocates, locks and waits for nothing.
    void reset() override;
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
    // Tells an open editor, on the message thread, that the reverb chose a new response.
    juce::ChangeBroadcaster& getNewReverbResponses() { return reverb->getNewResponses(); }
    PresetFileStore* getPresetStore() { return presetStore.get(); }
    // Tells an open editor, on the message thread, that a host restore has set the shared fields.
    juce::ChangeBroadcaster& getSharedFieldsRestoredBroadcaster() { return sharedFieldsRestored; }

    // Whether values the MIDI note mapping chose still wait for the message thread to reach the
    // parameters (and so the host and the editor).
    bool hasParameterValuesToPublish() const noexcept { return parameterPublisher->hasPending(); }

    // Any thread: what went wrong with the engine's preparations off the audio thread, for a
    // host's or a test's eyes (there is no log): preparations that failed (out of memory; the
    // next block asks again), and whether one waits for a worker whose thread is not running.
    // Meanwhile blocks pass the dry signal. The reverb reports its own.
    juce::int64 getFailedPreparations() const noexcept { return failedPreparations.load(); }
    bool isPreparationHeldUpByStoppedWorker() const noexcept { return preparationHeldUp.load(); }

    // For measurements whose blocks come back to back but stand for real-time playback
    // (benchmarks): with false, only the host's word makes a block's render mode anything but
    // real time, whatever the blocks' pace. Before processing.
    void setRenderPaceJudged (bool judged) noexcept { renderPaceJudged = judged; }

    // The clock the blocks' pace is judged by, in seconds (a steady clock unless told): for tests
    // that play a host's timeline in less time than it lasts. Before processing. The waits a
    // block's render mode allows are measured on the steady clock whatever this one says.
    void setBlockClock (std::function<double()> secondsNow) { blockClock = std::move (secondsNow); }

    // The audio thread's, or between blocks: the render mode of the last block, for a host's or a
    // test's eyes.
    RenderMode getLastRenderMode() const noexcept { return lastRenderMode; }

    juce::AudioProcessorValueTreeState& getValueTreeState() { return *apvts; }
    ConvolutionReverb& getReverb() { return *reverb; }

    static constexpr const char* presetFolderName = "SaldenoStudio_Quellary";

private:
    void createVoices();
    // Hands each voice a copy of the host's transport, once per block before the voices run.
    void readHostPosition();

    // Preparation and latency. The engine is prepared by prepareToPlay, or, when a block finds
    // the rate changed, a block longer than any before or a failure: on the background worker
    // while blocks pass the dry signal (a block judged ahead waits for it until its deadline), or,
    // when the host says it renders offline, by the block itself. See engineState for who may
    // touch what.
    void prepareEngine (double sampleRate, int numSamples);
    // False, leaving the engine unprepared, when the preparation ran out of memory.
    bool prepareEngineSafely (double sampleRate, int numSamples) noexcept;
    void prepareSampleRate (double sampleRate);
    void prepareBlockSize (int numSamples);
    void prepareEngineInBackground();
    void runWarmUpBlock (int numSamples);
    // The engine as a new instance's once prepared, keeping what it allocated: nothing heard
    // before, no glide, fade, crossfade, held note or judgement under way, everything where the
    // parameters say. Only by whoever may touch the engine; allocates, locks and waits for nothing.
    void startEngineAfresh();
    // The block's own: has the next block prepare the engine again.
    void markUnprepared() noexcept;
    // The rate blocks arrive at: the host's, or the one prepareToPlay was given (0 after a rate
    // that is not a real one).
    double rateForBlocks() const noexcept;

    // The stages of one block, called in signal order from processBlockBody.
    void processBlockBody (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);
    // Decided once at the start of every block, from the host's word, its transport (read here,
    // once per block) and the pace of its blocks, and handed to every stage that leaves work to
    // other threads: what the block may wait for or do itself of that work.
    RenderMode renderModeFor (int numSamples);
    double blockClockSeconds() const;
    void clearUnusedOutputs (juce::AudioBuffer<float>& buffer);
    void mapMidiNotes (const juce::MidiBuffer& midi);
    void replaceNonFiniteInput (juce::AudioBuffer<float>& buffer);
    void detectSidechain (juce::AudioBuffer<float>& buffer);
    // False while the engine is not ready for a block of numSamples at the host's rate. It asks
    // the worker for a preparation: in real time it goes on without it, judged ahead it waits for
    // it until the block's deadline; offline it prepares here (waiting a bounded time for one the
    // worker is running).
    bool engineReadyFor (int numSamples, const RenderMode& mode);
    // Waits for a preparation as long as the render mode allows (judged ahead, until the block's
    // deadline; offline, a bounded time for one under way) and returns the state it then finds.
    int awaitPreparation (const RenderMode& mode);
    void passDrySignal (juce::AudioBuffer<float>& buffer);
    void copyDrySourceToWorkBuffer (juce::AudioBuffer<float>& buffer);
    void requestReverbType();
    void writeBypassedOutput (juce::AudioBuffer<float>& buffer);
    // False when a voice failed: the block passes the dry signal and the engine is prepared again.
    bool processPersons();
    void sumPersons (int numSamples);
    // Returns the level of the reverb term for this block: 0 while no response plays.
    float processReverb (int numSamples, const RenderMode& mode);
    void mixDryAndWet (juce::AudioBuffer<float>& buffer, float reverbLevel);
    void writeMixedOutput (juce::AudioBuffer<float>& output, int numSamples);
    void updateInputMeters (const juce::AudioBuffer<float>& source);
    void updateOutputMeters (const juce::AudioBuffer<float>& source);

    // The main input and output as the host lays them out, and the sidechain when enabled.
    juce::AudioBuffer<float> mainInput (juce::AudioBuffer<float>& buffer);
    juce::AudioBuffer<float> mainOutput (juce::AudioBuffer<float>& buffer);
    juce::AudioBuffer<float> sidechainInput (juce::AudioBuffer<float>& buffer);
    // The buffer the dry signal comes from in this block: the sidechain when it carries signal.
    juce::AudioBuffer<float> drySource (juce::AudioBuffer<float>& buffer);

    // Plug-in state. The shared fields and the preset store belong to the message thread; a host
    // that saves or restores from another thread works through sharedFieldsHandOver.
    void restoreParameters (const PluginState& state);
    PluginState::SharedFields validatedFields (PluginState::SharedFields fields) const;
    PluginState::SharedFields captureSharedFields() const;
    void applySharedFields (const PluginState::SharedFields& fields);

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
    // Who may touch the engine (the voices, the buffers, the stages) and what it is prepared for
    // (the three fields below): one state, moved by compare-exchange.
    // - unprepared: nobody; a block asks for a preparation (or, offline, takes it).
    // - requested: a block asked the worker (rateToPrepare, blockSizeToPrepare); the worker takes
    //   it to preparing, or an offline block does.
    // - preparing: whoever moved it there, alone; it publishes ready (or unprepared on failure).
    // - ready: the block alone, which may prepare shorter blocks itself.
    // prepareToPlay, and the worker while it prepares, hold preparationLock, so that prepareToPlay
    // (a bad rate too) waits for a preparation under way instead of racing it; the block never
    // takes the lock.
    enum EngineState : int { unprepared, requested, preparing, ready };
    std::atomic<int> engineState { unprepared };
    double preparedSampleRate = 0.0;
    int preparedBlockSize = 0;
    int largestPreparedBlock = 0;
    std::atomic<double> rateToPrepare { 0.0 };
    std::atomic<int> blockSizeToPrepare { 0 };
    juce::CriticalSection preparationLock;
    // Posted by the worker after each preparation, for a block that waits for it.
    CountingSemaphore preparationFinished;
    // The rate of the last prepareToPlay; 0 after one with a rate that is not a real one.
    std::atomic<double> hostRate { 0.0 };
    std::atomic<juce::int64> failedPreparations { 0 };
    std::atomic<bool> preparationHeldUp { false };
    // The audio thread's: how fast blocks arrive, since the host's stream last broke, and the
    // mode that made of the last block. The clock is set before processing.
    RenderPaceJudge renderPace;
    std::atomic<bool> renderPaceJudged { true };
    std::function<double()> blockClock;
    RenderMode lastRenderMode;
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

    std::unique_ptr<PresetFileStore> presetStore;

    // The stages read their parameters at the start of each block, however the host set them.
    juce::AudioBuffer<float> workBuffer { 2, 0 };
    std::unique_ptr<GainStage> inputGain, outputGain;
    std::unique_ptr<HighPassStage> highPass;
    BlockSmoothedValue dryWet, ambient;
    juce::RangedAudioParameter* dryWetParameter = nullptr;
    juce::RangedAudioParameter* ambientParameter = nullptr;
    juce::RangedAudioParameter* reverbTypeParameter = nullptr;
    // The type the reverb was last asked for; -1 has the next block ask again.
    int requestedReverbType = -1;
    juce::AudioBuffer<float> reverbBuffer { 2, 0 };
    std::unique_ptr<ConvolutionReverb> reverb;
    juce::RangedAudioParameter* dryWetBypassParameter = nullptr;
    juce::RangedAudioParameter* midiParameter = nullptr;
    juce::NormalisableRange<float> transposRange;
    MidiNoteAssigner midiNotes;
    // The MIDI mapping's Transpos and Bypass values, on their way to the host and the editor.
    std::unique_ptr<ParameterPublisher> parameterPublisher;
    // Prepares the engine on the background worker for a block that found it unprepared.
    // Removed first in the destructor, before anything it touches goes.
    std::unique_ptr<BackgroundJob> preparation;

    // Keeps the MIDI input device count fresh for the audio thread to read, from the first
    // preparation on.
    MidiInputDevices::Watcher midiDeviceWatcher;

    juce::ChangeBroadcaster sharedFieldsRestored;

    // Declared last, so it stops before anything it touches goes.
    SharedFieldsHandOver sharedFieldsHandOver { [this] { return captureSharedFields(); },
                                                [this] (const PluginState::SharedFields& fields) { applySharedFields (fields); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaldenoStudioTarnholmAudioProcessor)
};
