#include "engine/PersonVoice.h"

#include <cmath>
#include <tuple>

namespace
{
    constexpr double kRampSeconds = 0.1;

    // How far past its countdown the silence of a transposition change runs before the new
    // pitch fades in.
    constexpr int kCountdownEnd = -1000;

    constexpr int kBypassFadeSamples = 256;
    constexpr double kDistanceFilterQ = 0.3;
    // At rates of 40 kHz and below the cutoff table reaches the Nyquist frequency; keeping
    // the cutoff under this share of the rate keeps the low-pass stable (from 44.1 kHz up the
    // table stays as it is).
    constexpr double kHighestCutoffShare = 0.46;
    constexpr float kSilenceDb = -100.0f;

    int rampSteps (double rate) { return (int) std::floor (kRampSeconds * rate); }

    float gainForDb (float db) { return db <= kSilenceDb ? 0.0f : std::pow (10.0f, db / 20.0f); }

    void rampBlock (juce::AudioBuffer<float>& block, int start, int n, float from, float to)
    {
        for (int c = 0; c < 2; ++c)
            block.applyGainRamp (c, start, n, from, to);
    }
}

PersonVoice::PersonVoice (const PersonParameters& person, juce::AudioProcessorValueTreeState& parameters)
    : panValue (parameters.getRawParameterValue (person.pan.getParameterID())),
      pitchRateValue (parameters.getRawParameterValue (person.pitchRate.getParameterID())),
      loudnessValue (parameters.getRawParameterValue (person.loudness.getParameterID())),
      distanceValue (parameters.getRawParameterValue (person.distance.getParameterID())),
      pitchRateRange (person.pitchRate.getNormalisableRange()),
      transposParameter (&person.transpos),
      bypassParameter (&person.bypass),
      precisionParameter (&person.precision),
      detuneParameter (&person.detune),
      distanceParameter (&person.distance)
{
    jassert (panValue != nullptr && pitchRateValue != nullptr && loudnessValue != nullptr && distanceValue != nullptr);

    bypassed = person.bypass.getValue() != 0.0f;
    requestedBypass = bypassed.load();

    const auto semitones = person.transpos.convertFrom0to1 (person.transpos.getValue());
    targetSemitones = semitones;
    currentSemitones = semitones;

    startDelayLine = std::make_unique<StartDelayLine> (person.startDelay, person.distance);
    distanceFilter = std::make_unique<SmoothedBiquad> (2);

    bypassAttachment = std::make_unique<DirectParameterListener> (person.bypass, [this] (float v) { requestBypass (v != 0.0f); });
    transposAttachment = std::make_unique<DirectParameterListener> (person.transpos, [this] (float v) { requestTransposition (v); });
}

PersonVoice::~PersonVoice() = default;

//==============================================================================
void PersonVoice::requestBypass (bool shouldBypass) noexcept
{
    requestedBypass = shouldBypass;

    if (shouldBypass == bypassed.load())
        return;

    // Whoever sees the pending flag must also see the direction.
    bypassTarget.exchange (shouldBypass);
    bypassChangePending.exchange (true);
}

void PersonVoice::requestTransposition (float semitones) noexcept
{
    targetSemitones.store (semitones);
}

void PersonVoice::refreshBypassed()
{
    bypassed = requestedBypass.load();
}

void PersonVoice::reset()
{
    bypassTarget = false;
    bypassed = requestedBypass.load();
    startDelayLine->reset();
    modulatedDelay.clear();

    // The shifter still holds what it was given before the fade-out. If the voice came back
    // before that had run out, it would play at full level, unfaded, after the start delay.
    if (bypassed.load())
        discardShiftedFrames();
}

//==============================================================================
int PersonVoice::shifterPrimeFrames (double rate) noexcept
{
    return rate > 0.0 ? (int) std::ceil (shifterHeadStartSeconds * rate) : 0;
}

