#pragma once

#include <array>

// The plug-in's 74 parameters as a host lists them: its order, the names and the normalised
// defaults. Written out literally so that the host tests do not share a line with the plug-in.
struct ExpectedParameter
{
    const char* name;
    float normalisedDefault;
};

namespace ExpectedParameters
{
    constexpr int count = 74;

    // Transpos defaults to 0.5 semitones, which the stepped range reports as 1 (13 of 24 steps);
    // the gains and "DryWet Bypass" default to 0.5 of -60..12.
    constexpr float transposDefault = 13.0f / 24.0f;
    constexpr float gainDefault = 60.5f / 72.0f;

    constexpr std::array<ExpectedParameter, count> hostOrder { {
        { "Start Delay 1", 0.0f }, { "Pitch Rate", 0.0f },   { "Precision 1", 0.0f }, { "Detune 1", 0.0f }, { "Pan 1", 0.5f },
        { "Distance 1", 0.5f },    { "Transpos 1", transposDefault }, { "Loudness 1", 0.5f }, { "Bypass 1", 0.0f },
        { "Start Delay 2", 0.0f }, { "Pitch Rate 1", 0.0f }, { "Precision 2", 0.0f }, { "Detune 2", 0.0f }, { "Pan 2", 0.5f },
        { "Distance 2", 0.5f },    { "Transpos 2", transposDefault }, { "Loudness 2", 0.5f }, { "Bypass 2", 0.0f },
        { "Start Delay 3", 0.0f }, { "Pitch Rate 2", 0.0f }, { "Precision 3", 0.0f }, { "Detune 3", 0.0f }, { "Pan3", 0.5f },
        { "Distance 3", 0.5f },    { "Transpos 3", transposDefault }, { "Loudness 3", 0.5f }, { "Bypass 3", 0.0f },
        { "Start Delay 4", 0.0f }, { "Pitch Rate 3", 0.0f }, { "Precision 4", 0.0f }, { "Detune 4", 0.0f }, { "Pan 4", 0.5f },
        { "Distance 4", 0.5f },    { "Transpos 4", transposDefault }, { "Loudness 4", 0.5f }, { "Bypass 4", 0.0f },
        { "Start Delay 5", 0.0f }, { "Pitch Rate 4", 0.0f }, { "Precision 5", 0.0f }, { "Detune 5", 0.0f }, { "Pan 5", 0.5f },
        { "Distance 5", 0.5f },    { "Transpos 5", transposDefault }, { "Loudness 5", 0.5f }, { "Bypass 5", 0.0f },
        { "Start Delay 6", 0.0f }, { "Pitch Rate 5", 0.0f }, { "Precision 6", 0.0f }, { "Detune 6", 0.0f }, { "Pan 6", 0.5f },
        { "Distance 6", 0.5f },    { "Transpos 6", transposDefault }, { "Loudness 6", 0.5f }, { "Bypass 6", 0.0f },
        { "Start Delay 7", 0.0f }, { "Pitch Rate 6", 0.0f }, { "Precision 7", 0.0f }, { "Detune 7", 0.0f }, { "Pan 7", 0.5f },
        { "Distance 7", 0.5f },    { "Transpos 7", transposDefault }, { "Loudness 7", 0.5f }, { "Bypass 7", 0.0f },
        { "Input Gain", gainDefault },
        { "DryWet Bypass", gainDefault },
        { "Reverb Ambient", 0.5f },
        { "Reverb Type", 0.0f },
        { "Reverb Length", 1.0f },
        { "Reverb Decay", 0.0f },
        { "Output Gain", gainDefault },
        { "DryWet", 0.5f },
        { "Change Colour", 0.0f },
        { "Midi", 0.0f },
        { "Hightpass", 0.0f },
    } };

    constexpr float tolerance = 1.0e-6f;
}
