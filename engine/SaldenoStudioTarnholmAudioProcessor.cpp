#include "engine/SaldenoStudioTarnholmAudioProcessor.h"

#include "editor/SaldenoStudioTarnholmAudioProcessorEditor.h"

#include "platform/DocumentsFolder.h"
#include "platform/MidiInputDevices.h"

namespace
{
    constexpr double kSmoothingSeconds = 0.1;
    constexpr float kSidechainThreshold = 0.0001f;
    // The dry path runs straight from the input to the output: the plug-in delays nothing.
    constexpr int kDryPathDelaySamples = 0;
    // The reverb term enters the mix four times as loud as its level.
    constexpr float kReverbGain = 4.0f;
    // How long a block that may wait (offline, or judged ahead until its deadline) waits for a
    // preparation the worker is running: many times what one takes, so that only a worker that no
    // longer answers runs it out.
    constexpr int kPreparationWaitMilliseconds = 2000;
    constexpr int kPreparationWaitStepMilliseconds = 10;

    bool isUsableRate (double rate) { return rate > 0.0 && std::isfinite (rate); }

    double steadySeconds()
    {
        return std::chrono::duration<double> (RenderMode::Clock::now().time_since_epoch()).count();
    }

    // True where the shared fields and the preset store may be used at once: on the message
    // thread, on a thread that holds its lock, or anywhere while there is no message thread
    // (and so no editor either).
    bool mayUseMessageThreadState()
    {
        const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        return messageManager == nullptr || messageManager->currentThreadHasLockedMessageManager();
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
    // The tree state copies the parameters' values into its value tree on a timer of its own,
    // which keeps JUCE's timer thread waking ten times a second and the message thread twice.
    // Nothing here reads that tree: the state is written from the parameters, and everything else
    // reads them or the tree state's atomics, which its parameter listeners keep. Timer is a
    // private base of the tree state, which only a C-style cast reaches.
    ((juce::Timer*) apvts.get())->stopTimer();

    parameterList.reserve (count);
    for (int i = 0; i < count; ++i)
        parameterList.push_back (apvts->getParameter (parameterIdForIndex (i)));

    dryWetBypassParameter = parameterList[dryWetBypass];
    midiParameter = parameterList[midi];
    dryWetParameter = parameterList[ParameterIndex::dryWet];
    inputGain = std::make_unique<GainStage> (*parameterList[ParameterIndex::inputGain]);
    outputGain = std::make_unique<GainStage> (*parameterList[ParameterIndex::outputGain]);
    highPass = std::make_unique<HighPassStage> (*parameterList[hightpass]);
    ambientParameter = parameterList[reverbAmbient];
    reverbTypeParameter = parameterList[reverbType];

    transposRange = PersonParameters::of (parameterList, personCount - 1).transpos.getNormalisableRange();

    parameterPublisher = std::make_unique<ParameterPublisher> (parameterList);

    createVoices();

    reverb = std::make_unique<ConvolutionReverb> (parameterList[reverbLength], parameterList[reverbDecay]);
    preparation = std::make_unique<BackgroundJob> ([this] { prepareEngineInBackground(); });

    presetStore = std::make_unique<PresetFileStore> (presetFolderName, &parameterList, &Target_Folder, &Open_Save_Dir);
    presetStore->setFavouriteIndex (&Preset_Activation_Index);
    // A new instance starts on the first favourite, applied through the listeners above.
    presetStore->restorePreset (PresetFileStore::noPresetText);

    sharedFieldsHandOver.start();
}

SaldenoStudioTarnholmAudioProcessor::~SaldenoStudioTarnholmAudioProcessor()
{
    preparation.reset();

    for (auto& voice : voices)
        voice.reset();
}

void SaldenoStudioTarnholmAudioProcessor::createVoices()
{
    for (int p = 0; p < ParameterIndex::personCount; ++p)
        voices.push_back (std::make_unique<PersonVoice> (PersonParameters::of (parameterList, p), *apvts));
}

void SaldenoStudioTarnholmAudioProcessor::readHostPosition()
{
    // The block's render mode read the play head.
    for (auto& voice : voices)
        voice->setHostPosition (hostPosition);
}

const juce::String SaldenoStudioTarnholmAudioProcessor::getName() const
{
    return "Saldeno Studio Quellary";
}

void SaldenoStudioTarnholmAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // Some hosts probe with a rate of 0: nothing can be prepared for it. The plug-in stays
    // unprepared, passing the dry signal as before any preparation, until a real rate comes. A
    // preparation the worker is running finishes first, and cannot make the engine ready after.
    if (! isUsableRate (sampleRate))
    {
        const juce::ScopedLock lock (preparationLock);
        hostRate = 0.0;
        engineState = unprepared;
        reverb->prepare ({ 0.0, 0, 2 });
        return;
    }

