#include "engine/SaldenoStudioTarnholmAudioProcessor.h"

// The one entry point JUCE's VST3 and VST2 clients call; the client owns the instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new SaldenoStudioTarnholmAudioProcessor();
}
