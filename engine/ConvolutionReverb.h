#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

#include "engine/BackgroundWorker.h"
#include "engine/ImpulseResponseCache.h"
#include "engine/PartitionedConvolution.h"

#include "parameters/ReverbTypeNames.h"
#include "engine/DirectParameterListener.h"

// The processor's reverb: one of the embedded impulse responses, chosen by "Reverb Type",
// shortened by "Reverb Length" and faded by "Reverb Decay", played by a partitioned convolution
// whose long tail other threads compute ahead of time. The message thread posts requests; block
// processing hands them over (serveRequests) and runs the convolution (process) on the audio
// thread. Decoding, trimming and building a convolution run as a job on the process's background
// worker, one step at a time; the block only passes requests in and finished convolutions on, and
// hands the ones it no longer plays back to the worker to be freed.
class ConvolutionReverb : private juce::AsyncUpdater
{
public:
    static constexpr int numImpulseResponses = lastReverbType;

    // Pending requests, as bits, so that a rebuild asked for never hides a pending selection.
    enum Request : int
    {
        noRequest = 0,
        selectRequest = 1,  // decode the response of requestedType
        rebuildRequest = 2  // rebuild the trimmed copy and a convolution that plays it
    };

    // What a block did with the pending requests: handed a selection or a rebuild to the worker,
    // or dropped a rebuild because no response is decoded.
    enum class ServedRequest { none, selection, rebuild, skippedRebuild };

    struct TrimSize
    {
        int length; // samples kept from the start of the response
        int fade;   // samples at the end of those that fade out to silence
    };

    ConvolutionReverb (juce::RangedAudioParameter* lengthParameter, juce::RangedAudioParameter* decayParameter);
    ~ConvolutionReverb() override;

    // Any thread, the audio thread too: asks for another impulse response (only stores the request).
    void requestImpulseResponse (int type);

    // Before processing, and whenever the rate or maximum block size changes; not while a block
    // runs. A rate that is not a positive finite number leaves the reverb unprepared: it plays
    // nothing until a later prepare with a real rate.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Not while a block runs: frees the convolutions and this reverb's hold on its decoded
    // response; the next prepare and the requests after it build them again.
    void release();

    // Audio thread, once per block: passes a finished convolution on, then hands at most one
    // pending request to the worker, and only while the worker is free and no crossfade is under
    // way. Never decodes, copies, allocates or waits.
    ServedRequest serveRequests();

    // Audio thread: convolves block in place while a response is loaded (silence while its
    // convolution is still being built); otherwise leaves it. With ringOut, a convolution that
    // was running goes on with the response it holds although none is chosen any more, so its
    // tail can fade instead of stopping. Returns whether it ran.
    bool process (const juce::dsp::AudioBlock<float>& block, bool ringOut = false);

    // Any thread: while set, a block waits for a tail result that is late instead of leaving it
    // out. For offline rendering, which runs faster than real time.
    void setNonRealtime (bool shouldWait) { waitForLateResults.store (shouldWait, std::memory_order_relaxed); }

    // Audio thread (or between blocks): a convolution of a chosen response is playing.
    bool isResponsePlaying() const { return responsePlaying.load(); }

    // Any thread: something asked for is not yet playing (a request, the worker's job, or the
    // announcement of a new length).
    bool hasWorkInFlight() const;

    // Any thread: how long the reverb can ring with the current settings, in seconds: the trimmed
    // length of the chosen response, or, once "None" is chosen, of the one still ringing out.
    double getTailSeconds() const;

    // Any thread: tail results the playing convolutions missed because they were late.
    juce::int64 getLateTailSegments() const { return lateTailSegments.load (std::memory_order_relaxed); }

    // The worker's steps; tests call them directly while no work is in flight.
    // Takes the decoded response of a type (1 to 34) from the process's cache; any other type,
    // or a failed decode, leaves no response: one silent sample per channel and 0 seconds.
    void selectImpulseResponse (int type);

    // Builds trimmedImpulseResponse from the decoded response and the Length and Decay values.
    // Returns false, building nothing, while no response is decoded.
    bool buildTrimmedImpulseResponse();

    // L = 1024 + round ((N - 1024) x length), F = 256 + round ((1 - decay) x (L - 256)), products
    // in float, halves away from zero. Needs numSamples >= minimumLengthSamples.
    static TrimSize computeTrimSize (int numSamples, float lengthValue, float decayValue);

