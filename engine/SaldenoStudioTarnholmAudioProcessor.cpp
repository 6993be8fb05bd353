#include "engine/SaldenoStudioTarnholmAudioProcessor.h"

#include "editor/SaldenoStudioTarnholmAudioProcessorEditor.h"

#include <execution>

#if defined(__SANITIZE_THREAD__)
 #include <sanitizer/tsan_interface.h>
#endif

#include "platform/DocumentsFolder.h"
#include "platform/MidiInputDevices.h"

namespace
{
    // The thread pool's own hand-overs (a task started, every task joined) happen inside TBB,
    // which ThreadSanitizer cannot see into; these tell it, so that a voice's state passed between
    // the pool's threads and this one is not taken for a race. Nothing in other builds.
    void handOverToOtherThreads ([[maybe_unused]] const void* state) noexcept
    {
       #if defined(__SANITIZE_THREAD__)
        __tsan_release (const_cast<void*> (state));
       #endif
    }

    void takeOverFromOtherThreads ([[maybe_unused]] const void* state) noexcept
    {
       #if defined(__SANITIZE_THREAD__)
        __tsan_acquire (const_cast<void*> (state));
       #endif
    }

    constexpr float kSmoothingSeconds = 0.1f;
    constexpr float kSidechainThreshold = 0.0001f;
    // The dry path runs straight from the input to the output: the plug-in delays nothing.
    constexpr int kDryPathDelaySamples = 0;
    constexpr double kHighPassCutoffHz = 120.0;
    constexpr double kHighPassQ = (double) 0.3f;
    // The reverb term enters the mix four times as loud as its level.
    constexpr float kReverbGain = 4.0f;
    // How soon a transposition asked for has a spare shifter set to it; a change's silence lasts
    // well over this.
    constexpr int kShifterPreparerPollMilliseconds = 5;
    constexpr int kLowestMidiNote = 48;
    constexpr int kHighestMidiNote = 72;
    constexpr int kUntransposedMidiNote = 60;
    constexpr int kMidiDeviceRefreshMilliseconds = 2000;
    // How stale the shared fields may be in a state saved from outside the message thread.
    constexpr int kSharedFieldsRefreshMilliseconds = 100;

    // True where the shared fields and the preset store may be used at once: on the message
    // thread, on a thread that holds its lock, or anywhere while there is no message thread
    // (and so no editor either).
    bool mayUseMessageThreadState()
    {
        const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        return messageManager == nullptr || messageManager->currentThreadHasLockedMessageManager();
    }

    // A gain stage's level in dB as the linear gain it applies; the gain parameters run from
    // +12 dB at normalised 0 to -60 dB at normalised 1.
    float gainForNormalisedLevel (const juce::RangedAudioParameter& parameter, float normalised)
    {
        const auto levelDb = parameter.convertFrom0to1 (1.0f - normalised);
        return levelDb > -100.0f ? std::pow (10.0f, levelDb * 0.05f) : 0.0f;
    }

    // Multiplies channels by a gain, leaving them untouched at unity and clearing them at zero.
    void applyGainToChannels (juce::AudioBuffer<float>& buffer, int numChannels, float gain)
    {
        constexpr auto tolerance = std::numeric_limits<float>::epsilon();
        if (std::abs (gain - 1.0f) <= tolerance || buffer.hasBeenCleared())
            return;

        for (int c = 0; c < numChannels; ++c)
        {
            if (std::abs (gain) <= tolerance)
                buffer.clear (c, 0, buffer.getNumSamples());
            else
                juce::FloatVectorOperations::multiply (buffer.getWritePointer (c), gain, buffer.getNumSamples());
        }
    }

    void measureLevels (const juce::AudioBuffer<float>& source, std::atomic<float> (&rms)[2], std::atomic<float> (&peak)[2])
    {
        for (int c = 0; c < 2; ++c)
        {
            const bool present = c < source.getNumChannels();
            rms[c].store (present ? source.getRMSLevel (c, 0, source.getNumSamples()) : 0.0f, std::memory_order_relaxed);
            peak[c].store (present ? source.getMagnitude (c, 0, source.getNumSamples()) : 0.0f, std::memory_order_relaxed);
        }
    }
}