void PersonVoice::startNewPitch() noexcept
{
    shifters.change (currentSemitones.load());
    shiftedFrames.resetWithSilence (shifterHeadStart);
}

void PersonVoice::sizeShifterBuffers()
{
    // Shorter blocks keep the storage of the longest so far, so only a longer one allocates.
    const auto frames = juce::jmax (0, blockSize);
    interleaveBuffer.resize ((size_t) frames * 2);
    receiveBuffer.resize ((size_t) frames * 2);
    shiftedFrames.setCapacity (shifterHeadStart + frames);
}

void PersonVoice::prepareSampleRate (double newSampleRate)
{
    sampleRate = newSampleRate;
    startDelayLine->prepare (sampleRate);

    const auto steps = rampSteps (sampleRate);
    // The Pitch Rate only seeds the delay; its range bounds what the LFO asks for.
    modulatedDelay.prepare (sampleRate, pitchRateValue->load(), pitchRateRange.end);
    loudnessDb.reset (steps);
    attenuationDb.reset (steps);
    pitchSemitones.reset (steps);

    // Every shifter the voice may change to is set here.
    shifters.prepare (sampleRate, transposParameter->convertFrom0to1 (transposParameter->getValue()));
    shifterHeadStart = shifterPrimeFrames (sampleRate);
    sizeShifterBuffers();

    distanceFilter->setSampleRate ((float) sampleRate);
    startAfresh();
}

void PersonVoice::startAfresh()
{
    // Before any rate is known there is nothing to start.
    if (! (sampleRate > 0.0))
        return;

    startAtSignal();

    // The voice starts at the transposition its parameter asks for (a restored session, or one the
    // MIDI note mapping chose but had not yet shown): there is no change to fade, so the first
    // block sounds as any later one.
    const auto semitones = transposParameter->convertFrom0to1 (transposParameter->getValue());
    targetSemitones = semitones;
    currentSemitones = semitones;
    pitchChangeActive = false;
    pitchChangeCountdown = 0;
    pitchSemitones.setCurrentAndTargetValue (semitones);
    shifters.startAfresh (pitchSemitones.getNextValue());

    // Likewise in or out of bypass as its parameter says, with no fade under way.
    const auto bypass = bypassParameter->getValue() != 0.0f;
    requestedBypass = bypass;
    bypassed = bypass;
    bypassTarget = false;
    bypassChangePending = false;
    blockBypass = {};

    waitingForSignal = true;
    hostPosition = {};
    output.clear();
}

void PersonVoice::startDistanceAndPan()
{
    // A fresh voice has nothing to glide from: a glide from the identity or the middle would run
    // over its first blocks, whose lengths are the host's.
    distanceFilter->startAt (distanceDesign());

    std::tie (panGainLeft, panGainRight) = panGains();
}

void PersonVoice::startAtSignal()
{
    // Nothing was fed to the chain while it waited, or only silence to complete a fade or a change;
    // either way it starts here as a fresh voice would, at the parameters as they now stand. A
    // fresh voice starts its chain the same way.
    startDelayLine->startAfresh();
    modulatedDelay.startAfresh (pitchRateValue->load());
    discardShiftedFrames();
    loudnessDb.setCurrentAndTargetValue (loudnessValue->load());
    attenuationDb.setCurrentAndTargetValue (attenuationForDistance (distanceValue->load()));
    startDistanceAndPan();
    lfoSampleCounter = 0;
    lfoGridPosition = 0;
}

int PersonVoice::firstSoundingSample (int n) const noexcept
{
    const auto* left = output.getReadPointer (0);
    const auto* right = output.getReadPointer (1);

    for (int i = 0; i < n; ++i)
        if (left[i] != 0.0f || right[i] != 0.0f)
            return i;

    return n;
}

