#include "engine/ConvolutionReverb.h"

#include "engine/ImpulseResponseReader.h"

#include "ImpulseResponseData.h"

#include <cmath>

ConvolutionReverb::ConvolutionReverb (juce::RangedAudioParameter* lengthParameterToUse,
                                      juce::RangedAudioParameter* decayParameterToUse)
    : lengthParameter (lengthParameterToUse),
      decayParameter (decayParameterToUse)
{
    jassert (lengthParameter != nullptr && decayParameter != nullptr);
    jassert (ImpulseResponseData::getNumResources() == numImpulseResponses);

    lengthAttachment = std::make_unique<juce::ParameterAttachment> (*lengthParameter, [this] (float v) { lengthChanged (v); });
    decayAttachment = std::make_unique<juce::ParameterAttachment> (*decayParameter, [this] (float v) { decayChanged (v); });
    decayValue.store (decayParameter->getValue());
    lengthValue.store (lengthParameter->getValue());

    convolution = std::make_unique<juce::dsp::Convolution> (juce::dsp::Convolution::NonUniform { headSize });
    fullImpulseResponse.clear();
}

ConvolutionReverb::~ConvolutionReverb()
{
    // Callbacks must not reach a half-destroyed reverb.
    decayAttachment.reset();
    lengthAttachment.reset();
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

    convolution->prepare (spec);
    preparedBlockSize = (int) spec.maximumBlockSize;
    convolutionRunning = false;
}

ConvolutionReverb::ServedRequest ConvolutionReverb::serveRequests()
{
    const auto pending = requestState.load();

    // A selection goes first; a rebuild asked for meanwhile waits for the next block and then
    // works on the new response.
    if ((pending & selectRequest) != 0)
    {
        requestState.fetch_and (~selectRequest);
        selectImpulseResponse (requestedType.load());

        // Tells the editor of the new length in seconds; the Length callback asks for the rebuild.
        lengthParameter->setValueNotifyingHost (lengthParameter->getValue());
        return ServedRequest::selection;
    }

    if ((pending & rebuildRequest) != 0)
    {
        requestState.fetch_and (~rebuildRequest);

        if (! buildTrimmedImpulseResponse())
            return ServedRequest::skippedRebuild;

        loadTrimmedImpulseResponse();
        return ServedRequest::rebuild;
    }

    return ServedRequest::none;
}

bool ConvolutionReverb::process (const juce::dsp::AudioBlock<float>& block, bool ringOut)
{
    if (preparedBlockSize <= 0 || ! (hasImpulseResponse() || (ringOut && convolutionRunning)))
    {
        convolutionRunning = false;
        return false;
    }

    // After a pause the engine still holds what it heard before it; that must not come back.
    if (! convolutionRunning)
        convolution->reset();

    convolutionRunning = true;

    for (size_t start = 0; start < block.getNumSamples(); start += (size_t) preparedBlockSize)
    {
        auto part = block.getSubBlock (start, juce::jmin ((size_t) preparedBlockSize, block.getNumSamples() - start));
        convolution->process (juce::dsp::ProcessContextReplacing<float> (part));
    }

    return true;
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

void ConvolutionReverb::loadTrimmedImpulseResponse()
{
    // JUCE prepares the new engine on its loader thread; the convolution switches to it (with a
    // short crossfade) in a later process call.
    convolution->loadImpulseResponse (std::move (trimmedImpulseResponse),
                                      (double) impulseResponseSampleRate,
                                      juce::dsp::Convolution::Stereo::yes,
                                      juce::dsp::Convolution::Trim::yes,
                                      juce::dsp::Convolution::Normalise::yes);
    trimmedImpulseResponse = {};
    responseHandedOver = true;
}