SaldenoStudioTarnholmAudioProcessor::SaldenoStudioTarnholmAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                                .withInput ("Sidechain", juce::AudioChannelSet::stereo(), false))
{
    using namespace ParameterIndex;

    Open_Save_Dir = getUserDocumentsFolder().getChildFile (presetFolderName).getChildFile (Target_Folder).getFullPathName();

    apvts = std::make_unique<juce::AudioProcessorValueTreeState> (*this, nullptr, "Parameters", createParameterLayout());

    parameterList.reserve (count);
    for (int i = 0; i < count; ++i)
        parameterList.push_back (apvts->getParameter (parameterIdForIndex (i)));

    dryWetBypassParameter = parameterList[dryWetBypass];
    midiParameter = parameterList[midi];
    attachTargetListener (dryWet, parameterList[ParameterIndex::dryWet]);
    attachTargetListener (inputGain, parameterList[ParameterIndex::inputGain]);
    attachTargetListener (outputGain, parameterList[ParameterIndex::outputGain]);

    ambient.parameter = parameterList[reverbAmbient];
    reverbTypeParameter = parameterList[reverbType];
    reverbLengthParameter = parameterList[reverbLength];
    hightpassParameter = parameterList[hightpass];
    ambient.attachment = std::make_unique<juce::ParameterAttachment> (*ambient.parameter,
                                                                      [this] (float v) { reverbAmbientChanged (v); });
    reverbTypeAttachment = std::make_unique<juce::ParameterAttachment> (*reverbTypeParameter,
                                                                        [this] (float v) { reverbTypeChanged (v); });

    for (int p = 0; p < personCount; ++p)
    {
        bypassParameters.push_back (parameterList[(size_t) forPerson (p, bypass)]);
        transposParameters.push_back (parameterList[(size_t) forPerson (p, transpos)]);
    }
    transposRange = parameterList[(size_t) forPerson (personCount - 1, transpos)]->getNormalisableRange();

    createVoices();
    shifterPreparer.startThread();

    reverb = std::make_unique<ConvolutionReverb> (reverbLengthParameter, parameterList[reverbDecay]);
    highPassFilter = std::make_unique<SmoothedBiquad> (2);

    presetStore = std::make_unique<PresetFileStore> (presetFolderName, &parameterList, &Target_Folder, &Open_Save_Dir);
    // A new instance starts on the first favourite, applied through the listeners above.
    presetStore->restorePreset (PresetFileStore::noPresetText);

    sharedFieldsSnapshot = captureSharedFields();
    sharedFieldsHandOver.startTimer (kSharedFieldsRefreshMilliseconds);
}

SaldenoStudioTarnholmAudioProcessor::~SaldenoStudioTarnholmAudioProcessor()
{
    shifterPreparer.stopThread (-1);

    for (auto& voice : voices)
        voice.reset();
}

void SaldenoStudioTarnholmAudioProcessor::createVoices()
{
    using namespace ParameterIndex;

    const auto parameter = [this] (int person, PersonOffset offset) -> juce::RangedAudioParameter&
    {
        return *parameterList[(size_t) forPerson (person, offset)];
    };

    for (int p = 0; p < personCount; ++p)
        voices.push_back (std::make_unique<PersonVoice> (parameter (p, pitchRate),
                                                         parameter (p, precision),
                                                         parameter (p, detune),
                                                         parameter (p, distance),
                                                         parameter (p, pan),
                                                         parameter (p, transpos),
                                                         parameter (p, startDelay),
                                                         parameter (p, loudness),
                                                         parameter (p, bypass),
                                                         *apvts));
}

void SaldenoStudioTarnholmAudioProcessor::readHostPosition()
{
    // A block without a position keeps the last record.
    if (auto* hostPlayHead = getPlayHead())
        hostPosition.update (hostPlayHead->getPosition());

    for (auto& voice : voices)
        voice->setHostPosition (hostPosition);
}

void SaldenoStudioTarnholmAudioProcessor::attachTargetListener (SmoothedParameter& smoothed,
                                                                juce::RangedAudioParameter* parameter)
{
    smoothed.parameter = parameter;
    smoothed.attachment = std::make_unique<juce::ParameterAttachment> (*parameter, [&smoothed] (float)
    {
        smoothed.target.store (smoothed.parameter->getValue(), std::memory_order_relaxed);
    });
}

