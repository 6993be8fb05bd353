#pragma once

#include <array>

// The display names of the reverb types, indexed by the "Reverb Type" value (0 is none).
inline constexpr int reverbTypeCount = 35;

inline constexpr std::array<const char*, reverbTypeCount> reverbTypeNames {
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
