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
    using namespace ParameterIndex;
    return std::make_unique<PersonVoice> (host.parameter (person, pitchRate), host.parameter (person, precision),
                                          host.parameter (person, detune), host.parameter (person, distance),
                                          host.parameter (person, pan), host.parameter (person, transpos),
                                          host.parameter (person, startDelay), host.parameter (person, loudness),
                                          host.parameter (person, bypass), host.parameters);
}