void SaldenoStudioTarnholmAudioProcessor::reverbAmbientChanged (float newAmbient)
{
    // The reverb level is held at 0 while no reverb type is chosen.
    ambient.target.store (reverbTypeParameter->getValue() != 0.0f ? newAmbient : 0.0f, std::memory_order_relaxed);
}

void SaldenoStudioTarnholmAudioProcessor::reverbTypeChanged (float newType)
{
    if (reverb != nullptr)
        reverb->requestImpulseResponse ((int) newType);

    ambient.target.store (newType != 0.0f ? ambient.parameter->getValue() : 0.0f, std::memory_order_relaxed);
}

const juce::String SaldenoStudioTarnholmAudioProcessor::getName() const
{
    return "Saldeno Studio Quellary";
}

void SaldenoStudioTarnholmAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // Some hosts probe with a rate of 0: nothing can be prepared for it. The plug-in stays
    // unprepared, passing the dry signal as before any preparation, until a real rate comes.
    if (! (sampleRate > 0.0 && std::isfinite (sampleRate)))
    {
        markUnprepared();
        reverb->prepare ({ 0.0, 0, 2 });
        return;
    }

    try
    {
        MidiInputDevices::refresh();
        if (! midiDeviceWatcher.isTimerRunning())
            midiDeviceWatcher.startTimer (kMidiDeviceRefreshMilliseconds);

        prepareSampleRate (sampleRate);
        prepareBlockSize (samplesPerBlock);
        processSpec = { sampleRate, (juce::uint32) samplesPerBlock, 2 };
        reverb->prepare (processSpec);
        reverbTypeAttachment->sendInitialUpdate();
        runWarmUpBlock (samplesPerBlock);
        setLatencySamples (kDryPathDelaySamples);
    }
    catch (...)
    {
        // Out of memory: the host must not see it; the first block tries the preparation again.
        markUnprepared();
    }
}

void SaldenoStudioTarnholmAudioProcessor::markUnprepared() noexcept
{
    preparedSampleRate = 0.0;
    preparedBlockSize = -1;
}

void SaldenoStudioTarnholmAudioProcessor::prepareSampleRate (double sampleRate)
{
    preparedSampleRate = sampleRate;

    for (auto& voice : voices)
        voice->prepareSampleRate (sampleRate);

    const auto rampSteps = (int) std::floor (sampleRate * (double) kSmoothingSeconds);
    for (auto* smoothed : { &dryWet, &inputGain, &outputGain, &ambient })
    {
        smoothed->smoother.reset (rampSteps);
        smoothed->smoother.setCurrentAndTargetValue (smoothed->parameter->getValue());
        smoothed->target.store (smoothed->parameter->getValue(), std::memory_order_relaxed);
    }

    // The reverb level starts at "Reverb Ambient" and ramps to silence while no type is chosen.
    if (reverbTypeParameter->getValue() == 0.0f)
        ambient.target.store (0.0f, std::memory_order_relaxed);

    highPassFilter->reset();
    highPassFilter->setSampleRate ((float) preparedSampleRate);
    updateHighPassCoefficients();
}

void SaldenoStudioTarnholmAudioProcessor::updateHighPassCoefficients()
{
    // Before any rate is known there is no filter to design; the set in use stays.
    const auto coefficients = makeHighPass (preparedSampleRate, kHighPassCutoffHz, kHighPassQ);
    if (! coefficients.has_value())
        return;

    const auto& c = *coefficients;
    highPassCoefficients[0] = c.b0;
    highPassCoefficients[1] = c.b1;
    highPassCoefficients[2] = c.b2;
    highPassCoefficients[3] = c.a1;
    highPassCoefficients[4] = c.a2;
    highPassFilter->setCoefficients (c, preparedSampleRate);
}

void SaldenoStudioTarnholmAudioProcessor::prepareBlockSize (int numSamples)
{
    // The buffers keep the storage of the longest block so far: a host that varies its block
    // length within what it announced causes no allocation. A block longer than any before
    // allocates here, once.
    preparedBlockSize = numSamples;
    workBuffer.setSize (2, numSamples, false, false, true);
    workBuffer.clear();
    processSpec.maximumBlockSize = (juce::uint32) numSamples;
    reverbBuffer.setSize (2, numSamples, false, false, true);
    reverbBuffer.clear();

    for (auto& voice : voices)
        voice->prepareBlockSize (numSamples);
}