    try
    {
        midiDeviceWatcher.start();

        {
            const juce::ScopedLock lock (preparationLock);
            hostRate = sampleRate;
            engineState = preparing;
            prepareEngine (sampleRate, samplesPerBlock);
        }

        // Hosts expect a preparation to take its time: the reverb builds the room of the chosen
        // type here, so the first block sounds as any later one, whoever runs the message thread.
        requestedReverbType = juce::roundToInt (reverbTypeParameter->convertFrom0to1 (reverbTypeParameter->getValue()));
        reverb->requestImpulseResponse (requestedReverbType);
        reverb->prepare ({ sampleRate, (juce::uint32) samplesPerBlock, 2 });
        engineState = ready;

        runWarmUpBlock (samplesPerBlock);
        // Values the MIDI note mapping chose before are stale; then the warm-up block leaves
        // nothing behind either: the host's first block meets the engine as a new instance's.
        parameterPublisher->discardPending();
        startEngineAfresh();
        setLatencySamples (kDryPathDelaySamples);
    }
    catch (...)
    {
        // Out of memory: the host must not see it; the first block tries the preparation again.
        const juce::ScopedLock lock (preparationLock);
        engineState = unprepared;
    }
}

void SaldenoStudioTarnholmAudioProcessor::markUnprepared() noexcept
{
    auto expected = (int) ready;
    engineState.compare_exchange_strong (expected, unprepared);
}

double SaldenoStudioTarnholmAudioProcessor::rateForBlocks() const noexcept
{
    return isUsableRate (getSampleRate()) ? getSampleRate() : hostRate.load();
}

void SaldenoStudioTarnholmAudioProcessor::prepareEngine (double sampleRate, int numSamples)
{
    prepareSampleRate (sampleRate);
    prepareBlockSize (numSamples);
    preparedSampleRate = sampleRate;
}

bool SaldenoStudioTarnholmAudioProcessor::prepareEngineSafely (double sampleRate, int numSamples) noexcept
{
    try
    {
        prepareEngine (sampleRate, numSamples);
        preparationHeldUp = false;
        return true;
    }
    catch (...)
    {
        failedPreparations.fetch_add (1);
        return false;
    }
}

void SaldenoStudioTarnholmAudioProcessor::prepareEngineInBackground()
{
    const juce::ScopedLock lock (preparationLock);

    // prepareToPlay, or an offline block, may have taken the request meanwhile.
    auto expected = (int) requested;
    if (! engineState.compare_exchange_strong (expected, preparing))
        return;

    const auto prepared = prepareEngineSafely (rateToPrepare.load(), blockSizeToPrepare.load());
    expected = preparing;
    engineState.compare_exchange_strong (expected, prepared ? ready : unprepared);
    preparationFinished.post();
}

void SaldenoStudioTarnholmAudioProcessor::prepareSampleRate (double sampleRate)
{
    for (auto& voice : voices)
        voice->prepareSampleRate (sampleRate);

    inputGain->prepare (sampleRate);
    outputGain->prepare (sampleRate);
    dryWet.reset (sampleRate, kSmoothingSeconds, dryWetParameter->getValue());
    // The reverb level starts at "Reverb Ambient" and ramps to silence while no type is chosen.
    ambient.reset (sampleRate, kSmoothingSeconds, ambientParameter->getValue());
    highPass->prepare (sampleRate);
}

