#pragma once

#include <atomic>

#include "editor/theme/EditorResources.h"

// One channel's bar of a level meter: the RMS level as a solid bar from the bottom, the held peak
// as a translucent bar above it, and a marker at 0 dB that turns to the warning colour while the
// level is at or above 0 dB or for about a second after a peak reached full scale. It polls the
// engine's level every 8 ms, where the held levels decay, and repaints only when what it shows
// moved by a whole pixel or changed colour: a meter in silence keeps the OpenGL context idle.
class MeterBand : public juce::Component, public juce::Timer
{
public:
    static constexpr int timerMilliseconds = 8;

    MeterBand();
    ~MeterBand() override;

    void configure (const std::atomic<float>* rmsSourceToRead, const std::atomic<float>* peakSourceToRead, float spanDecibels,
                    float rmsReleaseFactor, float peakReleaseFactor);

    // Set by the owner at every theme change, followed by resized().
    void setColours (juce::Colour barCentre, juce::Colour barEdge, juce::Colour warning, juce::Colour marker);
    void setBackground (const juce::Drawable* image);

    void resized() override;
    void paint (juce::Graphics& g) override;

    // One poll: reads the engine's levels, lets the held levels fall, keeps the clip hold and
    // repaints when the picture changed.
    void timerCallback() override;

    // A linear level in decibels, from -100 (silence, or no number at all) to +100.
    static float levelToDecibels (float level);

    float getHeldRms() const { return heldRms; }
    float getHeldPeak() const { return heldPeak; }
    bool isClipping() const { return clip; }

private:
    // What a paint shows, in whole pixels of the band: the tops of the two bars and the marker's colour.
    struct Shown
    {
        int barTop = 0;
        int peakTop = 0;
        bool warning = false;

        bool operator== (const Shown& other) const
        {
            return barTop == other.barTop && peakTop == other.peakTop && warning == other.warning;
        }
    };

    float positionOf (float decibels) const;
    float barTopOf (float rmsDecibels) const;
    bool isWarning (float rmsDecibels) const;
    Shown shownNow() const;

    juce::SharedResourcePointer<EditorResources> resources; // keeps the starting background alive
    juce::Colour barCentreColour { 0xff22a3e0 };
    juce::Colour barEdgeColour { 0xff021219 };
    juce::Colour warningColour { 0xffd15522 };
    juce::Colour markerColour { 0xff233e57 };
    const juce::Drawable* background = nullptr;
    float cachedWidth = 0.0f;
    float cachedHeight = 0.0f;
    juce::ColourGradient barGradient;
    juce::ColourGradient peakGradient;
    juce::Rectangle<float> markerRectangle;
    bool clip = false;
    int clipHoldCounter = 0;
    float span = -74.0f;
    float rmsRelease = 40.0f;
    float heldRms = 0.0f;
    float peakRelease = 20.0f;
    const std::atomic<float>* rmsSource = nullptr;
    const std::atomic<float>* peakSource = nullptr;
    float currentPeak = 0.0f;
    float heldPeak = 0.0f;
    juce::ColourGradient glossGradient;
    Shown lastRequested; // what the last repaint was asked for

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterBand)
};