void SaldenoStudioTarnholmAudioProcessor::runWarmUpBlock (int numSamples)
{
    // One block of silence, as many channels as the host's buffers carry, so it runs like a real
    // one: it settles the engine and hands the re-sent reverb type on before the host's first block.
    juce::AudioBuffer<float> silence (juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels()), numSamples);
    silence.clear();
    juce::MidiBuffer noEvents;
    processBlock (silence, noEvents);
}

void SaldenoStudioTarnholmAudioProcessor::prepareSpareShifters()
{
    for (auto& voice : voices)
        voice->prepareSpareShifter();
}

void SaldenoStudioTarnholmAudioProcessor::ShifterPreparer::run()
{
    while (! threadShouldExit())
    {
        processor.prepareSpareShifters();
        wait (kShifterPreparerPollMilliseconds);
    }
}

void SaldenoStudioTarnholmAudioProcessor::MidiDeviceWatcher::timerCallback()
{
    MidiInputDevices::refresh();
}

void SaldenoStudioTarnholmAudioProcessor::releaseResources()
{
    reverb->release();
}

void SaldenoStudioTarnholmAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    try
    {
        processBlockBody (buffer, midi);
    }
    catch (...)
    {
        // A re-preparation that ran out of memory, or a voice that failed: the block is silent,
        // nothing runs on half-prepared state, and the next block prepares again.
        markUnprepared();
        buffer.clear();
    }
}

void SaldenoStudioTarnholmAudioProcessor::processBlockBody (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const auto numSamples = buffer.getNumSamples();

    prepareForBlock (numSamples);
    clearUnusedOutputs (buffer);
    mapMidiNotes (midi);
    replaceNonFiniteInput (buffer);
    detectSidechain (buffer);
    copyDrySourceToWorkBuffer (buffer);

    if (dryWetBypassParameter->getValue() != 0.0f)
    {
        writeBypassedOutput (buffer);
        updateInputMeters (workBuffer);
        updateOutputMeters (workBuffer);
        return;
    }

    applyInputGain (workBuffer);
    updateInputMeters (workBuffer);
    applyHighPass (numSamples);
    processPersons();
    sumPersons (numSamples);
    const auto reverbLevel = processReverb (numSamples);
    mixDryAndWet (buffer, reverbLevel);
    applyOutputGain (buffer);
    updateOutputMeters (mainOutput (buffer));
}

void SaldenoStudioTarnholmAudioProcessor::prepareForBlock (int numSamples)
{
    if (preparedSampleRate != getSampleRate() && getSampleRate() > 0.0)
        prepareSampleRate (getSampleRate());

    if (numSamples != preparedBlockSize)
        prepareBlockSize (numSamples);
}

void SaldenoStudioTarnholmAudioProcessor::clearUnusedOutputs (juce::AudioBuffer<float>& buffer)
{
    for (int c = getTotalNumInputChannels(); c < getTotalNumOutputChannels(); ++c)
        buffer.clear (c, 0, buffer.getNumSamples());
}

void SaldenoStudioTarnholmAudioProcessor::mapMidiNotes (const juce::MidiBuffer& midi)
{
    if (midiParameter->getValue() != 0.0f && MidiInputDevices::count() > 0)
        applyMidiNoteMapping (midi);
    else
        std::fill (std::begin (midiNoteSlots), std::end (midiNoteSlots), -1); // releases missed while off can't stick
}

void SaldenoStudioTarnholmAudioProcessor::replaceNonFiniteInput (juce::AudioBuffer<float>& buffer)
{
    // One bad sample from the host would otherwise stay in the filters and the start delay's echo
    // and silence the persons for good, and reach the output through the dry path.
    for (int c = 0; c < getTotalNumInputChannels() && c < buffer.getNumChannels(); ++c)
    {
        auto* samples = buffer.getWritePointer (c);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;
    }
}