void PersonVoice::prepareBlockSize (int newBlockSize)
{
    blockSize = juce::jmax (0, newBlockSize);
    startDelayLine->setBlockSize (blockSize);

    // Storage only grows: a block no longer than any before is re-indexed in place, so hosts that
    // vary their block length cause no allocation. A longer block allocates once (and the delay
    // ring and the shifters start again from silence).
    if (blockSize > largestBlockSize)
    {
        largestBlockSize = blockSize;
        shifters.setLargestBlock (largestBlockSize);
        modulatedDelay.setLargestBlockSize (largestBlockSize);
        discardShiftedFrames();
    }

    output.setSize (2, blockSize, false, false, true);
    output.clear();

    sizeShifterBuffers();
}

//==============================================================================
float PersonVoice::attenuationForDistance (float distance) const noexcept
{
    return (1.0f - distance) * farAttenuationDb;
}

void PersonVoice::applyParameterTargets()
{
    // The parameters as they stand when the block starts, however the host set them.
    loudnessDb.setTargetValue (loudnessValue->load());
    attenuationDb.setTargetValue (attenuationForDistance (distanceValue->load()));
}

void PersonVoice::process (const juce::AudioBuffer<float>& input)
{
    // One view of the bypass for the whole block, which block processing then acts on: a
    // change that arrives while the block runs waits for the next one.
    // A voice that sounds takes a pending change on in this block; a bypassed one leaves it
    // pending for the block that fades it back in.
    // A block without samples changes nothing, a pending bypass change included: taken on here,
    // its fade would never be heard.
    const auto n = blockSize;

    if (n <= 0)
    {
        blockBypass = {};
        blockBypass.bypassed = true;
        return;
    }

    blockBypass.bypassed = bypassed.load();
    blockBypass.changePending = blockBypass.bypassed ? bypassChangePending.load() : bypassChangePending.exchange (false);
    blockBypass.fadingOut = bypassTarget.load();

    // Before any rate is known there is no shifter to run: the person is silent.
    if (! (sampleRate > 0.0))
    {
        output.clear();
        return;
    }

    applyParameterTargets();

    if (blockBypass.bypassed)
    {
        // Silence keeps the shifter running and lets a pending transposition change complete.
        output.clear();
        modulatedDelay.process (output, n);
        processPitch (output, n);
        return;
    }

    const auto available = juce::jmin (n, input.getNumSamples());

    for (int c = 0; c < 2; ++c)
    {
        const auto copied = c < input.getNumChannels() ? juce::jmax (0, available) : 0;

        if (copied > 0)
            output.copyFrom (c, 0, input, c, 0, copied);

        if (copied < n)
            output.clear (c, copied, n - copied);
    }

    const auto changePending = blockBypass.changePending;
    const auto fadingOut = blockBypass.fadingOut;

    // A voice with no fade or transposition change under way starts at the first sample that is
    // not silence: silence before it, in any number of blocks, leaves no trace in what it sings.
    auto start = 0;

    if (waitingForSignal)
    {
        const auto first = firstSoundingSample (n);
        const auto holdsStart = ! changePending && ! pitchChangeActive && targetSemitones.load() == currentSemitones.load();
        waitingForSignal = first == n;

        if (holdsStart)
        {
            if (first == n)
            {
                output.clear();
                return;
            }

            startAtSignal();
            start = first;
            output.clear (0, start);
        }
    }

    if (changePending)
        rampBlock (output, 0, n, fadingOut ? 1.0f : 0.0f, fadingOut ? 0.0f : 1.0f);

    juce::AudioBuffer<float> sounding (output.getArrayOfWritePointers(), 2, start, n - start);
    processChain (sounding, n - start, start);

    if (changePending)
    {
        const auto m = juce::jmin (kBypassFadeSamples, n);

        if (fadingOut)
            rampBlock (output, n - m, m, 1.0f, 0.0f);
        else
            rampBlock (output, 0, m, 0.0f, 1.0f);
    }
}

void PersonVoice::processChain (juce::AudioBuffer<float>& block, int n, int start)
{
    processModulatedDelay (block, n, start);
    processPitch (block, n);
    startDelayLine->process (block);
    processDistance (block, n);
    processPan (block, n);
    processLoudness (block, n);
}

