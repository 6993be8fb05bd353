#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

#include "parameters/ReverbTypeNames.h"
#include "engine/DirectParameterListener.h"

// The processor's reverb: one of the embedded impulse responses, chosen by "Reverb Type",
// shortened by "Reverb Length" and faded by "Reverb Decay", played by a JUCE convolution.
// The message thread posts requests; block processing hands them over (serveRequests) and runs
// the convolution (process) on the audio thread. Decoding and trimming run on the reverb's own
// worker thread, one job at a time; the block only passes requests in and finished responses on.
class ConvolutionReverb : private juce::AsyncUpdater
{
public:
    static constexpr int numImpulseResponses = lastReverbType;

    // Pending requests, as bits, so that a rebuild asked for never hides a pending selection.
    enum Request : int
    {
        noRequest = 0,
        selectRequest = 1,  // decode the response of requestedType
        rebuildRequest = 2  // rebuild the trimmed copy and load it into the convolution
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

    // Before processing, and whenever the rate or maximum block size changes; not while a block runs.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Audio thread, once per block: passes a finished response on to the convolution, then hands
    // at most one pending request to the worker, and only while the worker is free and the
    // convolution has taken in the last response. Never decodes, copies or allocates.
    ServedRequest serveRequests();

    // Audio thread: convolves block in place while a response is loaded; otherwise leaves it.
    // With ringOut, a convolution that was running goes on with the response it holds although
    // none is chosen any more, so its tail can fade instead of stopping. Returns whether it ran.
    bool process (const juce::dsp::AudioBlock<float>& block, bool ringOut = false);

    // Audio thread: the convolution plays a response of ours, not the silent stand-in it starts with.
    bool isResponsePlaying() const;

    // Any thread: something asked for is not yet playing (a request, the worker's job, the
    // announcement of a new length, or a response the convolution has still to take in).
    bool hasWorkInFlight() const;

    // Any thread: how long the reverb can ring with the current settings, in seconds: the trimmed
    // length of the chosen response, or, once "None" is chosen, of the one still ringing out.
    double getTailSeconds() const;

    // The worker's two steps; tests call them directly while no work is in flight.
    // Decodes the response of a type (1 to 34); any other type, or a failed decode, leaves no
    // response: one silent sample per channel and 0 seconds.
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
    const juce::AudioBuffer<float>& getFullImpulseResponse() const { return fullImpulseResponse; }
    const juce::AudioBuffer<float>& getTrimmedImpulseResponse() const { return trimmedImpulseResponse; }
    TrimSize getLastTrimSize() const { return lastTrimSize; }
    float getLengthValue() const { return lengthValue.load(); }
    float getDecayValue() const { return decayValue.load(); }

    static constexpr int minimumFadeSamples = 256;
    static constexpr int minimumLengthSamples = 1024;

private:
    // What the worker is doing; the audio thread starts a job only from idle and takes a finished
    // response only from responseReady.
    enum WorkerState : int { idle, selecting, rebuilding, responseReady };

    struct Worker : juce::Thread
    {
        explicit Worker (ConvolutionReverb& r) : juce::Thread ("Reverb response worker"), reverb (r) {}
        void run() override;
        ConvolutionReverb& reverb;
    };

    void lengthChanged (float newLength);
    void decayChanged (float newDecay);
    void clearImpulseResponse();
    void runJob (int job);
    void prepareResponseForConvolution();
    void handResponseToConvolution();
    void handleAsyncUpdate() override;

    std::atomic<int> requestState { selectRequest };
    std::atomic<int> requestedType { 0 };
    std::unique_ptr<juce::dsp::Convolution> convolution;
    const int headSize = 4096;
    float impulseResponseSampleRate = 44100.0f;
    juce::AudioBuffer<float> fullImpulseResponse;
    juce::AudioBuffer<float> trimmedImpulseResponse;
    std::unique_ptr<juce::AudioFormatReader> impulseResponseReader;
    // Written by the parameters' callbacks, read by the worker's rebuild and the tail.
    std::atomic<float> lengthValue { 1.0f };
    std::atomic<float> decayValue { 0.0f };
    // Written by the worker, read by the callbacks, the audio thread and the editor.
    std::atomic<float> impulseResponseSeconds { 0.0f };
    TrimSize lastTrimSize { 0, 0 };

    // The hand-over between the worker and the audio thread.
    std::atomic<int> workerState { idle };
    std::atomic<int> selectedType { 0 };
    // The finished response, its silent ends cut away as the convolution would cut them, with
    // room for a few trailing zeros; its length and the trimmed length in seconds.
    juce::AudioBuffer<float> responseForConvolution;
    int responseSamples = 0;
    float responseSeconds = 0.0f;

    // Audio thread.
    int preparedBlockSize = 0;
    double preparedSampleRate = 0.0;
    bool responseHandedOver = false;
    // A response handed to the convolution that it has not switched to yet, and the size it will
    // have there.
    std::atomic<bool> convolutionLoading { false };
    int loadingSize = 0;
    std::atomic<bool> convolutionRunning { false };
    std::atomic<float> ringingSeconds { 0.0f };

    // Length in samples and sample rate of every embedded response, read once at construction.
    std::array<std::pair<int, double>, numImpulseResponses + 1> responseSizes {};

    juce::RangedAudioParameter* lengthParameter = nullptr;
    juce::RangedAudioParameter* decayParameter = nullptr;
    // On the thread that changes them, the audio thread under host automation too: the
    // callbacks only store atomics and mark a request.
    std::unique_ptr<DirectParameterListener> lengthAttachment;
    std::unique_ptr<DirectParameterListener> decayAttachment;
    Worker worker { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConvolutionReverb)
};