void SaldenoStudioTarnholmAudioProcessor::applyMidiNoteMapping (const juce::MidiBuffer& midi)
{
    using namespace ParameterIndex;

    for (const auto metadata : midi)
    {
        const auto message = metadata.getMessage();
        const auto note = message.getNoteNumber();

        if (! (message.isNoteOnOrOff() && note >= kLowestMidiNote && note <= kHighestMidiNote))
            continue;

        const bool pressed = message.isNoteOn(); // a note-on of velocity 0 counts as a release
        const int wanted = pressed ? -1 : note;
        const auto slot = std::find (std::begin (midiNoteSlots), std::end (midiNoteSlots), wanted);

        if (slot != std::end (midiNoteSlots))
            *slot = pressed ? note : -1;
    }

    for (int p = 0; p < personCount; ++p)
    {
        auto* bypass = bypassParameters[(size_t) p];

        if (midiNoteSlots[p] < 0)
        {
            if (bypass->getValue() == 0.0f)
                bypass->setValueNotifyingHost (1.0f);
            continue;
        }

        const auto semitones = (float) (midiNoteSlots[p] - kUntransposedMidiNote);
        const auto target = transposRange.convertTo0to1 (transposRange.snapToLegalValue (semitones));
        auto* transpos = transposParameters[(size_t) p];

        if (transpos->getValue() != target)
            transpos->setValueNotifyingHost (target);

        if (bypass->getValue() != 0.0f)
            bypass->setValueNotifyingHost (0.0f);
    }
}

juce::AudioBuffer<float> SaldenoStudioTarnholmAudioProcessor::mainInput (juce::AudioBuffer<float>& buffer)
{
    return getBusBuffer (buffer, true, 0);
}

juce::AudioBuffer<float> SaldenoStudioTarnholmAudioProcessor::mainOutput (juce::AudioBuffer<float>& buffer)
{
    return getBusBuffer (buffer, false, 0);
}

juce::AudioBuffer<float> SaldenoStudioTarnholmAudioProcessor::sidechainInput (juce::AudioBuffer<float>& buffer)
{
    const auto* bus = getBus (true, 1);
    if (bus == nullptr || ! bus->isEnabled())
        return {};

    return getBusBuffer (buffer, true, 1);
}

juce::AudioBuffer<float> SaldenoStudioTarnholmAudioProcessor::drySource (juce::AudioBuffer<float>& buffer)
{
    return sidechainActive ? sidechainInput (buffer) : mainInput (buffer);
}

bool SaldenoStudioTarnholmAudioProcessor::detectSidechain (juce::AudioBuffer<float>& buffer)
{
    auto sidechain = sidechainInput (buffer);
    sidechainActive = false;

    for (int c = 0; c < sidechain.getNumChannels() && ! sidechainActive; ++c)
        sidechainActive = sidechain.getRMSLevel (c, 0, sidechain.getNumSamples()) > kSidechainThreshold;

    return sidechainActive;
}

void SaldenoStudioTarnholmAudioProcessor::copyDrySourceToWorkBuffer (juce::AudioBuffer<float>& buffer)
{
    // A one-channel source feeds both sides of the engine.
    auto source = drySource (buffer);
    const auto numSamples = buffer.getNumSamples();

    for (int c = 0; c < 2; ++c)
    {
        if (source.getNumChannels() > 0)
            workBuffer.copyFrom (c, 0, source, juce::jmin (c, source.getNumChannels() - 1), 0, numSamples);
        else
            workBuffer.clear (c, 0, numSamples);
    }
}

void SaldenoStudioTarnholmAudioProcessor::writeBypassedOutput (juce::AudioBuffer<float>& buffer)
{
    auto output = mainOutput (buffer);
    writeMixedOutput (output, buffer.getNumSamples());
}

void SaldenoStudioTarnholmAudioProcessor::applyInputGain (juce::AudioBuffer<float>& work)
{
    const auto gain = gainForNormalisedLevel (*inputGain.parameter, inputGain.nextBlockValue (work.getNumSamples()));
    applyGainToChannels (work, work.getNumChannels(), gain);
}

void SaldenoStudioTarnholmAudioProcessor::applyOutputGain (juce::AudioBuffer<float>& buffer)
{
    auto output = mainOutput (buffer);
    const auto gain = gainForNormalisedLevel (*outputGain.parameter, outputGain.nextBlockValue (buffer.getNumSamples()));
    applyGainToChannels (output, juce::jmin (2, output.getNumChannels()), gain);
}

