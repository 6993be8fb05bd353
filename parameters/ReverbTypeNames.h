#pragma once

#include <array>

// The display names of the reverb types, indexed by the "Reverb Type" value (0 is none).
inline constexpr std::array reverbTypeNames {
    "None",
    "Cozy Hall",
    "Intimate Chamber",
    "Quiet Space",
    "Tiled Chamber",
    "Wooden Room",
    "Timber Space",
    "Smooking Room",
    "Snare Chamber",
    "Quick Echo",
    "Mellow Chamber",
    "Checkroom Ambience",
    "Percussion Hall",
    "Rhythm Chamber",
    "Beat Room",
    "Percussion Space",
    "Jazz Venue",
    "Balanced Room",
    "Moderate Ambience",
    "Grand Hall Reverb",
    "Ambient Echo",
    "Chamber Essence",
    "Majestic Hall Echo",
    "Cathedral Space",
    "Tower Ambience",
    "Concert Hall Atmosphere",
    "Dusky Hall",
    "Golden Reverb",
    "Vast Hall",
    "Expansive Hall",
    "Pop Venue Ambience",
    "Vocal Chamber",
    "Marble Resonance",
    "Sacred Minster",
    "Warehouse Space"
};

// How many reverb types there are, counted from the names: the "Reverb Type" range, the factory
// presets and the embedded impulse responses follow from it.
inline constexpr int reverbTypeCount = (int) reverbTypeNames.size();

// The highest "Reverb Type" value; types 1 to this one each have an impulse response.
inline constexpr int lastReverbType = reverbTypeCount - 1;
