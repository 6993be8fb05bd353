#include "engine/ConvolutionReverb.h"

#include "engine/ImpulseResponseReader.h"

#include "ImpulseResponseData.h"

#include <cmath>

namespace
{
    // How often the worker looks for a job the audio thread has handed it (the audio thread
    // never wakes another thread, which would take a lock).
    constexpr int kWorkerPollMilliseconds = 5;
    // Silent ends below this level are cut away before the convolution takes a response in.
    constexpr float kSilenceThresholdDb = -80.0f;
    // Trailing zeros a finished response may be given so that the convolution's size tells when
    // it has taken it in; they change nothing that is heard.
    constexpr int kMaximumPadding = 16;
    // The rate the convolution assumes until it is prepared.
    constexpr double kUnpreparedConvolutionRate = 44100.0;
}

ConvolutionReverb::ConvolutionReverb (juce::RangedAudioParameter* lengthParameterToUse,
                                      juce::RangedAudioParameter* decayParameterToUse)
    : lengthParameter (lengthParameterToUse),
      decayParameter (decayParameterToUse)
{
    jassert (lengthParameter != nullptr && decayParameter != nullptr);
    jassert (ImpulseResponseData::getNumResources() == numImpulseResponses);

    lengthAttachment = std::make_unique<DirectParameterListener> (*lengthParameter, [this] (float v) { lengthChanged (v); });
    decayAttachment = std::make_unique<DirectParameterListener> (*decayParameter, [this] (float v) { decayChanged (v); });
    decayValue.store (decayParameter->getValue());
    lengthValue.store (lengthParameter->getValue());

    convolution = std::make_unique<juce::dsp::Convolution> (juce::dsp::Convolution::NonUniform { headSize });
    fullImpulseResponse.clear();

    for (int type = 1; type <= numImpulseResponses && type <= ImpulseResponseData::getNumResources(); ++type)
    {
        const auto& stream = ImpulseResponseData::getResources()[type - 1];
        const auto [length, rate] = readFlacStreamInfo (stream.data, (size_t) stream.size);
        responseSizes[(size_t) type] = { (int) juce::jlimit<juce::int64> (0, std::numeric_limits<int>::max(), length), rate };
    }

    worker.startThread();
}

ConvolutionReverb::~ConvolutionReverb()
{
    // Callbacks must not reach a half-destroyed reverb, nor the worker one that is going.
    decayAttachment.reset();
    lengthAttachment.reset();
    worker.stopThread (-1);
    cancelPendingUpdate();
}

void ConvolutionReverb::requestImpulseResponse (int type)
{
    requestedType.store (type);
    requestState.fetch_or (selectRequest);
}

// Both values are kept even while no response is loaded, so the first rebuild after a selection
// uses what the user (or a preset) set last. Only a loaded response is worth rebuilding.
void ConvolutionReverb::lengthChanged (float newLength)
{
    lengthValue.store (newLength);

    if (hasImpulseResponse())
        requestState.fetch_or (rebuildRequest);
}

void ConvolutionReverb::decayChanged (float newDecay)
{
    decayValue.store (newDecay);

    if (hasImpulseResponse())
        requestState.fetch_or (rebuildRequest);
}

// Message thread, after the worker decoded a response: "Reverb Length" announces itself again,
// which tells the editor of the new length in seconds and (through the Length callback) asks for
// the rebuild.
void ConvolutionReverb::handleAsyncUpdate()
{
    lengthParameter->setValueNotifyingHost (lengthParameter->getValue());
}

void ConvolutionReverb::prepare (const juce::dsp::ProcessSpec& spec)
{
    // Until a response of ours is loaded, JUCE's engine passes its input through unchanged; a
    // silent response instead keeps the first selection from playing the plain sum until its
    // response is ready. prepare installs it at once.
    if (! responseHandedOver)
    {
        juce::AudioBuffer<float> silence (2, 1);
        silence.clear();
        convolution->loadImpulseResponse (std::move (silence), spec.sampleRate,
                                          juce::dsp::Convolution::Stereo::yes,
                                          juce::dsp::Convolution::Trim::no,
                                          juce::dsp::Convolution::Normalise::no);
    }

    // JUCE builds everything it was handed before it returns, so nothing is in flight afterwards.
    convolution->prepare (spec);
    preparedBlockSize = (int) spec.maximumBlockSize;
    preparedSampleRate = spec.sampleRate;
    convolutionRunning = false;
    convolutionLoading = false;
}

