#include "engine/ConvolutionReverb.h"

#include "engine/ImpulseResponseReader.h"

#include "ImpulseResponseData.h"

#include <cmath>
#include <numeric>

namespace
{
    // Silent ends below this level are cut away before a convolution is built.
    constexpr float kSilenceThresholdDb = -80.0f;
    // A response is scaled so that its loudest channel has this much energy.
    constexpr float kNormalisedEnergyRoot = 0.125f;
    // Below this energy a response is left unscaled.
    constexpr float kSilentEnergy = 1.0e-8f;
    // The crossfade from one convolution to the next.
    constexpr double kCrossfadeSeconds = 0.05;

    bool isUsableRate (double rate) { return rate > 0.0 && std::isfinite (rate); }

    // The response without its leading and trailing samples below -80 dB on every channel; one
    // silent sample if nothing is louder.
    juce::AudioBuffer<float> withoutSilentEnds (const juce::AudioBuffer<float>& response)
    {
        const auto numChannels = response.getNumChannels();
        const auto numSamples = response.getNumSamples();
        const auto threshold = juce::Decibels::decibelsToGain (kSilenceThresholdDb);
        const auto audible = [threshold] (float sample) { return std::abs (sample) >= threshold; };

        auto begin = numSamples, end = 0;
        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto* samples = response.getReadPointer (channel);
            const auto first = (int) (std::find_if (samples, samples + numSamples, audible) - samples);
            const auto last = numSamples - (int) (std::find_if (std::make_reverse_iterator (samples + numSamples),
                                                                std::make_reverse_iterator (samples), audible)
                                                  - std::make_reverse_iterator (samples + numSamples));
            begin = juce::jmin (begin, first);
            end = juce::jmax (end, last);
        }

        juce::AudioBuffer<float> kept (numChannels, begin < end ? end - begin : 1);
        kept.clear();
        if (begin < end)
            for (int channel = 0; channel < numChannels; ++channel)
                kept.copyFrom (channel, 0, response, channel, begin, end - begin);

        return kept;
    }

    // To the rate the reverb plays at, through JUCE's resampling source as JUCE's own convolution
    // resamples a response.
    juce::AudioBuffer<float> resampled (juce::AudioBuffer<float>& response, double sourceRate, double targetRate)
    {
        if (sourceRate == targetRate)
            return std::move (response);

        const auto factor = sourceRate / targetRate;
        juce::MemoryAudioSource memorySource (response, false);
        juce::ResamplingAudioSource resamplingSource (&memorySource, false, response.getNumChannels());

        const auto finalSize = juce::roundToInt (juce::jmax (1.0, response.getNumSamples() / factor));
        resamplingSource.setResamplingRatio (factor);
        resamplingSource.prepareToPlay (finalSize, sourceRate);

        juce::AudioBuffer<float> result (response.getNumChannels(), finalSize);
        resamplingSource.getNextAudioBlock ({ &result, 0, result.getNumSamples() });
        return result;
    }

    void normalise (juce::AudioBuffer<float>& response)
    {
        auto loudest = 0.0f;
        for (int channel = 0; channel < response.getNumChannels(); ++channel)
        {
            const auto* samples = response.getReadPointer (channel);
            loudest = juce::jmax (loudest, std::accumulate (samples, samples + response.getNumSamples(), 0.0f,
                                                            [] (float sum, float sample) { return sum + sample * sample; }));
        }

        if (loudest >= kSilentEnergy)
            response.applyGain (kNormalisedEnergyRoot / std::sqrt (loudest));
    }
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

    for (int type = 1; type <= numImpulseResponses && type <= ImpulseResponseData::getNumResources(); ++type)
    {
        const auto& stream = ImpulseResponseData::getResources()[type - 1];
        const auto [length, rate] = readFlacStreamInfo (stream.data, (size_t) stream.size);
        responseSizes[(size_t) type] = { (int) juce::jlimit<juce::int64> (0, std::numeric_limits<int>::max(), length), rate };
    }
}

ConvolutionReverb::~ConvolutionReverb()
{
    // Callbacks must not reach a half-destroyed reverb, nor the worker one that is going.
    decayAttachment.reset();
    lengthAttachment.reset();
    cancelPendingUpdate();

    const juce::ScopedLock lock (jobLock);
    dropConvolutions();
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
    const juce::ScopedLock lock (jobLock);

    // What plays was built for the former rate and block size, and holds what it heard before:
    // a fresh convolution is built off the audio thread, and until then the reverb is silent.
    dropConvolutions();
    convolutionRunning = false;

    if (! isUsableRate (spec.sampleRate) || spec.maximumBlockSize == 0)
    {
        preparedSampleRate = 0.0;
        preparedBlockSize = 0;
        fadeBuffer = {};
        return;
    }

    preparedSampleRate = spec.sampleRate;
    preparedBlockSize = (int) spec.maximumBlockSize;
    fadeBuffer.setSize (PartitionedConvolution::maximumChannels, (int) spec.maximumBlockSize);
    fadeLength = juce::jmax (1, juce::roundToInt (spec.sampleRate * kCrossfadeSeconds));

    if (hasImpulseResponse())
        requestState.fetch_or (rebuildRequest);
}