void SaldenoStudioTarnholmAudioProcessor::applyHighPass (int numSamples)
{
    // While "Hightpass" is off the filter keeps its state and its coefficients.
    if (hightpassParameter->getValue() == 0.0f)
        return;

    updateHighPassCoefficients();
    for (int c = 0; c < 2; ++c)
        highPassFilter->process (workBuffer.getWritePointer (c), numSamples, c);
}

void SaldenoStudioTarnholmAudioProcessor::processPersons()
{
    readHostPosition();
    processPersonsInParallel();
}

void SaldenoStudioTarnholmAudioProcessor::processPersonsInParallel()
{
    // Each voice reads the shared work buffer and writes only its own state and output. The pool's
    // threads keep the floating-point mode they started with, so each sets its own for the voice.
    // An exception must not leave the parallel loop, which would end the host: it is passed on
    // to processBlock's own handling once every voice is done.
    std::atomic<bool> failed { false };

    for (auto& voice : voices)
        handOverToOtherThreads (voice.get());

    std::for_each (std::execution::par, voices.begin(), voices.end(), [this, &failed] (const std::unique_ptr<PersonVoice>& voice)
    {
        takeOverFromOtherThreads (voice.get());
        const juce::ScopedNoDenormals noDenormals;
        try
        {
            voice->process (workBuffer);
        }
        catch (...)
        {
            failed = true;
        }
        handOverToOtherThreads (voice.get());
    });

    for (auto& voice : voices)
        takeOverFromOtherThreads (voice.get());

    if (failed.load())
        throw std::runtime_error ("a person voice failed");
}

void SaldenoStudioTarnholmAudioProcessor::sumPersons (int numSamples)
{
    workBuffer.clear();

    for (auto& voice : voices)
    {
        // What the voice's own block saw, not what its flags say now.
        const auto bypass = voice->getBlockBypass();

        if (bypass.bypassed)
        {
            // A voice leaving the bypass joins the sum from the next block on.
            if (bypass.changePending)
                voice->refreshBypassed();
            continue;
        }

        const auto& personOutput = voice->getOutput();
        for (int c = 0; c < 2; ++c)
            workBuffer.addFrom (c, 0, personOutput, c, 0, numSamples);

        // Its fade-out block is in the sum: the switch into bypass is complete.
        if (bypass.changePending && bypass.fadingOut)
            voice->reset();
    }
}

float SaldenoStudioTarnholmAudioProcessor::processReverb (int numSamples)
{
    for (int c = 0; c < 2; ++c)
        reverbBuffer.copyFrom (c, 0, workBuffer, c, 0, numSamples);

    const auto level = ambient.nextBlockValue (numSamples);

    // After a switch to "None" the convolution rings on with the response it holds while the
    // reverb level fades, so the tail does not stop with a click.
    reverb->setNonRealtime (isNonRealtime());
    reverb->serveRequests();
    const bool convolved = reverb->process (juce::dsp::AudioBlock<float> (reverbBuffer).getSubBlock (0, (size_t) numSamples),
                                            level > 0.0f);

    // The reverb term plays only while the convolution runs a real response: not before the first
    // one is in place, and not once a switch to "None" has faded out.
    return convolved && reverb->isResponsePlaying() ? level : 0.0f;
}

void SaldenoStudioTarnholmAudioProcessor::mixDryAndWet (juce::AudioBuffer<float>& buffer, float reverbLevel)
{
    const auto numSamples = buffer.getNumSamples();
    const auto dw = dryWet.nextBlockValue (numSamples);
    auto dry = drySource (buffer);
    auto output = mainOutput (buffer);

    // A one-channel dry source feeds both sides; the mix lands in the work buffer first, since
    // the output may be the very channels the dry signal is read from.
    for (int c = 0; c < 2; ++c)
    {
        const auto* drySamples = dry.getNumChannels() > 0 ? dry.getReadPointer (juce::jmin (c, dry.getNumChannels() - 1)) : nullptr;
        const auto* reverbSamples = reverbBuffer.getReadPointer (c);
        auto* mixed = workBuffer.getWritePointer (c);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto dryValue = drySamples != nullptr ? drySamples[i] : 0.0f;
            mixed[i] = (1.0f - dw) * dryValue + ((reverbLevel * reverbSamples[i]) * kReverbGain + mixed[i]) * dw;
        }
    }

    writeMixedOutput (output, numSamples);
}

