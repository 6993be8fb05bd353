#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/DirectParameterListener.h"
#include "engine/HostPosition.h"
#include "engine/ModulatedDelay.h"
#include "engine/SmoothedBiquad.h"
#include "engine/StartDelayLine.h"
#include "engine/StereoFrameFifo.h"
#include "engine/TranspositionShifters.h"
#include "parameters/PersonParameters.h"

// One person's signal chain: a short LFO-modulated delay, pitch shifting by the person's
// transposition, the start delay, distance (level and low-pass), pan and level, with short
// fades when the person is switched in or out of bypass. Block processing runs the seven one
// after another on the same input block.
class PersonVoice
{
public:
    PersonVoice (const PersonParameters& person, juce::AudioProcessorValueTreeState& parameters);
    ~PersonVoice();

    // Both start the voice afresh (startAfresh).
    void prepareSampleRate (double newSampleRate);
    void prepareBlockSize (int newBlockSize);

    // Any thread, never while a block runs: the voice as a freshly made one is once prepared,
    // keeping what it allocated. Nothing it heard before is left (delay lines, shifters, filter,
    // modulation phase, pan and level glides, fades under way), and it stands where its
    // parameters say: at their transposition and bypass, with no change to fade. Allocates nothing.
    // It then stays so until the first sample that is not silence reaches it, and starts there.
    void startAfresh();

    // The host's transport for the coming block, read by the processor on the audio thread.
    void setHostPosition (const HostPosition& position) noexcept { hostPosition = position; }

    // One block; input is the shared, read-only two-channel block of blockSize samples.
    void process (const juce::AudioBuffer<float>& input);
    const juce::AudioBuffer<float>& getOutput() const noexcept { return output; }

    // The bypass as the last block saw it: block processing adds the output and completes a
    // fade-out (reset) or a waiting fade-in (refreshBypassed) from this, never from the flags
    // themselves, which the message thread may change meanwhile.
    struct BlockBypass
    {
        bool bypassed = false;      // the block left the output silent
        bool changePending = false; // the block faded out or in
        bool fadingOut = false;     // the direction of that fade
    };
    BlockBypass getBlockBypass() const noexcept { return blockBypass; }

    bool isBypassed() const noexcept { return bypassed.load(); }
    bool isBypassChangePending() const noexcept { return bypassChangePending.load(); }
    bool getBypassTarget() const noexcept { return bypassTarget.load(); }
    void refreshBypassed();

    // Any thread, the audio thread too (the MIDI note mapping steers the voice directly): what the
    // Bypass and Transpos parameters ask for. Both only store atomics.
    void requestBypass (bool shouldBypass) noexcept;
    void requestTransposition (float semitones) noexcept;

    // Completes a switch into bypass once its fade-out block has been heard.
    void reset();

    // The modulated delay the LFO last asked for, in milliseconds.
    float getModulationTargetMs() const noexcept { return modulatedDelay.getTargetDelayMs(); }

    // Low-pass cutoff in Hz for x = 1 - Distance: the farther the person, the duller.
    static float cutoffForDistance (float x) noexcept;

    // Measured: with its settings the shifter's output lags its input by at most 45 ms of frames
    // at any rate, block length and transposition, fresh or after a change.
    static constexpr double shifterHeadStartSeconds = 0.046;

    // Frames of silence the shifter's output starts with, so that every block can be filled.
    static int shifterPrimeFrames (double sampleRate) noexcept;

