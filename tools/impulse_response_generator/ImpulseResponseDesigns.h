#pragma once

#include <array>

// The character of every built-in reverb type: what the impulse-response generator synthesises
// and what the check of the generated set measures. Entry t - 1 belongs to "Reverb Type" t.
namespace ImpulseResponseDesigns
{
    constexpr double sampleRate = 44100.0;
    constexpr int numChannels = 2;
    constexpr int bitsPerSample = 16;

    struct Design
    {
        int lengthSamples;
        float reverbSeconds; // time to fall by 60 dB in the mid band (500 Hz to 1 kHz)
        float bassRatio;     // reverberation time at 125 Hz and below, relative to the mid band
        float trebleRatio;   // reverberation time at 8 kHz and above, relative to the mid band
        float trebleTiltDb;  // level change per octave above 1 kHz at the start of the tail
        float roomMetres;    // spreads the early reflections and slows the build-up
        float earlyLevel;    // share of the early reflections in the first part of the response
        float width;         // 0: both sides share their early reflections, 1: none shared
        float echoMs;        // spacing of a repeating discrete echo, 0 for none
        float echoGain;      // level of the first echo against the early reflections
    };

    // The reverberation times sit near 0.82 of each response's length, so every tail has fallen
    // by about 70 dB when it ends and the bass (at most 1.15 times longer) still fits.
    inline constexpr std::array<Design, 34> designs { {
        //  length   RT60    bass  treble tilt   room  early width  echo  gain
        {     4028, 0.075f, 1.15f, 0.50f, -2.0f,  4.0f, 0.50f, 0.6f,   0.0f, 0.0f }, //  1 Cozy Hall
        {     5937, 0.110f, 1.10f, 0.55f, -1.5f,  5.0f, 0.55f, 0.5f,   0.0f, 0.0f }, //  2 Intimate Chamber
        {     4452, 0.083f, 1.10f, 0.40f, -3.0f,  4.0f, 0.35f, 0.7f,   0.0f, 0.0f }, //  3 Quiet Space
        {    40920, 0.760f, 1.00f, 0.85f,  0.0f,  6.0f, 0.65f, 0.7f,  14.0f, 0.5f }, //  4 Tiled Chamber
        {    30743, 0.570f, 1.10f, 0.45f, -2.5f,  7.0f, 0.60f, 0.6f,   0.0f, 0.0f }, //  5 Wooden Room
        {    31591, 0.590f, 1.12f, 0.50f, -2.0f,  9.0f, 0.50f, 0.7f,   0.0f, 0.0f }, //  6 Timber Space
        {   350256, 6.500f, 1.10f, 0.35f, -3.5f, 25.0f, 0.30f, 0.9f,   0.0f, 0.0f }, //  7 Smooking Room
        {    95833, 1.780f, 0.95f, 0.80f,  0.5f, 10.0f, 0.65f, 0.7f,   0.0f, 0.0f }, //  8 Snare Chamber
        {    28835, 0.540f, 1.00f, 0.60f, -1.0f,  8.0f, 0.50f, 0.8f,  95.0f, 0.7f }, //  9 Quick Echo
        {    44100, 0.820f, 1.15f, 0.35f, -3.5f, 10.0f, 0.40f, 0.7f,   0.0f, 0.0f }, // 10 Mellow Chamber
        {   352800, 6.560f, 1.05f, 0.50f, -2.0f, 20.0f, 0.35f, 0.85f,  0.0f, 0.0f }, // 11 Checkroom Ambience
        {    12509, 0.233f, 0.95f, 0.80f,  0.5f, 12.0f, 0.70f, 0.8f,   0.0f, 0.0f }, // 12 Percussion Hall
        {    11661, 0.216f, 1.00f, 0.75f,  0.0f,  8.0f, 0.65f, 0.7f,   0.0f, 0.0f }, // 13 Rhythm Chamber
        {    50037, 0.930f, 1.00f, 0.70f,  0.0f,  9.0f, 0.60f, 0.7f,   0.0f, 0.0f }, // 14 Beat Room
        {    51309, 0.950f, 0.95f, 0.75f,  0.5f, 14.0f, 0.60f, 0.85f,  0.0f, 0.0f }, // 15 Percussion Space
        {    67422, 1.250f, 1.12f, 0.50f, -2.0f, 14.0f, 0.50f, 0.75f,  0.0f, 0.0f }, // 16 Jazz Venue
        {    22050, 0.410f, 1.05f, 0.60f, -1.0f,  7.0f, 0.50f, 0.7f,   0.0f, 0.0f }, // 17 Balanced Room
        {    29895, 0.556f, 1.05f, 0.60f, -1.0f, 10.0f, 0.40f, 0.8f,   0.0f, 0.0f }, // 18 Moderate Ambience
        {   146081, 2.720f, 1.15f, 0.50f, -1.5f, 30.0f, 0.45f, 0.85f,  0.0f, 0.0f }, // 19 Grand Hall Reverb
        {    99225, 1.850f, 1.05f, 0.55f, -1.5f, 18.0f, 0.40f, 0.9f, 240.0f, 0.7f }, // 20 Ambient Echo
        {   182761, 3.400f, 1.05f, 0.60f, -1.0f, 16.0f, 0.45f, 0.8f,   0.0f, 0.0f }, // 21 Chamber Essence
        {   106646, 1.980f, 1.10f, 0.50f, -1.5f, 35.0f, 0.45f, 0.9f, 170.0f, 0.6f }, // 22 Majestic Hall Echo
        {   132300, 2.460f, 1.15f, 0.30f, -4.0f, 45.0f, 0.35f, 0.9f,   0.0f, 0.0f }, // 23 Cathedral Space
        {    88200, 1.640f, 1.00f, 0.65f, -0.5f, 20.0f, 0.55f, 0.6f,  45.0f, 0.5f }, // 24 Tower Ambience
        {   205871, 3.830f, 1.12f, 0.55f, -1.5f, 35.0f, 0.45f, 0.9f,   0.0f, 0.0f }, // 25 Concert Hall Atmosphere
        {   318877, 5.930f, 1.12f, 0.30f, -4.0f, 40.0f, 0.35f, 0.9f,   0.0f, 0.0f }, // 26 Dusky Hall
        {   145445, 2.700f, 1.05f, 0.65f, -0.5f, 25.0f, 0.40f, 0.85f,  0.0f, 0.0f }, // 27 Golden Reverb
        {   287498, 5.350f, 1.12f, 0.40f, -2.5f, 55.0f, 0.35f, 0.95f,  0.0f, 0.0f }, // 28 Vast Hall
        {   230253, 4.280f, 1.08f, 0.50f, -1.5f, 50.0f, 0.35f, 1.0f,   0.0f, 0.0f }, // 29 Expansive Hall
        {   187637, 3.490f, 1.00f, 0.70f,  0.0f, 28.0f, 0.45f, 0.9f,   0.0f, 0.0f }, // 30 Pop Venue Ambience
        {   179580, 3.340f, 0.95f, 0.70f,  0.0f, 18.0f, 0.40f, 0.8f,   0.0f, 0.0f }, // 31 Vocal Chamber
        {   354072, 6.580f, 1.00f, 0.85f,  0.5f, 30.0f, 0.50f, 0.85f,  0.0f, 0.0f }, // 32 Marble Resonance
        {   441000, 8.200f, 1.12f, 0.30f, -4.0f, 60.0f, 0.30f, 0.95f,  0.0f, 0.0f }, // 33 Sacred Minster
        {   999671, 18.60f, 1.05f, 0.45f, -2.0f, 70.0f, 0.40f, 1.0f, 320.0f, 0.4f }, // 34 Warehouse Space
    } };
}
