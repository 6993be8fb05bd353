/*
 * Lays out two meter bands side by side with the decibel scale to their right, and restyles all
 * three from the theme manager it registers with; the bands poll their level atomics on their own.
 */
#include "editor/widgets/LevelMeter.h"

namespace
{
    constexpr float rmsRelease = 40.0f;  // the held RMS falls by 1/40 per poll
    constexpr float peakRelease = 20.0f; // the held peak by 1/20
}

LevelMeter::LevelMeter (const std::atomic<float>* rmsLevels, const std::atomic<float>* peakLevels, ThemeManager* themeManagerToFollow)
    : themeManager (themeManagerToFollow)
{
    themeManager->addListener (this);

    for (int channel = 0; channel < 2; ++channel)
    {
        // Pointer arithmetic: channel 0 reads the first atomic of each source and channel 1 the
        // next, so both sources need two consecutive levels.
        bands[channel].configure (rmsLevels + channel, peakLevels + channel, meterSpan, rmsRelease, peakRelease);
        addAndMakeVisible (bands[channel]);
    }

    addAndMakeVisible (scale);
}

LevelMeter::~LevelMeter() = default;

void LevelMeter::resized()
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    // The two bands together take 0.2667 of the width, which is where the scale starts: at 150 px
    // each band is 20 px wide and the scale begins at x = 40.
    const auto bandWidth = (int) (0.13335f * W);
    bands[0].setBounds (0, 0, bandWidth, getHeight());
    bands[1].setBounds (bandWidth, 0, bandWidth, getHeight());
    scale.setBounds ((int) (0.2667f * W), (int) (0.005f * H), (int) (0.7234f * W), (int) (0.99f * H));
    repaint();
}

void LevelMeter::changeResource()
{
    const auto& colours = themeManager->getColours();
    scale.setScaleColour (colours.getColour1());

    for (auto& band : bands)
    {
        band.setColours (colours.getColour0(), colours.getColour0().darker (0.7f), colours.getColour3(), colours.getColour1());
        band.setBackground (themeManager->getImages().getMeterTrack());
        band.resized(); // rebuilds the gradients and restarts the timer
    }
}
