#include "engine/SaldenoStudioTarnholmAudioProcessor.h"

#include "platform/DocumentsFolder.h"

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
}

SaldenoStudioTarnholmAudioProcessor::~SaldenoStudioTarnholmAudioProcessor()
{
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
    ambient.target.store (newType != 0.0f ? ambient.parameter->getValue() : 0.0f, std::memory_order_relaxed);
}

const juce::String SaldenoStudioTarnholmAudioProcessor::getName() const
{
    return "Saldeno Studio Quellary";
}

void SaldenoStudioTarnholmAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    preparedSampleRate = sampleRate;
    preparedBlockSize = samplesPerBlock;

    for (auto& voice : voices)
        voice->prepareSampleRate (sampleRate);

    for (auto& voice : voices)
        voice->prepareBlockSize (samplesPerBlock);
}

void SaldenoStudioTarnholmAudioProcessor::releaseResources()
{
}

void SaldenoStudioTarnholmAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    for (int c = getTotalNumInputChannels(); c < getTotalNumOutputChannels(); ++c)
        buffer.clear (c, 0, buffer.getNumSamples());
}

double SaldenoStudioTarnholmAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool SaldenoStudioTarnholmAudioProcessor::acceptsMidi() const { return true; }
bool SaldenoStudioTarnholmAudioProcessor::producesMidi() const { return false; }
bool SaldenoStudioTarnholmAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* SaldenoStudioTarnholmAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

bool SaldenoStudioTarnholmAudioProcessor::hasEditor() const { return true; }

int SaldenoStudioTarnholmAudioProcessor::getNumPrograms() { return 1; }
int SaldenoStudioTarnholmAudioProcessor::getCurrentProgram() { return 0; }
void SaldenoStudioTarnholmAudioProcessor::setCurrentProgram (int) {}
const juce::String SaldenoStudioTarnholmAudioProcessor::getProgramName (int) { return {}; }
void SaldenoStudioTarnholmAudioProcessor::changeProgramName (int, const juce::String&) {}

void SaldenoStudioTarnholmAudioProcessor::getStateInformation (juce::MemoryBlock&)
{
}

void SaldenoStudioTarnholmAudioProcessor::setStateInformation (const void*, int)
{
}

bool SaldenoStudioTarnholmAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}
