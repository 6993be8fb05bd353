#include "engine/ConvolutionReverb.h"

#include "engine/ImpulseResponseReader.h"

#include "ImpulseResponseData.h"

#include <chrono>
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
    constexpr int kRoomWaitStepMilliseconds = 20;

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
    // Callbacks must not reach a half-destroyed reverb. The job goes first of the members, and
    // what it still holds after it.
    decayAttachment.reset();
    lengthAttachment.reset();
    cancelPendingUpdate();
}

ConvolutionReverb::RetiredConvolutions::~RetiredConvolutions()
{
    for (auto& slot : slots)
        delete slot.exchange (nullptr);
}

void ConvolutionReverb::requestImpulseResponse (int type)
{
    requestedType.store (type);
    requestState.fetch_or (selectRequest);
}

// Both values are kept even while no response is chosen, so the next room uses what the user (or
// a preset) set last. The same value again (the announcement of a new response's length) changes
// no room, and only a chosen response is worth rebuilding.
void ConvolutionReverb::lengthChanged (float newLength)
{
    if (lengthValue.exchange (newLength) != newLength && hasImpulseResponse())
        requestState.fetch_or (rebuildRequest);
}

void ConvolutionReverb::decayChanged (float newDecay)
{
    if (decayValue.exchange (newDecay) != newDecay && hasImpulseResponse())
        requestState.fetch_or (rebuildRequest);
}

// Message thread, after a new response was chosen: the editor learns of its length in seconds.
// The room does not wait for it.
void ConvolutionReverb::handleAsyncUpdate()
{
    newResponses.sendSynchronousChangeMessage();
}

float ConvolutionReverb::secondsOf (int type) const
{
    if (type < 1 || type > numImpulseResponses)
        return 0.0f;

    const auto [length, rate] = responseSizes[(size_t) type];
    return length >= minimumLengthSamples && rate > 0.0 ? (float) (length / rate) : 0.0f;
}

ConvolutionReverb::Settings ConvolutionReverb::takeRequests (int pending)
{
    if ((pending & selectRequest) != 0)
    {
        selectedType = requestedType.load();
        const auto seconds = secondsOf (selectedType);
        impulseResponseSeconds.store (seconds);
        chosen = seconds > 0.0f;
    }

    return { selectedType, lengthValue.load(), decayValue.load() };
}

void ConvolutionReverb::prepare (const juce::dsp::ProcessSpec& spec)
{
    // What played was built for the former rate and block size and holds what it heard before;
    // a room the worker is building now is out of date once it is done.
    freeRetiredConvolutions();
    dropRooms();
    ++generation;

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

    // Everything asked for so far is built here, now: the first block plays it.
    const auto settings = takeRequests (requestState.exchange (noRequest) | selectRequest);
    auto room = buildRoom (settings, spec.sampleRate, (int) spec.maximumBlockSize);
    if (room.convolution != nullptr)
    {
        lastTrimSize = room.trim;
        ringingSeconds = room.ringSeconds;
        current = std::move (room.convolution);
        responsePlaying = true;
    }

    triggerAsyncUpdate();
}

void ConvolutionReverb::release()
{
    freeRetiredConvolutions();
    dropRooms();
    ++generation;
    fadeBuffer = {};
    preparedBlockSize = 0;
}

void ConvolutionReverb::reset() noexcept
{
    // A room the worker builds or has built for the latest request would crossfade in at a moment
    // that depends on the worker: it is let go when it comes, and the latest settings are asked
    // for again, to be served as any request is. (One already out of date is let go anyway.)
    if (workerState.load() != idle && jobGeneration == generation)
    {
        ++generation;
        requestState.fetch_or (selectRequest);
    }

    if (previous != nullptr)
        retire (previous);

    if (current != nullptr)
        current->reset();

    fadePosition = 0;
    convolutionRunning = false;
}

void ConvolutionReverb::dropRooms()
{
    current.reset();
    previous.reset();
    responsePlaying = false;
    convolutionRunning = false;

    // The worker is done with a room it handed over; one it is still building stays its own.
    if (workerState.load() == roomReady)
    {
        readyRoom = {};
        workerState = idle;
    }
}