    // The LFO moves the modulated delay at this step, whatever the host's blocks.
    static constexpr int lfoGridSamples = 64;

private:
    float attenuationForDistance (float distance) const noexcept;
    void applyParameterTargets();
    // The voice's chain on block, n samples: the modulated delay, the pitch, the start delay,
    // distance, pan and level. start is where block begins in the host's block.
    void processChain (juce::AudioBuffer<float>& block, int n, int start);
    // The modulated delay with its LFO taken on the voice's own grid of lfoGridSamples, counted from
    // its start, so that neither the host's blocks nor where they begin change the modulation.
    void processModulatedDelay (juce::AudioBuffer<float>& block, int n, int start);
    float lfoTarget (juce::int64 offsetInBlock) const;
    void processPitch (juce::AudioBuffer<float>& block, int n);
    void pullShiftedFrames (juce::AudioBuffer<float>& block, int n);
    // The first sample of the voice's copy of the input that is not silence; n if there is none.
    int firstSoundingSample (int n) const noexcept;
    // The chain as a fresh voice's, at the parameters as they stand: where a voice that heard
    // only silence since it started begins.
    void startAtSignal();
    // The distance filter and the pan at the parameters as they stand, with no glide to come.
    void startDistanceAndPan();
    // Forgets what the shifter and its frame store hold and starts the store again with its
    // head start of silence; neither allocates.
    void discardShiftedFrames();
    // Starts the new transposition on an empty shifter already set to it.
    void startNewPitch() noexcept;
    void sizeShifterBuffers();
    std::optional<BiquadCoefficients> distanceDesign() const;
    std::pair<float, float> panGains() const;
    void processDistance (juce::AudioBuffer<float>& block, int n);
    void processPan (juce::AudioBuffer<float>& block, int n);
    void processLoudness (juce::AudioBuffer<float>& block, int n);

    double sampleRate = 0.0;
    int blockSize = 0;
    // The longest block prepared so far: the storage every block buffer keeps.
    int largestBlockSize = 0;
    juce::AudioBuffer<float> output { 2, 0 };
    std::atomic<float>* panValue = nullptr;
    std::atomic<float>* pitchRateValue = nullptr;
    std::atomic<float>* loudnessValue = nullptr;
    std::atomic<float>* distanceValue = nullptr;
    juce::NormalisableRange<float> pitchRateRange;
    juce::NormalisableRange<float> precisionStepRange { 0.0f, 13.0f };
    std::atomic<float> targetSemitones { 0.0f };
    std::atomic<float> currentSemitones { 0.0f };
    std::vector<float> interleaveBuffer;
    ModulatedDelay modulatedDelay;
    TranspositionShifters shifters;
    // The shifter hands out whole processing sequences, so some blocks get fewer frames than
    // they need; this store evens that out with a fixed head start of silence.
    StereoFrameFifo shiftedFrames;
    std::vector<float> receiveBuffer;
    int shifterHeadStart = 0;
    // Transpos and Bypass follow their parameters on the changing thread; their callbacks only
    // store atomics.
    juce::RangedAudioParameter* transposParameter;
    juce::RangedAudioParameter* bypassParameter;
    std::unique_ptr<DirectParameterListener> transposAttachment;
    std::unique_ptr<StartDelayLine> startDelayLine;
    // Counts free-running samples for sessions of any length.
    juce::int64 lfoSampleCounter = 0;
    // Where the voice stands in its LFO grid.
    int lfoGridPosition = 0;
    // Until the first sample that is not silence reaches it, the voice stays as it started, so
    // that however long the host played silence first, what follows sounds the same.
    bool waitingForSignal = true;
    float beatsPerBar = 4.0f;
    static constexpr float lfoRateFactors[14] { 2.0f,   1.0f,  0.9375f, 0.875f, 0.8125f, 0.75f,  0.6875f,
                                                0.625f, 0.5625f, 0.5f,  0.4375f, 0.375f, 0.3125f, 0.25f };
    juce::RangedAudioParameter* precisionParameter;
    juce::RangedAudioParameter* detuneParameter;
    HostPosition hostPosition;
    juce::RangedAudioParameter* distanceParameter;
    std::unique_ptr<SmoothedBiquad> distanceFilter;
    juce::LinearSmoothedValue<float> attenuationDb;
    float panGainLeft = 1.0f;
    float panGainRight = 1.0f;
    juce::LinearSmoothedValue<float> loudnessDb;
    float farAttenuationDb = -15.0f;
    // What Bypass last asked for, which a completed switch settles on.
    std::atomic<bool> requestedBypass { false };
    std::atomic<bool> bypassChangePending { false };
    std::atomic<bool> bypassed { false };
    std::atomic<bool> bypassTarget { false };
    std::unique_ptr<DirectParameterListener> bypassAttachment;
    BlockBypass blockBypass;
    juce::LinearSmoothedValue<float> pitchSemitones;
    int pitchChangeCountdown = 0;
    bool pitchChangeActive = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PersonVoice)
};