void ConvolutionReverb::release()
{
    const juce::ScopedLock lock (jobLock);
    dropConvolutions();
    convolutionRunning = false;
    decoded.reset();
    trimmedImpulseResponse = {};
    fadeBuffer = {};
    preparedBlockSize = 0;
}

void ConvolutionReverb::dropConvolutions()
{
    freeRetiredConvolutions();
    current.reset();
    previous.reset();
    responsePlaying = false;

    if (workerState.load() == responseReady)
    {
        readyConvolution.reset();
        workerState = idle;
    }
}

ConvolutionReverb::ServedRequest ConvolutionReverb::serveRequests()
{
    if (workerState.load() == responseReady)
    {
        takeReadyConvolution();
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
        job.post();
        return ServedRequest::selection;
    }

    // One rebuild at a time, and none while a crossfade runs: a drag of Length or Decay gives one
    // rebuild after another with the latest values, never a queue of them.
    if ((pending & rebuildRequest) != 0 && previous == nullptr)
    {
        requestState.fetch_and (~rebuildRequest);

        if (! hasImpulseResponse())
            return ServedRequest::skippedRebuild;

        workerState = rebuilding;
        job.post();
        return ServedRequest::rebuild;
    }

    return ServedRequest::none;
}

void ConvolutionReverb::takeReadyConvolution()
{
    // Built for a rate that is no longer the prepared one: freed, and built again.
    if (readyRate != preparedSampleRate.load() || preparedBlockSize.load() <= 0)
    {
        retire (readyConvolution);
        requestState.fetch_or (rebuildRequest);
        return;
    }

    // A running convolution crossfades into the new one; one that is not heard is simply replaced.
    if (previous != nullptr)
        retire (previous);

    if (current != nullptr && convolutionRunning.load())
    {
        previous = std::move (current);
        fadePosition = 0;
    }
    else if (current != nullptr)
    {
        retire (current);
    }

    current = std::move (readyConvolution);
    ringingSeconds = readySeconds;
    responsePlaying = true;
}

void ConvolutionReverb::retire (std::unique_ptr<PartitionedConvolution>& convolution) noexcept
{
    if (convolution == nullptr)
        return;

    lateCounted += convolution->getLateSegments();

    // The worker frees every retired convolution before it builds the next one, and at most
    // three are retired between two builds (the two that ring out, and one built for a former
    // rate), so a slot is always free here.
    for (auto& slot : retired)
    {
        PartitionedConvolution* empty = nullptr;
        if (slot.compare_exchange_strong (empty, convolution.get()))
        {
            convolution.release();
            job.post();
            return;
        }
    }

    jassertfalse;
}

void ConvolutionReverb::freeRetiredConvolutions()
{
    for (auto& slot : retired)
        delete slot.exchange (nullptr);
}

void ConvolutionReverb::runJob()
{
    const juce::ScopedLock lock (jobLock);
    freeRetiredConvolutions();

    const auto step = workerState.load();

    if (step == selecting)
    {
        selectImpulseResponse (selectedType.load());
        // Announced before the worker is free again, so that no moment looks settled in between.
        triggerAsyncUpdate();
        workerState = idle;
    }
    else if (step == rebuilding)
    {
        try
        {
            readyConvolution = buildConvolution();
        }
        catch (const std::exception&)
        {
            // Out of memory: the response playing stays.
            readyConvolution.reset();
        }

        // The partitions hold all the convolution needs; the decoded response is fetched again
        // (decoded again unless another reverb holds it) by the next rebuild.
        trimmedImpulseResponse = {};
        decoded.reset();
        workerState = readyConvolution != nullptr ? responseReady : idle;
    }
}

std::unique_ptr<PartitionedConvolution> ConvolutionReverb::buildConvolution()
{
    const auto rate = preparedSampleRate.load();
    const auto blockSize = preparedBlockSize.load();
    if (! isUsableRate (rate) || blockSize <= 0)
        return nullptr;

    const auto type = selectedType.load();
    const auto fullLength = decoded != nullptr ? decoded->samples.getNumSamples()
                                               : type >= 1 && type <= numImpulseResponses ? responseSizes[(size_t) type].first : 0;
    if (! hasImpulseResponse() || fullLength < minimumLengthSamples)
        return nullptr;

    // Another reverb may play this very form already: the partitions are shared, not built again.
    const auto size = computeTrimSize (fullLength, lengthValue.load(), decayValue.load());
    auto response = cache->acquire ({ type, size.length, size.fade, rate, blockSize }, [&]
    {
        // After a build or a release the decoded response is fetched again.
        if (decoded == nullptr)
            selectImpulseResponse (type);

        if (! buildTrimmedImpulseResponse())
            return std::shared_ptr<const PartitionedConvolution::Response>();

        auto audible = withoutSilentEnds (trimmedImpulseResponse);
        trimmedImpulseResponse = {};
        auto atRate = resampled (audible, (double) impulseResponseSampleRate, rate);
        normalise (atRate);
        return std::make_shared<const PartitionedConvolution::Response> (atRate, blockSize);
    });

    if (response == nullptr)
        return nullptr;

    lastTrimSize = size;
    readyRate = rate;
    readySeconds = (float) size.length / impulseResponseSampleRate;
    return std::make_unique<PartitionedConvolution> (std::move (response));
}