ConvolutionReverb::ServedRequest ConvolutionReverb::serveRequests (const RenderMode& mode)
{
    // A room asked for in an earlier block, judged ahead or not yet, is waited for here too.
    if (mode.mayWait() && ! mode.buildsInBlock())
        awaitRoom (mode);

    takeReadyRoom();

    const auto pending = requestState.load();

    // One change at a time: a request waits for the crossfade under way (50 ms), so that a drag
    // of Length or Decay gives one room after another with the latest values, never a queue.
    if (pending == noRequest || previous != nullptr)
        return ServedRequest::none;

    const auto rate = preparedSampleRate.load();
    const auto blockSize = preparedBlockSize.load();
    const auto prepared = isUsableRate (rate) && blockSize > 0;

    if (! mode.buildsInBlock() && prepared)
    {
        if (workerState.load() != idle)
            return ServedRequest::none;

        const auto workerRuns = job.isWorkerRunning();
        heldUpByStoppedWorker = ! workerRuns;
        if (! workerRuns)
            return ServedRequest::none;
    }

    requestState.fetch_and (~pending);
    const auto selects = (pending & selectRequest) != 0;
    const auto settings = takeRequests (pending);
    const auto served = selects ? ServedRequest::selection : ServedRequest::rebuild;

    if (! selects && ! chosen)
        return ServedRequest::skippedRebuild;

    // Nothing to build for yet; the next prepare builds what is chosen.
    if (! prepared)
        return served;

    if (mode.buildsInBlock())
    {
        // A job under way builds for what was asked before: its room is let go when it comes.
        ++generation;
        install (buildRoom (settings, rate, blockSize), true);
        if (selects)
            triggerAsyncUpdate();
        return served;
    }

    jobSettings = settings;
    jobRate = rate;
    jobBlockSize = blockSize;
    jobGeneration = generation;
    jobAnnounces = selects;
    workerState = building;
    job.post();

    // Judged ahead: the room is heard from this block on, as in a bounce, if it is done in time.
    if (mode.mayWait())
    {
        awaitRoom (mode);
        takeReadyRoom();
    }

    return served;
}

void ConvolutionReverb::awaitRoom (const RenderMode& mode)
{
    using Clock = RenderMode::Clock;
    const auto giveUp = mode.waitEnd (Clock::now() + longestRoomWait);

    // A hand-over counted for an earlier room only sends the loop round once more.
    while (workerState.load() == building && Clock::now() < giveUp)
        roomHandedOver.waitUntil (giveUp, kRoomWaitStepMilliseconds);
}

void ConvolutionReverb::takeReadyRoom()
{
    if (workerState.load() != roomReady)
        return;

    if (readyGeneration != generation)
        retire (readyRoom.convolution);
    else
        install (std::move (readyRoom), false);

    workerState = idle;
}

void ConvolutionReverb::install (Room room, bool mayFreeHere)
{
    // "None", or a room that could not be built: what plays goes on (ringing out, or as it was).
    if (room.convolution == nullptr)
        return;

    // A running room crossfades into the new one; one that is not heard is simply replaced.
    retire (previous, mayFreeHere);

    if (current != nullptr && convolutionRunning.load())
    {
        previous = std::move (current);
        fadePosition = 0;
    }
    else
    {
        retire (current, mayFreeHere);
    }

    current = std::move (room.convolution);
    lastTrimSize = room.trim;
    ringingSeconds = room.ringSeconds;
    responsePlaying = true;
}

void ConvolutionReverb::retire (std::unique_ptr<PartitionedConvolution>& convolution, bool mayFreeHere) noexcept
{
    if (convolution == nullptr)
        return;

    lateCounted += convolution->getLateSegments();

    for (auto& slot : retired.slots)
    {
        PartitionedConvolution* empty = nullptr;
        if (slot.compare_exchange_strong (empty, convolution.get()))
        {
            convolution.release();
            job.post();
            return;
        }
    }

    // Only a worker that has not run for a long while leaves every slot taken.
    if (mayFreeHere)
        convolution.reset();
    else
        jassertfalse;
}

void ConvolutionReverb::freeRetiredConvolutions()
{
    for (auto& slot : retired.slots)
        delete slot.exchange (nullptr);
}

void ConvolutionReverb::runJob()
{
    freeRetiredConvolutions();

    if (workerState.load() != building)
        return;

    auto room = buildRoom (jobSettings, jobRate, jobBlockSize);

    // Announced before the room is handed over, so that no moment looks settled in between.
    if (jobAnnounces)
        triggerAsyncUpdate();

    readyRoom = std::move (room);
    readyGeneration = jobGeneration;
    workerState = roomReady;
    roomHandedOver.post();
}

ConvolutionReverb::Room ConvolutionReverb::buildRoom (const Settings& settings, double rate, int blockSize)
{
    Room room;

    // "None": no room to build.
    if (secondsOf (settings.type) <= 0.0f)
        return room;

    const auto [fullLength, responseRate] = responseSizes[(size_t) settings.type];
    const auto size = computeTrimSize (fullLength, settings.length, settings.decay);

    try
    {
        room.convolution = buildConvolution (settings, rate, blockSize, size);
    }
    catch (const std::exception&)
    {
        // Out of memory: reported below; what plays stays.
        room.convolution.reset();
    }

    if (room.convolution == nullptr)
    {
        room.failed = true;
        failedBuilds.fetch_add (1);
        return room;
    }

    room.trim = size;
    room.ringSeconds = (float) (size.length / responseRate);
    return room;
}