void SaldenoStudioTarnholmAudioProcessor::prepareBlockSize (int numSamples)
{
    // The buffers keep the storage of the longest block so far: a block no longer than any
    // before allocates nothing, and the block itself re-indexes them. A longer one is prepared
    // on the background worker (or by prepareToPlay), allocating there.
    preparedBlockSize = numSamples;
    largestPreparedBlock = juce::jmax (largestPreparedBlock, numSamples);
    workBuffer.setSize (2, numSamples, false, false, true);
    workBuffer.clear();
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

void SaldenoStudioTarnholmAudioProcessor::releaseResources()
{
    reverb->release();
}

void SaldenoStudioTarnholmAudioProcessor::reset()
{
    // Only an engine that is ready is this thread's to clear: one being prepared comes out of its
    // preparation afresh anyway.
    auto expected = (int) ready;
    if (! engineState.compare_exchange_strong (expected, preparing))
        return;

    parameterPublisher->discardPendingNow();
    startEngineAfresh();
    engineState = ready;
}

void SaldenoStudioTarnholmAudioProcessor::startEngineAfresh()
{
    for (auto& voice : voices)
        voice->startAfresh();

    inputGain->prepare (preparedSampleRate);
    outputGain->prepare (preparedSampleRate);
    dryWet.reset (preparedSampleRate, kSmoothingSeconds, dryWetParameter->getValue());
    ambient.reset (preparedSampleRate, kSmoothingSeconds, ambientParameter->getValue());
    highPass->reset();
    reverb->reset();

    hostPosition = {};
    sidechainActive = false;
    midiNotes.releaseAll();
    // The next block starts the judgement of the host's pace afresh.
    renderPace.reset();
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

    // The host's own time starts when the block ends: a pause after it breaks the judgement.
    renderPace.blockEnded (blockClockSeconds());
}

double SaldenoStudioTarnholmAudioProcessor::blockClockSeconds() const
{
    return blockClock ? blockClock() : steadySeconds();
}

void SaldenoStudioTarnholmAudioProcessor::processBlockBody (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const auto numSamples = buffer.getNumSamples();

    clearUnusedOutputs (buffer);
    mapMidiNotes (midi);

    // A block without samples changes nothing more: a bypass change waits for a block that can
    // fade it.
    if (numSamples == 0)
        return;

    const auto mode = renderModeFor (numSamples);
    replaceNonFiniteInput (buffer);
    detectSidechain (buffer);

    if (! engineReadyFor (numSamples, mode))
    {
        passDrySignal (buffer);
        return;
    }

    copyDrySourceToWorkBuffer (buffer);
    requestReverbType();

    if (dryWetBypassParameter->getValue() != 0.0f)
    {
        writeBypassedOutput (buffer);
        updateInputMeters (workBuffer);
        updateOutputMeters (workBuffer);
        return;
    }

    inputGain->process (workBuffer, workBuffer.getNumChannels());
    updateInputMeters (workBuffer);
    highPass->process (workBuffer, numSamples);

    if (! processPersons())
    {
        markUnprepared();
        passDrySignal (buffer);
        return;
    }

    sumPersons (numSamples);
    const auto reverbLevel = processReverb (numSamples, mode);
    mixDryAndWet (buffer, reverbLevel);
    auto output = mainOutput (buffer);
    outputGain->process (output, juce::jmin (2, output.getNumChannels()));
    updateOutputMeters (output);
}

RenderMode SaldenoStudioTarnholmAudioProcessor::renderModeFor (int numSamples)
{
    // Every block is judged, announced offline or not, so that the judgement sees every break in
    // the host's stream. A block without a position keeps the voices' last record.
    const auto* hostPlayHead = getPlayHead();
    const auto position = hostPlayHead != nullptr ? hostPlayHead->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>();
    hostPosition.update (position);

    const auto rate = rateForBlocks();
    RenderPaceJudge::Block block;
    block.arrivalSeconds = blockClockSeconds();
    block.audioSeconds = isUsableRate (rate) ? numSamples / rate : 0.0;
    block.numSamples = numSamples;
    block.hostSaysOffline = isNonRealtime();
    if (position.hasValue())
    {
        block.hasPosition = true;
        block.playing = position->getIsPlaying();
        if (const auto time = position->getTimeInSamples(); time.hasValue())
        {
            block.hasTime = true;
            block.timeInSamples = *time;
        }
    }

    const auto judgement = renderPace.judge (block);

    if (block.hostSaysOffline)
        lastRenderMode = RenderMode::offline();
    else if (judgement.ahead && renderPaceJudged.load())
        lastRenderMode = RenderMode::ahead (judgement.budgetSeconds);
    else
        lastRenderMode = RenderMode::realTime();

    return lastRenderMode;
}

bool SaldenoStudioTarnholmAudioProcessor::engineReadyFor (int numSamples, const RenderMode& mode)
{
    auto state = engineState.load();

    if (state == requested || state == preparing)
    {
        // In real time the worker prepares while blocks pass the dry signal; judged ahead, the
        // block waits for it until its deadline. Offline, the block takes over a request the
        // worker has not begun (below), and waits a bounded time for one it is running.
        state = awaitPreparation (mode);
        if (state == preparing || (state == requested && ! mode.buildsInBlock()))
            return false;
    }

    const auto sampleRate = rateForBlocks();
    if (! isUsableRate (sampleRate))
        return false;

    const auto useReadyEngine = [&]
    {
        if (! (state == ready && sampleRate == preparedSampleRate && numSamples <= largestPreparedBlock))
            return false;

        if (numSamples != preparedBlockSize)
            prepareBlockSize (numSamples);

        return true;
    };

    if (useReadyEngine())
        return true;

    if (mode.buildsInBlock())
    {
        // From here the engine is this block's alone.
        if (! engineState.compare_exchange_strong (state, preparing))
            return false;

        const auto prepared = prepareEngineSafely (sampleRate, juce::jmax (numSamples, largestPreparedBlock));
        engineState = prepared ? ready : unprepared;
        if (prepared && numSamples != preparedBlockSize)
            prepareBlockSize (numSamples);

        return prepared;
    }

    // Nobody else touches the engine while it is unprepared or ready.
    rateToPrepare = sampleRate;
    blockSizeToPrepare = juce::jmax (numSamples, largestPreparedBlock);
    if (! engineState.compare_exchange_strong (state, requested))
        return false;

    preparationHeldUp = ! preparation->isWorkerRunning();
    preparation->post();

    state = awaitPreparation (mode);
    return useReadyEngine();
}

int SaldenoStudioTarnholmAudioProcessor::awaitPreparation (const RenderMode& mode)
{
    using Clock = RenderMode::Clock;
    const auto giveUp = mode.waitEnd (Clock::now() + std::chrono::milliseconds (kPreparationWaitMilliseconds));
    auto state = engineState.load();

    // A preparation under way is waited for. A request is too, unless the block takes it over
    // (offline) or no worker runs to take it. In real time the wait has ended before it began.
    const auto waitsFor = [&mode, this] (int s)
    {
        return s == preparing || (s == requested && ! mode.buildsInBlock() && ! preparationHeldUp.load());
    };

    while (waitsFor (state) && Clock::now() < giveUp)
    {
        preparationFinished.waitUntil (giveUp, kPreparationWaitStepMilliseconds);
        state = engineState.load();
    }

    return state;
}

void SaldenoStudioTarnholmAudioProcessor::passDrySignal (juce::AudioBuffer<float>& buffer)
{
    // The main output is the main input already; a sidechain that carries signal replaces it.
    auto output = mainOutput (buffer);

    if (sidechainActive)
    {
        const auto sidechain = sidechainInput (buffer);
        for (int c = 0; c < output.getNumChannels(); ++c)
            output.copyFrom (c, 0, sidechain, juce::jmin (c, sidechain.getNumChannels() - 1), 0, buffer.getNumSamples());
    }

    updateInputMeters (output);
    updateOutputMeters (output);
}

void SaldenoStudioTarnholmAudioProcessor::clearUnusedOutputs (juce::AudioBuffer<float>& buffer)
{
    for (int c = getTotalNumInputChannels(); c < getTotalNumOutputChannels(); ++c)
        buffer.clear (c, 0, buffer.getNumSamples());
}

void SaldenoStudioTarnholmAudioProcessor::mapMidiNotes (const juce::MidiBuffer& midi)
{
    if (! (midiParameter->getValue() != 0.0f && MidiInputDevices::count() > 0))
    {
        midiNotes.releaseAll(); // releases missed while off can't stick
        return;
    }

    midiNotes.handle (midi);

    // The voices follow at once; the parameters, and so the host and the editor, follow on the
    // message thread, where their listeners find the voices already there.
    using namespace ParameterIndex;
    for (int p = 0; p < personCount; ++p)
    {
        auto& voice = *voices[(size_t) p];
        const auto held = midiNotes.noteFor (p) != MidiNoteAssigner::noNote;

        if (held)
        {
            const auto semitones = transposRange.snapToLegalValue ((float) midiNotes.semitonesFor (p));
            voice.requestTransposition (semitones);
            parameterPublisher->publish ((size_t) forPerson (p, transpos), transposRange.convertTo0to1 (semitones));
        }

        voice.requestBypass (! held);
        parameterPublisher->publish ((size_t) forPerson (p, bypass), held ? 0.0f : 1.0f);
    }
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

void SaldenoStudioTarnholmAudioProcessor::detectSidechain (juce::AudioBuffer<float>& buffer)
{
    auto sidechain = sidechainInput (buffer);
    sidechainActive = false;

    for (int c = 0; c < sidechain.getNumChannels() && ! sidechainActive; ++c)
        sidechainActive = sidechain.getRMSLevel (c, 0, sidechain.getNumSamples()) > kSidechainThreshold;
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

bool SaldenoStudioTarnholmAudioProcessor::processPersons()
{
    readHostPosition();

    // One after another on the host's thread. What a voice throws stays here, and costs no
    // allocation; the block then plays dry and the engine is prepared again.
    auto allRan = true;
    for (auto& voice : voices)
    {
        try
        {
            voice->process (workBuffer);
        }
        catch (...)
        {
            allRan = false;
        }
    }

    return allRan;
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

void SaldenoStudioTarnholmAudioProcessor::requestReverbType()
{
    // Asking only stores the request; the worker decodes the response.
    const auto type = juce::roundToInt (reverbTypeParameter->convertFrom0to1 (reverbTypeParameter->getValue()));
    if (type != requestedReverbType)
    {
        reverb->requestImpulseResponse (type);
        requestedReverbType = type;
    }
}

float SaldenoStudioTarnholmAudioProcessor::processReverb (int numSamples, const RenderMode& mode)
{
    for (int c = 0; c < 2; ++c)
        reverbBuffer.copyFrom (c, 0, workBuffer, c, 0, numSamples);

    // The reverb level is held at 0 while no reverb type is chosen.
    const auto target = reverbTypeParameter->getValue() != 0.0f ? ambientParameter->getValue() : 0.0f;
    const auto level = ambient.next (target, numSamples);

    // After a switch to "None" the convolution rings on with the response it holds while the
    // reverb level fades, so the tail does not stop with a click. What a changed room and late
    // tail results may make the block wait for, or do itself, is the render mode's to say.
    reverb->serveRequests (mode);
    const bool convolved = reverb->process (juce::dsp::AudioBlock<float> (reverbBuffer).getSubBlock (0, (size_t) numSamples),
                                            level > 0.0f, mode);

    // The reverb term plays only while the convolution runs a real response: not before the first
    // one is in place, and not once a switch to "None" has faded out.
    return convolved && reverb->isResponsePlaying() ? level : 0.0f;
}

void SaldenoStudioTarnholmAudioProcessor::mixDryAndWet (juce::AudioBuffer<float>& buffer, float reverbLevel)
{
    const auto numSamples = buffer.getNumSamples();
    const auto dw = dryWet.next (dryWetParameter->getValue(), numSamples);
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
    // The persons ring on for as long as their longest delays (modulation, the shifter's head
    // start, the start delay with its extra for distance); the reverb, fed by them, rings on behind.
    using namespace ParameterIndex;
    const auto firstPerson = PersonParameters::of (parameterList, 0);
    const auto& startDelayRange = firstPerson.startDelay.getNormalisableRange();
    const auto& pitchRateRange = firstPerson.pitchRate.getNormalisableRange();
    const auto delaysMs = (double) pitchRateRange.end + (double) startDelayRange.end + (double) StartDelayLine::farthestExtraDelayMs;
    const auto personsSeconds = delaysMs / 1000.0 + PersonVoice::shifterHeadStartSeconds;

    const auto reverbSeconds = reverb->getTailSeconds();
    return personsSeconds + (reverbSeconds > 0.0 ? reverbSeconds : 0.0);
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
// and a restore applies them at once. From another thread a save takes the snapshot the message
// thread keeps (taken again whenever a field is written, after every restore and at every save
// there), and a restore puts its fields into the snapshot and hands them to the message thread,
// which applies the latest one (sharedFieldsHandOver). Neither side waits for the other beyond a
// few copies.

void SaldenoStudioTarnholmAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    PluginState state;

    for (size_t i = 0; i < parameterList.size(); ++i)
        state.parameters[i] = parameterList[i]->getValue();

    state.fields = mayUseMessageThreadState() ? sharedFieldsHandOver.refresh() : sharedFieldsHandOver.snapshot();

    state.fields.presetPath = PresetFileStore::presetPathFor (state.fields.presetPath);
    state.writeTo (destData);
}

void SaldenoStudioTarnholmAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto state = PluginState::readFrom (data, sizeInBytes);

    // A block that is not a whole state changes nothing.
    if (! state.has_value())
        return;

    // What the MIDI note mapping chose before would otherwise reach the restored parameters later.
    parameterPublisher->discardPending();
    restoreParameters (*state);
    const auto fields = validatedFields (state->fields);

    if (mayUseMessageThreadState())
        sharedFieldsHandOver.applyNow (fields);
    else
        sharedFieldsHandOver.handOver (fields);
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
    // Only the path: the file itself is looked at when a state is written.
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

bool SaldenoStudioTarnholmAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}