bool ConvolutionReverb::process (const juce::dsp::AudioBlock<float>& block, bool ringOut)
{
    const auto blockSize = preparedBlockSize.load();
    const auto chosen = hasImpulseResponse();

    if (blockSize <= 0 || ! (chosen || (ringOut && convolutionRunning.load() && current != nullptr)))
    {
        // Not heard any more: a later resumption starts from a freshly built convolution, so
        // nothing heard before can come back and nothing needs clearing in a block.
        if (current != nullptr || previous != nullptr)
        {
            retire (previous);
            retire (current);
            responsePlaying = false;
            if (chosen)
                requestState.fetch_or (rebuildRequest);
        }

        convolutionRunning = false;
        return false;
    }

    convolutionRunning = true;

    // Chosen, but its convolution is still being built: silence rather than the plain input.
    if (current == nullptr)
    {
        block.clear();
        return true;
    }

    const auto wait = waitForLateResults.load (std::memory_order_relaxed);
    for (size_t start = 0; start < block.getNumSamples(); start += (size_t) blockSize)
    {
        auto part = block.getSubBlock (start, juce::jmin ((size_t) blockSize, block.getNumSamples() - start));

        if (previous != nullptr)
            crossfade (part, wait);
        else
            current->process (part, wait);
    }

    lateTailSegments.store (lateCounted + current->getLateSegments() + (previous != nullptr ? previous->getLateSegments() : 0),
                            std::memory_order_relaxed);
    return true;
}

void ConvolutionReverb::crossfade (const juce::dsp::AudioBlock<float>& part, bool wait) noexcept
{
    const auto numSamples = (int) part.getNumSamples();
    const auto numChannels = juce::jmin ((int) part.getNumChannels(), fadeBuffer.getNumChannels());
    auto old = juce::dsp::AudioBlock<float> (fadeBuffer).getSubBlock (0, (size_t) numSamples).getSubsetChannelBlock (0, (size_t) numChannels);
    old.copyFrom (part.getSubsetChannelBlock (0, (size_t) numChannels));

    previous->process (old, wait);
    current->process (part, wait);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* mixed = part.getChannelPointer ((size_t) channel);
        const auto* fading = old.getChannelPointer ((size_t) channel);
        for (int i = 0; i < numSamples; ++i)
        {
            const auto gain = juce::jmin (1.0f, (float) (fadePosition + i) / (float) fadeLength);
            mixed[i] = mixed[i] * gain + fading[i] * (1.0f - gain);
        }
    }

    fadePosition += numSamples;
    if (fadePosition >= fadeLength)
        retire (previous);
}

bool ConvolutionReverb::hasWorkInFlight() const
{
    return requestState.load() != noRequest || workerState.load() != idle || isUpdatePending();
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
    try
    {
        decoded = cache->acquire (type);
    }
    catch (const std::exception&)
    {
        // Out of memory while decoding: carry on without a response rather than fail the host.
        decoded.reset();
    }

    if (decoded == nullptr)
    {
        clearImpulseResponse();
        return;
    }

    impulseResponseSampleRate = decoded->sampleRate;
    impulseResponseSeconds.store ((float) decoded->samples.getNumSamples() / impulseResponseSampleRate);
}

void ConvolutionReverb::clearImpulseResponse()
{
    decoded.reset();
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
    // Without a decoded response (none chosen, or the decode failed) there is nothing to trim.
    if (decoded == nullptr || ! hasImpulseResponse())
        return false;

    const auto& full = decoded->samples;
    const auto numChannels = full.getNumChannels();
    if (numChannels == 0 || full.getNumSamples() < minimumLengthSamples)
        return false;

    const auto size = computeTrimSize (full.getNumSamples(), lengthValue.load(), decayValue.load());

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
        trimmedImpulseResponse.copyFrom (channel, 0, full, channel, 0, size.length);
        trimmedImpulseResponse.applyGainRamp (channel, size.length - size.fade, size.fade, 1.0f, 0.0f);
    }

    lastTrimSize = size;
    return true;
}