void PersonVoice::processModulatedDelay (juce::AudioBuffer<float>& block, int n, int start)
{
    for (int done = 0; done < n;)
    {
        if (lfoGridPosition == 0)
        {
            modulatedDelay.setTargetDelayMs (lfoTarget (start + done));
            modulatedDelay.startSegment();
        }

        const auto length = juce::jmin (n - done, lfoGridSamples - lfoGridPosition);
        modulatedDelay.processSegment (block, done, length);
        done += length;
        lfoGridPosition = (lfoGridPosition + length) % lfoGridSamples;
        lfoSampleCounter = hostPosition.isPlaying ? 0 : lfoSampleCounter + length;
    }
}

void PersonVoice::processPitch (juce::AudioBuffer<float>& block, int n)
{
    auto changeBlock = false;
    const auto target = targetSemitones.load();

    if (target != currentSemitones.load())
    {
        currentSemitones = target;
        pitchChangeCountdown = (int) shifters.current().numSamples();
        pitchChangeActive = true;
        changeBlock = true;
    }

    // The new pitch starts afresh in the block that fades it in.
    const auto fadeIn = pitchChangeActive && ! changeBlock && pitchChangeCountdown < kCountdownEnd;

    if (fadeIn)
        startNewPitch();

    if (pitchChangeActive)
    {
        if (changeBlock)
        {
            // Whatever waits in the shifter is discarded at the end of this block.
            rampBlock (block, 0, n, 1.0f, 0.0f);
        }
        else if (fadeIn)
        {
            rampBlock (block, 0, n, 0.0f, 1.0f);
        }
        else
        {
            block.clear (0, n);
        }
    }

    const auto* left = block.getReadPointer (0);
    const auto* right = block.getReadPointer (1);

    for (int i = 0; i < n; ++i)
    {
        interleaveBuffer[(size_t) (2 * i)] = left[i];
        interleaveBuffer[(size_t) (2 * i + 1)] = right[i];
    }

    shifters.current().putSamples (interleaveBuffer.data(), (unsigned int) n);
    pullShiftedFrames (block, n);

    if (pitchChangeActive)
    {
        if (changeBlock)
        {
            rampBlock (block, 0, n, 1.0f, 0.0f);

            // All that still waits behind this block, in the store and inside the shifter
            // (this block's faded input too), is the old pitch. Played after the silence it
            // would bring the old pitch back and cut into the new one with a click.
            discardShiftedFrames();
        }
        else if (fadeIn)
        {
            pitchChangeActive = false;
            rampBlock (block, 0, n, 0.0f, 1.0f);
        }
        else
        {
            block.clear (0, n);
        }

        pitchChangeCountdown -= n;
    }
}

void PersonVoice::discardShiftedFrames()
{
    shifters.current().clear();
    shiftedFrames.resetWithSilence (shifterHeadStart);
}

void PersonVoice::pullShiftedFrames (juce::AudioBuffer<float>& block, int n)
{
    // Top the store up to one block plus its head start, taking whatever the shifter has.
    auto wanted = juce::jmin (n + shifterHeadStart - shiftedFrames.getNumFrames(), shiftedFrames.getFreeFrames());

    while (wanted > 0)
    {
        const auto received = (int) shifters.current().receiveSamples (receiveBuffer.data(), (unsigned int) juce::jmin (wanted, n));

        if (received == 0)
            break;

        shiftedFrames.push (receiveBuffer.data(), received);
        wanted -= received;
    }

    auto* left = block.getWritePointer (0);
    auto* right = block.getWritePointer (1);
    const auto delivered = shiftedFrames.pop (left, right, n);

    // Only while the store first fills (or refills after a long drop) is there nothing to hand out.
    if (delivered < n)
    {
        juce::FloatVectorOperations::clear (left + delivered, n - delivered);
        juce::FloatVectorOperations::clear (right + delivered, n - delivered);
    }
}