    int getPendingRequests() const { return requestState.load(); }
    int getRequestedType() const { return requestedType.load(); }
    bool hasImpulseResponse() const { return impulseResponseSeconds.load() > 0.0f; }
    const std::atomic<float>* getImpulseResponseSeconds() const { return &impulseResponseSeconds; }
    float getImpulseResponseSampleRate() const { return impulseResponseSampleRate; }
    const juce::AudioBuffer<float>& getFullImpulseResponse() const { return decoded != nullptr ? decoded->samples : noResponse; }
    const juce::AudioBuffer<float>& getTrimmedImpulseResponse() const { return trimmedImpulseResponse; }
    TrimSize getLastTrimSize() const { return lastTrimSize; }
    float getLengthValue() const { return lengthValue.load(); }
    float getDecayValue() const { return decayValue.load(); }

    static constexpr int minimumFadeSamples = 256;
    static constexpr int minimumLengthSamples = 1024;

private:
    // What the worker is doing; the audio thread starts a job only from idle and takes a finished
    // convolution only from responseReady.
    enum WorkerState : int { idle, selecting, rebuilding, responseReady };

    static constexpr int retiredSlots = 4;

    void lengthChanged (float newLength);
    void decayChanged (float newDecay);
    void clearImpulseResponse();
    void runJob();
    std::unique_ptr<PartitionedConvolution> buildConvolution();
    void freeRetiredConvolutions();
    void dropConvolutions();
    void takeReadyConvolution();
    void retire (std::unique_ptr<PartitionedConvolution>& convolution) noexcept;
    void crossfade (const juce::dsp::AudioBlock<float>& part, bool wait) noexcept;
    void handleAsyncUpdate() override;

    std::atomic<int> requestState { selectRequest };
    std::atomic<int> requestedType { 0 };
    float impulseResponseSampleRate = 44100.0f;
    // Written by the parameters' callbacks, read by the worker's rebuild and the tail.
    std::atomic<float> lengthValue { 1.0f };
    std::atomic<float> decayValue { 0.0f };
    // Written by the worker, read by the callbacks, the audio thread and the editor.
    std::atomic<float> impulseResponseSeconds { 0.0f };

    // The worker's: the decoded response from its selection until a convolution is built from it
    // (shared with other reverbs that hold it), the trimmed copy while that convolution is built,
    // and the finished convolution until a block takes it.
    std::shared_ptr<const ImpulseResponseCache::Decoded> decoded;
    const juce::AudioBuffer<float> noResponse = []
    {
        juce::AudioBuffer<float> silence (2, 1);
        silence.clear();
        return silence;
    }();
    juce::AudioBuffer<float> trimmedImpulseResponse;
    TrimSize lastTrimSize { 0, 0 };
    juce::SharedResourcePointer<ImpulseResponseCache> cache;
    std::unique_ptr<PartitionedConvolution> readyConvolution;
    double readyRate = 0.0;
    float readySeconds = 0.0f;
    // Held by the worker's job, and by prepare and release, which change what the job works on.
    juce::CriticalSection jobLock;

    // The hand-over between the worker and the audio thread.
    std::atomic<int> workerState { idle };
    std::atomic<int> selectedType { 0 };
    std::array<std::atomic<PartitionedConvolution*>, retiredSlots> retired {};

    // Set by prepare, read by the worker and the audio thread.
    std::atomic<double> preparedSampleRate { 0.0 };
    std::atomic<int> preparedBlockSize { 0 };

    // Audio thread: the convolution playing, the one it crossfades from, and where the crossfade is.
    std::unique_ptr<PartitionedConvolution> current;
    std::unique_ptr<PartitionedConvolution> previous;
    juce::AudioBuffer<float> fadeBuffer;
    int fadePosition = 0;
    int fadeLength = 1;
    std::atomic<bool> responsePlaying { false };
    std::atomic<bool> convolutionRunning { false };
    std::atomic<bool> waitForLateResults { false };
    std::atomic<float> ringingSeconds { 0.0f };
    std::atomic<juce::int64> lateTailSegments { 0 };
    juce::int64 lateCounted = 0;

    // Length in samples and sample rate of every embedded response, read once at construction.
    std::array<std::pair<int, double>, numImpulseResponses + 1> responseSizes {};

    juce::RangedAudioParameter* lengthParameter = nullptr;
    juce::RangedAudioParameter* decayParameter = nullptr;
    // On the thread that changes them, the audio thread under host automation too: the
    // callbacks only store atomics and mark a request.
    std::unique_ptr<DirectParameterListener> lengthAttachment;
    std::unique_ptr<DirectParameterListener> decayAttachment;
    // Last: removed from the worker (and a run under way finished) before anything it touches goes.
    BackgroundJob job { [this] { runJob(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConvolutionReverb)
};
