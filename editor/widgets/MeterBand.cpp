#include "editor/widgets/MeterBand.h"

#include <cmath>

namespace
{
    constexpr int startingBackground = 14;  // shared drawable, 7 x 388
    constexpr float topDecibels = 13.0f;    // the level at the top of a band
    constexpr int clipHoldTicks = 120;      // about a second of 8 ms ticks
    constexpr float silenceDecibels = -100.0f;
    constexpr float loudestDecibels = 100.0f;

    juce::Colour lightened (juce::Colour c) { return c.brighter (0.9f); } // 255 - (255 - c) * 0.526316

    // An infinite level (a sample whose square overflows) would stay held for good, since
    // infinity times the release factor is infinity: what is no number counts as silence.
    float readLevel (const std::atomic<float>* source)
    {
        const auto level = source != nullptr ? source->load (std::memory_order_relaxed) : 0.0f;
        return std::isfinite (level) ? level : 0.0f;
    }
}

MeterBand::MeterBand()
{
    background = resources->getSharedDrawable (startingBackground);
}

MeterBand::~MeterBand()
{
    stopTimer();
}

void MeterBand::configure (const std::atomic<float>* rmsSourceToRead, const std::atomic<float>* peakSourceToRead, float spanDecibels,
                           float rmsReleaseFactor, float peakReleaseFactor)
{
    rmsSource = rmsSourceToRead;
    peakSource = peakSourceToRead;
    span = spanDecibels;
    rmsRelease = rmsReleaseFactor;
    peakRelease = peakReleaseFactor;
}

void MeterBand::setColours (juce::Colour barCentre, juce::Colour barEdge, juce::Colour warning, juce::Colour marker)
{
    barCentreColour = barCentre;
    barEdgeColour = barEdge;
    warningColour = warning;
    markerColour = marker;
}

void MeterBand::setBackground (const juce::Drawable* image)
{
    background = image;
}

float MeterBand::levelToDecibels (float level)
{
    // Bad host input can bring a NaN or infinite level: it must not become NaN geometry.
    if (! (level > 0.0f))
        return silenceDecibels;

    return juce::jlimit (silenceDecibels, loudestDecibels, 20.0f * std::log10 (level));
}

float MeterBand::positionOf (float decibels) const
{
    return cachedHeight * (decibels - topDecibels) / span;
}

float MeterBand::barTopOf (float rmsDecibels) const
{
    // The bar never reaches the top 1.5 % of the band.
    return juce::jmin (cachedHeight, juce::jmax (0.015f * cachedHeight, positionOf (rmsDecibels)));
}

bool MeterBand::isWarning (float rmsDecibels) const
{
    return rmsDecibels >= 0.0f || clip;
}

MeterBand::Shown MeterBand::shownNow() const
{
    // A peak bar wholly above or below the band shows nothing, wherever it lies.
    const auto rmsDecibels = levelToDecibels (heldRms);
    const auto height = juce::roundToInt (cachedHeight);
    const auto peakTop = juce::jlimit (-height, height, juce::roundToInt (positionOf (levelToDecibels (heldPeak))));
    return { juce::roundToInt (barTopOf (rmsDecibels)), peakTop, isWarning (rmsDecibels) };
}

void MeterBand::resized()
{
    stopTimer();

    const auto W = (float) getWidth(), H = (float) getHeight();
    cachedWidth = W;
    cachedHeight = H;

    barGradient = juce::ColourGradient (barEdgeColour, 0.0f, H / 2.0f, barEdgeColour, W, H / 2.0f, false);
    barGradient.addColour (0.5, barCentreColour);

    glossGradient = juce::ColourGradient (lightened (barEdgeColour).withAlpha ((juce::uint8) 0xb2), W / 2.0f, 0.0f,
                                          lightened (barCentreColour).withAlpha ((juce::uint8) 0), W / 2.0f, H, false);
    glossGradient.addColour (0.25, lightened (barEdgeColour).withAlpha ((juce::uint8) 0));

    const auto translucent = [] (juce::Colour c) { return c.withAlpha ((juce::uint8) 0x4c); };
    peakGradient = juce::ColourGradient (translucent (barEdgeColour), 0.0f, H / 2.0f, translucent (barEdgeColour), W, H / 2.0f, false);
    peakGradient.addColour (0.5, translucent (barCentreColour));

    markerRectangle = { 0.0f, H * -topDecibels / span, W, 0.008f * H };

    // A new size is repainted whole anyway, and a theme change repaints the editor.
    lastRequested = shownNow();
    startTimer (timerMilliseconds);
}

void MeterBand::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight();

    if (background != nullptr)
        background->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);

    const auto rmsDecibels = levelToDecibels (heldRms);
    const auto barTop = barTopOf (rmsDecibels);
    g.setGradientFill (barGradient);
    g.fillRoundedRectangle (0.0f, barTop, W, H - barTop, 4.0f);
    g.setGradientFill (glossGradient);
    g.fillRoundedRectangle (0.0f, barTop, W, H - barTop, 4.0f);

    g.setGradientFill (peakGradient);
    g.fillRoundedRectangle (0.0f, positionOf (levelToDecibels (heldPeak)), W, barTop, 4.0f);

    g.setColour (isWarning (rmsDecibels) ? warningColour : markerColour);
    g.fillRoundedRectangle (markerRectangle, 6.0f);
}

void MeterBand::timerCallback()
{
    if (clip)
    {
        if (clipHoldCounter > clipHoldTicks)
        {
            clip = false;
            clipHoldCounter = 0;
        }
        else
        {
            ++clipHoldCounter;
        }
    }

    const auto rms = readLevel (rmsSource);
    currentPeak = readLevel (peakSource);

    heldRms = juce::jmax (rms, heldRms * (1.0f - 1.0f / rmsRelease));
    heldPeak = juce::jmax (currentPeak, heldPeak * (1.0f - 1.0f / peakRelease));

    // Every new full-scale peak starts the hold again.
    if (currentPeak >= 1.0f)
    {
        clip = true;
        clipHoldCounter = 0;
    }

    const auto shown = shownNow();
    if (shown == lastRequested)
        return;

    lastRequested = shown;
    repaint (0, 0, (int) cachedWidth, (int) cachedHeight);
}