//==============================================================================
float PersonVoice::lfoTarget (juce::int64 offsetInBlock) const
{
    const auto samplesPerBeat = (float) (60.0 / hostPosition.bpm * sampleRate);
    const auto barSamples = samplesPerBeat * beatsPerBar;

    // Playing, the LFO follows the host's timeline; stopped, it runs from where the voice began.
    const auto count = hostPosition.isPlaying ? hostPosition.timeInSamples + offsetInBlock : lfoSampleCounter;
    const auto k = hostPosition.isPlaying ? 1.0 : 0.5;
    const auto precision = precisionParameter->getValue();

    if (! (precision != 0.0f && barSamples >= 1.0f && std::isfinite (barSamples)))
        return 0.0f;

    const auto step = juce::jlimit (0, 13, (int) std::lround (precisionStepRange.convertFrom0to1 (precision)));
    const auto factor = lfoRateFactors[step];

    // In double and with an exact remainder, so the phase stays continuous however long
    // the session or the host's timeline runs.
    const auto position = k / (double) factor * (double) count;
    const auto bar = std::floor ((double) barSamples);
    const auto phase = (float) std::fmod (std::trunc (position), bar);

    const auto lfo = 0.5f + 0.5f * std::sin (juce::MathConstants<float>::twoPi * phase / barSamples);
    return pitchRateRange.convertFrom0to1 (detuneParameter->getValue() * lfo);
}

float PersonVoice::cutoffForDistance (float x) noexcept
{
    if (x <= 0.0f)
        return 20000.0f;
    if (x <= 0.1066f)
        return 20000.0f - 3500.0f * x / 0.1066f;
    if (x <= 0.5f)
        return 16500.0f - 8500.0f * (x - 0.1066f) / 0.3934f;
    if (x <= 0.8f)
        return 8000.0f - 3000.0f * (x - 0.5f) / 0.3f;
    if (x <= 1.0f)
        return 5000.0f - 1500.0f * (x - 0.8f) / 0.2f;
    return 3500.0f;
}

std::optional<BiquadCoefficients> PersonVoice::distanceDesign() const
{
    const auto x = 1.0f - distanceParameter->getValue();
    const auto cutoff = juce::jmin ((double) cutoffForDistance (x), kHighestCutoffShare * sampleRate);
    return makeLowPass (sampleRate, cutoff, kDistanceFilterQ);
}

void PersonVoice::processDistance (juce::AudioBuffer<float>& block, int n)
{
    const auto db = attenuationDb.getNextValue();
    attenuationDb.skip (n);
    block.applyGain (0, n, gainForDb (db));

    // Without a rate there is no filter to design; the last one in use stays.
    if (const auto coefficients = distanceDesign())
        distanceFilter->setCoefficients (*coefficients, sampleRate);

    for (int channel = 0; channel < block.getNumChannels(); ++channel)
        distanceFilter->process (block.getWritePointer (channel), n, channel);
}

std::pair<float, float> PersonVoice::panGains() const
{
    const auto pan = panValue->load();
    const auto distance = distanceParameter->getValue();
    const auto x = (float) ((double) pan * (0.9 + 1.12 * (double) distance));
    return { juce::jmin (1.0f, 1.0f - x), juce::jmin (1.0f, 1.0f + x) };
}

void PersonVoice::processPan (juce::AudioBuffer<float>& block, int n)
{
    const auto [left, right] = panGains();

    block.applyGainRamp (0, 0, n, panGainLeft, left);
    block.applyGainRamp (1, 0, n, panGainRight, right);
    panGainLeft = left;
    panGainRight = right;
}

void PersonVoice::processLoudness (juce::AudioBuffer<float>& block, int n)
{
    const auto db = loudnessDb.getNextValue();
    loudnessDb.skip (n);
    block.applyGain (0, n, gainForDb (db));
}