std::unique_ptr<PartitionedConvolution> ConvolutionReverb::buildConvolution (const Settings& settings, double rate, int blockSize,
                                                                             TrimSize size)
{
    // Another reverb may play this very form already, or this one kept it: the partitions are
    // shared, not built again.
    auto response = cache->acquire ({ settings.type, size.length, size.fade, rate, blockSize }, [&]
    {
        // Decoded again unless another reverb holds the decoded response; let go once partitioned.
        const auto decoded = cache->acquire (settings.type);
        if (decoded == nullptr || decoded->samples.getNumSamples() < size.length)
            return std::shared_ptr<const PartitionedConvolution::Response>();

        auto audible = withoutSilentEnds (trim (decoded->samples, size));
        auto atRate = resampled (audible, (double) decoded->sampleRate, rate);
        normalise (atRate);
        return std::make_shared<const PartitionedConvolution::Response> (atRate, blockSize);
    });

    if (response == nullptr)
        return nullptr;

    {
        const std::lock_guard<std::mutex> guard (keptLock);
        keptResponse = response;
    }

    return std::make_unique<PartitionedConvolution> (std::move (response));
}

bool ConvolutionReverb::process (const juce::dsp::AudioBlock<float>& block, bool ringOut, const RenderMode& mode)
{
    const auto blockSize = preparedBlockSize.load();

    if (blockSize <= 0 || ! (chosen || (ringOut && convolutionRunning.load() && current != nullptr)))
    {
        // Not heard any more: a later resumption starts from a freshly built room, so nothing
        // heard before can come back and nothing needs clearing in a block.
        if (current != nullptr || previous != nullptr)
        {
            retire (previous, mode.buildsInBlock());
            retire (current, mode.buildsInBlock());
            responsePlaying = false;
            if (chosen)
                requestState.fetch_or (rebuildRequest);
        }

        convolutionRunning = false;
        return false;
    }

    convolutionRunning = true;

    // Chosen, but its room is still being built: silence rather than the plain input.
    if (current == nullptr)
    {
        block.clear();
        return true;
    }

    for (size_t start = 0; start < block.getNumSamples(); start += (size_t) blockSize)
    {
        auto part = block.getSubBlock (start, juce::jmin ((size_t) blockSize, block.getNumSamples() - start));

        if (previous != nullptr)
            crossfade (part, mode);
        else
            current->process (part, mode);
    }

    lateTailSegments.store (lateCounted + current->getLateSegments() + (previous != nullptr ? previous->getLateSegments() : 0),
                            std::memory_order_relaxed);
    return true;
}

void ConvolutionReverb::crossfade (const juce::dsp::AudioBlock<float>& part, const RenderMode& mode) noexcept
{
    const auto numSamples = (int) part.getNumSamples();
    const auto numChannels = juce::jmin ((int) part.getNumChannels(), fadeBuffer.getNumChannels());
    auto old = juce::dsp::AudioBlock<float> (fadeBuffer).getSubBlock (0, (size_t) numSamples).getSubsetChannelBlock (0, (size_t) numChannels);
    old.copyFrom (part.getSubsetChannelBlock (0, (size_t) numChannels));

    previous->process (old, mode);
    current->process (part, mode);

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
        retire (previous, mode.buildsInBlock());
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

ConvolutionReverb::TrimSize ConvolutionReverb::computeTrimSize (int numSamples, float length, float decay)
{
    jassert (numSamples >= minimumLengthSamples);

    const auto kept = minimumLengthSamples + (int) std::round ((float) (numSamples - minimumLengthSamples) * length);
    const auto trimmedLength = juce::jlimit (minimumLengthSamples, numSamples, kept);
    const auto faded = minimumFadeSamples + (int) std::round ((1.0f - decay) * (float) (trimmedLength - minimumFadeSamples));
    return { trimmedLength, juce::jlimit (minimumFadeSamples, trimmedLength, faded) };
}

juce::AudioBuffer<float> ConvolutionReverb::trim (const juce::AudioBuffer<float>& response, TrimSize size)
{
    const auto numChannels = response.getNumChannels();
    const auto length = juce::jmin (size.length, response.getNumSamples());
    const auto fade = juce::jmin (size.fade, length);
    juce::AudioBuffer<float> trimmed (numChannels, length);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        trimmed.copyFrom (channel, 0, response, channel, 0, length);
        trimmed.applyGainRamp (channel, length - fade, fade, 1.0f, 0.0f);
    }

    return trimmed;
}