ConvolutionReverb::ServedRequest ConvolutionReverb::serveRequests()
{
    if (convolutionLoading.load() && convolution->getCurrentIRSize() == loadingSize)
        convolutionLoading = false;

    if (workerState.load() == responseReady)
    {
        handResponseToConvolution();
        workerState = idle;
    }

    if (workerState.load() != idle)
        return ServedRequest::none;

    const auto pending = requestState.load();

    // A selection goes first; a rebuild asked for meanwhile waits until it is done and then works
    // on the new response.
    if ((pending & selectRequest) != 0)
    {
        requestState.fetch_and (~selectRequest);
        selectedType = requestedType.load();
        workerState = selecting;
        return ServedRequest::selection;
    }

    // One rebuild at a time, until the convolution has taken the last one in: a drag of Length
    // or Decay gives one rebuild after another with the latest values, never a queue of them.
    if ((pending & rebuildRequest) != 0 && ! convolutionLoading.load())
    {
        requestState.fetch_and (~rebuildRequest);

        if (! hasImpulseResponse())
            return ServedRequest::skippedRebuild;

        workerState = rebuilding;
        return ServedRequest::rebuild;
    }

    return ServedRequest::none;
}

void ConvolutionReverb::Worker::run()
{
    while (! threadShouldExit())
    {
        const auto job = reverb.workerState.load();

        if (job == selecting || job == rebuilding)
            reverb.runJob (job);
        else
            wait (kWorkerPollMilliseconds);
    }
}

void ConvolutionReverb::runJob (int job)
{
    if (job == selecting)
    {
        selectImpulseResponse (selectedType.load());
        // Announced before the worker is free again, so that no moment looks settled in between.
        triggerAsyncUpdate();
        workerState = idle;
        return;
    }

    try
    {
        if (buildTrimmedImpulseResponse())
        {
            prepareResponseForConvolution();
            workerState = responseReady;
            return;
        }
    }
    catch (const std::exception&)
    {
        // Out of memory: the response playing stays.
        responseForConvolution = {};
    }

    workerState = idle;
}

void ConvolutionReverb::prepareResponseForConvolution()
{
    // The convolution would cut away the silent ends (below -80 dB on every channel) itself; done
    // here, the number of samples it will hold is known.
    const auto& trimmed = trimmedImpulseResponse;
    const auto numChannels = trimmed.getNumChannels();
    const auto numSamples = trimmed.getNumSamples();
    const auto threshold = juce::Decibels::decibelsToGain (kSilenceThresholdDb);
    const auto audible = [threshold] (float sample) { return std::abs (sample) >= threshold; };

    auto begin = numSamples, end = 0;
    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto* samples = trimmed.getReadPointer (channel);
        const auto first = (int) (std::find_if (samples, samples + numSamples, audible) - samples);
        const auto last = numSamples - (int) (std::find_if (std::make_reverse_iterator (samples + numSamples),
                                                            std::make_reverse_iterator (samples), audible)
                                              - std::make_reverse_iterator (samples + numSamples));
        begin = juce::jmin (begin, first);
        end = juce::jmax (end, last);
    }

    const auto kept = begin < end ? end - begin : 1;
    responseForConvolution.setSize (numChannels, kept + kMaximumPadding, false, true, false);
    responseForConvolution.clear();

    if (begin < end)
        for (int channel = 0; channel < numChannels; ++channel)
            responseForConvolution.copyFrom (channel, 0, trimmed, channel, begin, kept);

    // The storage keeps the padding the audio thread may need; it only ever shrinks the size.
    responseSamples = kept;
    responseSeconds = (float) numSamples / impulseResponseSampleRate;
}

void ConvolutionReverb::handResponseToConvolution()
{
    // The size the convolution's loader gives a response: resampled from the response's rate to
    // the rate it was prepared for, as JUCE computes it.
    const auto sourceRate = (double) impulseResponseSampleRate;
    const auto targetRate = preparedSampleRate > 0.0 ? preparedSampleRate : kUnpreparedConvolutionRate;
    const auto loadedSize = [sourceRate, targetRate] (int samples)
    {
        return sourceRate == targetRate ? samples : juce::roundToInt (juce::jmax (1.0, samples / (sourceRate / targetRate)));
    };

    // A size unlike the playing one's shows when the convolution has switched to this response;
    // trailing zeros give it one (the storage already holds them, so nothing is allocated).
    const auto playing = convolution->getCurrentIRSize();
    const auto kept = responseSamples;
    auto length = kept;
    while (loadedSize (length) == playing && length < kept + kMaximumPadding)
        ++length;

    responseForConvolution.setSize (responseForConvolution.getNumChannels(), length, true, false, true);

    loadingSize = loadedSize (length);
    convolutionLoading = loadingSize != playing;
    ringingSeconds = responseSeconds;

    // JUCE builds the new engine on its loader thread and switches to it (with a short crossfade)
    // in a later process call; the buffer moves in without a copy.
    convolution->loadImpulseResponse (std::move (responseForConvolution),
                                      sourceRate,
                                      juce::dsp::Convolution::Stereo::yes,
                                      juce::dsp::Convolution::Trim::no,
                                      juce::dsp::Convolution::Normalise::yes);
    responseHandedOver = true;
}

