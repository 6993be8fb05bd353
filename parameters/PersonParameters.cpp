/*
 * Gathers one person's nine parameters out of the full list by index, and gives them back by
 * offset.
 */
#include "parameters/PersonParameters.h"

namespace
{
    // The members share their names with the offsets, so the offsets are named in full here.
    namespace Index = ParameterIndex;
}

PersonParameters PersonParameters::of (const std::vector<juce::RangedAudioParameter*>& list, int person)
{
    jassert (person >= 0 && person < Index::personCount && list.size() == (size_t) Index::count);

    // Person 3's Transpos is entry 3 × 9 + 6 = 33. The list must hold all 74 parameters in
    // ParameterIndex order, which only a debug assertion checks.
    const auto at = [&list, person] (Index::PersonOffset offset) -> juce::RangedAudioParameter&
    { return *list[(size_t) Index::forPerson (person, offset)]; };

    return { at (Index::startDelay), at (Index::pitchRate), at (Index::precision),
             at (Index::detune),     at (Index::pan),       at (Index::distance),
             at (Index::transpos),   at (Index::loudness),  at (Index::bypass) };
}

juce::RangedAudioParameter& PersonParameters::operator[] (Index::PersonOffset offset) const
{
    switch (offset)
    {
        case Index::startDelay: return startDelay;
        case Index::pitchRate: return pitchRate;
        case Index::precision: return precision;
        case Index::detune: return detune;
        case Index::pan: return pan;
        case Index::distance: return distance;
        case Index::transpos: return transpos;
        case Index::loudness: return loudness;
        case Index::bypass: return bypass;
        // personParameterCount is a count, not a parameter; it and any out-of-range offset fall
        // through.
        case Index::personParameterCount: break;
    }

    jassertfalse;
    // A reference must be returned, so bypass is given back after the debug assertion.
    return bypass;
}
