#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

#include "parameters/ParameterLayout.h"
#include "engine/PersonVoice.h"
#include "tests/support/ParameterHost.h"
#include "tests/support/Signals.h"

// A person voice on the host's parameters, as the processor builds one.
inline std::unique_ptr<PersonVoice> makeVoice (ParameterHost& host, int person)
{
    return std::make_unique<PersonVoice> (host.parametersOf (person), host.parameters);
}