bool ConvolutionReverb::process (const juce::dsp::AudioBlock<float>& block, bool ringOut)
{
    if (preparedBlockSize <= 0 || ! (hasImpulseResponse() || (ringOut && convolutionRunning.load())))
    {
        convolutionRunning = false;
        return false;
    }

    // After a pause the engine still holds what it heard before it; that must not come back.
    if (! convolutionRunning.load())
        convolution->reset();

    convolutionRunning = true;

    for (size_t start = 0; start < block.getNumSamples(); start += (size_t) preparedBlockSize)
    {
        auto part = block.getSubBlock (start, juce::jmin ((size_t) preparedBlockSize, block.getNumSamples() - start));
        convolution->process (juce::dsp::ProcessContextReplacing<float> (part));
    }

    return true;
}

bool ConvolutionReverb::isResponsePlaying() const
{
    // The silent stand-in (or JUCE's own pass-through) is a response of one sample.
    return convolution->getCurrentIRSize() > 1;
}

bool ConvolutionReverb::hasWorkInFlight() const
{
    return requestState.load() != noRequest || workerState.load() != idle || isUpdatePending() || convolutionLoading.load();
}

double ConvolutionReverb::getTailSeconds() const
{
    const auto type = requestedType.load();

    if (type >= 1 && type <= numImpulseResponses)
    {
        const auto [length, rate] = responseSizes[(size_t) type];
        if (length < minimumLengthSamples || ! (rate > 0.0))
            return 0.0;

        return computeTrimSize (length, lengthValue.load(), decayValue.load()).length / rate;
    }

    // "None": only what still rings out while the reverb level fades.
    return convolutionRunning.load() ? (double) ringingSeconds.load() : 0.0;
}

void ConvolutionReverb::selectImpulseResponse (int type)
{
    if (type >= 1 && type <= numImpulseResponses && type <= ImpulseResponseData::getNumResources())
    {
        const auto& stream = ImpulseResponseData::getResources()[type - 1];

        try
        {
            const auto sampleRate = readFlacFromMemory (impulseResponseReader, stream.data, (size_t) stream.size, fullImpulseResponse);

            if (sampleRate > 0.0f && fullImpulseResponse.getNumSamples() > 0)
            {
                impulseResponseSampleRate = sampleRate;
                impulseResponseSeconds.store ((float) fullImpulseResponse.getNumSamples() / impulseResponseSampleRate);
                return;
            }
        }
        catch (const std::exception&)
        {
            // Out of memory while decoding: carry on without a response rather than fail the host.
            impulseResponseReader.reset();
        }
    }

    clearImpulseResponse();
}

void ConvolutionReverb::clearImpulseResponse()
{
    fullImpulseResponse.setSize (2, 1, false, false, true);
    fullImpulseResponse.clear();
    impulseResponseSeconds.store (0.0f);
}

ConvolutionReverb::TrimSize ConvolutionReverb::computeTrimSize (int numSamples, float length, float decay)
{
    jassert (numSamples >= minimumLengthSamples);

    const auto kept = minimumLengthSamples + (int) std::round ((float) (numSamples - minimumLengthSamples) * length);
    const auto trimmedLength = juce::jlimit (minimumLengthSamples, numSamples, kept);
    const auto faded = minimumFadeSamples + (int) std::round ((1.0f - decay) * (float) (trimmedLength - minimumFadeSamples));
    return { trimmedLength, juce::jlimit (minimumFadeSamples, trimmedLength, faded) };
}

bool ConvolutionReverb::buildTrimmedImpulseResponse()
{
    // Without a decoded response (none chosen, or the decode failed) there is nothing to trim,
    // and the silent placeholder is far shorter than the shortest trimmed copy.
    const auto numChannels = fullImpulseResponse.getNumChannels();
    if (! hasImpulseResponse() || numChannels == 0 || fullImpulseResponse.getNumSamples() < minimumLengthSamples)
        return false;

    const auto size = computeTrimSize (fullImpulseResponse.getNumSamples(), lengthValue.load(), decayValue.load());

    try
    {
        trimmedImpulseResponse.setSize (numChannels, size.length, false, false, true);
    }
    catch (const std::exception&)
    {
        trimmedImpulseResponse = {};
        return false;
    }

    for (int channel = 0; channel < numChannels; ++channel)
    {
        trimmedImpulseResponse.copyFrom (channel, 0, fullImpulseResponse, channel, 0, size.length);
        trimmedImpulseResponse.applyGainRamp (channel, size.length - size.fade, size.fade, 1.0f, 0.0f);
    }

    lastTrimSize = size;
    return true;
}
