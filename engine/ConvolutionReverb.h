#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>

// The processor's reverb: one of the embedded impulse responses, chosen by "Reverb Type",
// shortened by "Reverb Length" and faded by "Reverb Decay", played by a JUCE convolution.
// The message thread posts requests; block processing serves them (serveRequests) and runs
// the convolution (process) on the audio thread.
class ConvolutionReverb
{
public:
    static constexpr int numImpulseResponses = 34;

    // Pending requests, as bits, so that a rebuild asked for never hides a pending selection.
    enum Request : int
    {
        noRequest = 0,
        selectRequest = 1,  // decode the response of requestedType
        rebuildRequest = 2  // rebuild the trimmed copy and load it into the convolution
    };

    enum class ServedRequest { none, selection, rebuild, skippedRebuild };

    struct TrimSize
    {
        int length; // samples kept from the start of the response
        int fade;   // samples at the end of those that fade out to silence
    };

    ConvolutionReverb (juce::RangedAudioParameter* lengthParameter, juce::RangedAudioParameter* decayParameter);
    ~ConvolutionReverb();

    // Message thread: the "Reverb Type" listener asks for another impulse response.
    void requestImpulseResponse (int type);

    // Audio thread: before processing, and whenever the rate or block size changes.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Audio thread, once per block: serves at most one pending request. A selection decodes the
    // new response here and re-announces "Reverb Length", whose callback asks for the rebuild.
    ServedRequest serveRequests();

    // Audio thread: convolves block in place while a response is loaded; otherwise leaves it.
    // With ringOut, a convolution that was running goes on with the response it holds although
    // none is chosen any more, so its tail can fade instead of stopping. Returns whether it ran.
    bool process (const juce::dsp::AudioBlock<float>& block, bool ringOut = false);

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
    juce::dsp::Convolution& getConvolution() { return *convolution; }

    static constexpr int minimumFadeSamples = 256;
    static constexpr int minimumLengthSamples = 1024;

private:
    void lengthChanged (float newLength);
    void decayChanged (float newDecay);
    void clearImpulseResponse();
    void loadTrimmedImpulseResponse();

    std::atomic<int> requestState { selectRequest };
    std::atomic<int> requestedType { 0 };
    std::unique_ptr<juce::dsp::Convolution> convolution;
    const int headSize = 4096;
    float impulseResponseSampleRate = 44100.0f;
    juce::AudioBuffer<float> fullImpulseResponse;
    juce::AudioBuffer<float> trimmedImpulseResponse;
    std::unique_ptr<juce::AudioFormatReader> impulseResponseReader;
    // Written by the message thread's callbacks, read by the audio thread's rebuild.
    std::atomic<float> lengthValue { 1.0f };
    std::atomic<float> decayValue { 0.0f };
    // Written by the audio thread, read by the callbacks and the editor.
    std::atomic<float> impulseResponseSeconds { 0.0f };
    TrimSize lastTrimSize { 0, 0 };
    int preparedBlockSize = 0;
    bool convolutionRunning = false;
    bool responseHandedOver = false;
    juce::RangedAudioParameter* lengthParameter = nullptr;
    juce::RangedAudioParameter* decayParameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> lengthAttachment;
    std::unique_ptr<juce::ParameterAttachment> decayAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConvolutionReverb)
};