void SaldenoStudioTarnholmAudioProcessor::writeMixedOutput (juce::AudioBuffer<float>& output, int numSamples)
{
    // One output channel takes the mean of both sides.
    if (output.getNumChannels() == 1)
    {
        auto* out = output.getWritePointer (0);
        const auto* left = workBuffer.getReadPointer (0);
        const auto* right = workBuffer.getReadPointer (1);
        for (int i = 0; i < numSamples; ++i)
            out[i] = (left[i] + right[i]) * 0.5f;
        return;
    }

    for (int c = 0; c < juce::jmin (2, output.getNumChannels()); ++c)
        output.copyFrom (c, 0, workBuffer, c, 0, numSamples);
}

void SaldenoStudioTarnholmAudioProcessor::updateInputMeters (const juce::AudioBuffer<float>& source)
{
    measureLevels (source, inputRmsLevels, inputPeakLevels);
}

void SaldenoStudioTarnholmAudioProcessor::updateOutputMeters (const juce::AudioBuffer<float>& source)
{
    measureLevels (source, outputRmsLevels, outputPeakLevels);
}

double SaldenoStudioTarnholmAudioProcessor::getTailLengthSeconds() const
{
    // The reverb rings for as long as its response, behind the longest start delay a person can
    // have; without a reverb nothing rings on that a host should wait for.
    const auto reverbSeconds = reverb->getTailSeconds();
    if (! (reverbSeconds > 0.0))
        return 0.0;

    const auto& startDelayRange = parameterList[(size_t) ParameterIndex::forPerson (0, ParameterIndex::startDelay)]->getNormalisableRange();
    return reverbSeconds + ((double) startDelayRange.end + (double) StartDelayLine::farthestExtraDelayMs) / 1000.0;
}
bool SaldenoStudioTarnholmAudioProcessor::acceptsMidi() const { return true; }
bool SaldenoStudioTarnholmAudioProcessor::producesMidi() const { return false; }
bool SaldenoStudioTarnholmAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* SaldenoStudioTarnholmAudioProcessor::createEditor()
{
    return new SaldenoStudioTarnholmAudioProcessorEditor (*this);
}

bool SaldenoStudioTarnholmAudioProcessor::hasEditor() const { return true; }

int SaldenoStudioTarnholmAudioProcessor::getNumPrograms() { return 1; }
int SaldenoStudioTarnholmAudioProcessor::getCurrentProgram() { return 0; }
void SaldenoStudioTarnholmAudioProcessor::setCurrentProgram (int) {}
// Hosts list the one program by name; VST3 validators refuse a program list entry without one.
const juce::String SaldenoStudioTarnholmAudioProcessor::getProgramName (int index) { return index == 0 ? "Default" : juce::String(); }
void SaldenoStudioTarnholmAudioProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
// Plug-in state. Hosts call both from whichever thread they like. Parameters are JUCE parameters
// and are read and set at once on any thread. The shared fields and the preset store are used
// only on the message thread (or a thread holding its lock): there a save reads them directly
// and a restore applies them at once. From another thread a save takes the snapshot the message thread keeps (refreshed every
// kSharedFieldsRefreshMilliseconds, after every restore and at every save there), and a restore
// puts its fields into the snapshot and hands them to the message thread, which applies the
// latest one. Neither side ever waits for the other beyond the few copies under sharedFieldsLock.

void SaldenoStudioTarnholmAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    PluginState state;

    for (size_t i = 0; i < parameterList.size(); ++i)
        state.parameters[i] = parameterList[i]->getValue();

    if (mayUseMessageThreadState())
    {
        state.fields = refreshSharedFieldsSnapshot();
    }
    else
    {
        const juce::SpinLock::ScopedLockType lock (sharedFieldsLock);
        state.fields = sharedFieldsSnapshot;
    }

    state.fields.presetPath = PresetFileStore::presetPathFor (state.fields.presetPath);
    state.writeTo (destData);
}

void SaldenoStudioTarnholmAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto state = PluginState::readFrom (data, sizeInBytes);

    // A block that is not a whole state changes nothing.
    if (! state.has_value())
        return;

    restoreParameters (*state);
    const auto fields = validatedFields (state->fields);

    if (mayUseMessageThreadState())
    {
        {
            const juce::SpinLock::ScopedLockType lock (sharedFieldsLock);
            pendingSharedFields.reset();
        }

        sharedFieldsHandOver.cancelPendingUpdate();
        applySharedFields (fields);
        refreshSharedFieldsSnapshot();
        return;
    }

    {
        const juce::SpinLock::ScopedLockType lock (sharedFieldsLock);
        pendingSharedFields = fields;
        sharedFieldsSnapshot = fields;
    }

    sharedFieldsHandOver.triggerAsyncUpdate();
}

void SaldenoStudioTarnholmAudioProcessor::restoreParameters (const PluginState& state)
{
    for (size_t i = 0; i < parameterList.size(); ++i)
        parameterList[i]->setValueNotifyingHost (state.parameters[i]);
}

PluginState::SharedFields SaldenoStudioTarnholmAudioProcessor::validatedFields (PluginState::SharedFields fields) const
{
    // The two folder texts come from outside. The store's root never changes after construction,
    // so these checks are safe from any thread. A network or device path is refused before the
    // file system sees it.
    if (! presetStore->isPresetFolderName (fields.targetFolder))
        fields.targetFolder = PresetFileStore::getCategoryName (0);

    if (! PresetFileIO::fileFromSavedPath (fields.openSaveDir).isDirectory())
        fields.openSaveDir = presetStore->getRootFolder().getChildFile (PresetFileStore::getCategoryName (0)).getFullPathName();

    return fields;
}

PluginState::SharedFields SaldenoStudioTarnholmAudioProcessor::captureSharedFields() const
{
    PluginState::SharedFields fields;
    // The file is looked at only when a state is written, never by the refresh timer.
    fields.presetPath = presetStore->getCurrentFile().getFullPathName();
    fields.presetActivationIndex = Preset_Activation_Index;
    fields.sizeState = Size_State;
    fields.focusId = Focus_Id;
    fields.isKeepRatio = Is_Keep_Ratio;
    fields.targetFolder = Target_Folder;
    fields.openSaveDir = Open_Save_Dir;
    std::copy (std::begin (Saved_Bypass), std::end (Saved_Bypass), fields.savedBypass.begin());
    return fields;
}

void SaldenoStudioTarnholmAudioProcessor::applySharedFields (const PluginState::SharedFields& fields)
{
    Open_Save_Dir = fields.openSaveDir;
    // The saved file becomes current without being applied: the values just restored stay.
    // A state that names no file ("NONE") restores none.
    presetStore->restoreSavedPreset (fields.presetPath);

    Preset_Activation_Index = fields.presetActivationIndex;
    Size_State = fields.sizeState;
    Focus_Id = fields.focusId;
    Is_Keep_Ratio = fields.isKeepRatio;
    Target_Folder = fields.targetFolder;
    std::copy (fields.savedBypass.begin(), fields.savedBypass.end(), std::begin (Saved_Bypass));

    presetStore->resetCurrentFolder();
    // The browsing list follows the restored folder, also when the saved file is gone and the
    // store kept the list of the folder it browsed before.
    presetStore->rebuildFileList();

    sharedFieldsRestored.sendSynchronousChangeMessage();
}

void SaldenoStudioTarnholmAudioProcessor::applyPendingSharedFields()
{
    std::optional<PluginState::SharedFields> fields;

    {
        const juce::SpinLock::ScopedLockType lock (sharedFieldsLock);
        fields.swap (pendingSharedFields);
    }

    if (fields.has_value())
    {
        applySharedFields (*fields);
        refreshSharedFieldsSnapshot();
    }
}

PluginState::SharedFields SaldenoStudioTarnholmAudioProcessor::refreshSharedFieldsSnapshot()
{
    // A restore handed over from another thread comes first, so the snapshot never goes back
    // to the fields it replaces.
    sharedFieldsHandOver.handleUpdateNowIfNeeded();

    auto fields = captureSharedFields();

    const juce::SpinLock::ScopedLockType lock (sharedFieldsLock);
    sharedFieldsSnapshot = fields;
    return fields;
}

bool SaldenoStudioTarnholmAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}
