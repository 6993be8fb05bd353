/*
 * Builds one person's five knob blocks from its parameters and keeps them in step with the theme.
 * The constructor gives each block a starting knob image that the same slot owns, filling the
 * slots in Knob enum order. resized places the blocks in display order, where Detune and Precision
 * trade columns. changeResource, called through the theme manager that the constructor registers
 * with, swaps each block's image for a fresh one and recolours the value labels and the bracket
 * that paint draws.
 */
#include "editor/main_panel/PersonKnobsComponent.h"

namespace
{
    // One sweep value shared by all five blocks.
    constexpr float knobSweep = 280.5f;
}

PersonKnobsComponent::PersonKnobsComponent (const PersonParameters& parameters, ThemeManager* themeManagerToFollow)
    : themeManager (themeManagerToFollow)
{
    themeManager->addListener (this);

    struct Settings
    {
        const char* caption;
        juce::RangedAudioParameter* parameter;
        float defaultValue;
        const char* suffix;
    };

    // Indexed like knobs, so the rows must stay in Knob enum order: row i configures knobs[i].
    const Settings settings[knobCount] = {
        { "Start Delay", &parameters.startDelay, 0.0f, " ms" },
        { "Precision", &parameters.precision, 0.0f, "%" },
        { "Detune", &parameters.detune, 0.0f, "%" },
        { "Transpose", &parameters.transpos, 0.5f, "" },
        { "Loudness", &parameters.loudness, 0.5f, " dB" },
    };

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        auto& knob = knobs[i];
        const auto& s = settings[i];
        // The image is made first because the block is built holding a pointer to it.
        knob.image = EditorResources::createStartingKnobImage();
        knob.block = std::make_unique<CaptionedScrollCnob> (s.caption, knob.image.get(), s.parameter, themeManager,
                                                            s.defaultValue, knobSweep);
        addAndMakeVisible (*knob.block);

        // An empty suffix, as for Transpose, leaves the block's own suffix setting alone.
        if (juce::String (s.suffix).isNotEmpty())
            knob.block->setValueSuffix (s.suffix);
    }

    // Precision reads as how exact the person is: 100% at no deviation.
    knobs[precisionKnob].block->setValueInverted();
    knobs[transposeKnob].block->setStepped();
}

PersonKnobsComponent::~PersonKnobsComponent() = default;

void PersonKnobsComponent::resized()
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    // Knob size follows the height only. For a 500 by 100 panel the knobs are 57 wide and 68 tall
    // at y 15, and their columns start 107 apart at x 0, 107, 214, 321 and 428.
    const auto knobWidth = (float) ((double) H * 0.5723);
    const auto knobHeight = knobWidth * 1.2f;
    const auto y = (H - knobHeight) * 0.5f;
    const auto step = W * 0.214f;

    // Detune sits left of Precision although it was made after it.
    const std::pair<Knob, float> columns[] = { { startDelayKnob, 0.0f }, { detuneKnob, step }, { precisionKnob, 2.0f * step },
                                               { transposeKnob, 3.0f * step }, { loudnessKnob, 4.0f * step } };
    for (const auto& [which, x] : columns)
        knobs[(size_t) which].block->setBounds ((int) x, (int) y, (int) knobWidth, (int) knobHeight);
}

void PersonKnobsComponent::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    // Two uprights of thickness d and a bar joining their bottoms form a U, shifted left by 13.4%
    // of the width and down by 10% of the height; at width 500 the uprights sit at x 118 and 257.
    const auto d = (int) std::round (H * 0.02f);
    const auto e = -W * 0.134f;
    const auto f = H * 0.1f;

    g.setColour (bracketColour);
    g.fillRect ((int) (W * 0.6498f + e), (int) (H * 0.78f + f), d, (int) (H * 0.04f));
    g.fillRect ((int) (W * 0.37f + e), (int) (H * 0.81f + f), d + (int) (W * 0.28f), d);
    g.fillRect ((int) (W * 0.37f + e), (int) (H * 0.78f + f), d, (int) (H * 0.04f));
}

void PersonKnobsComponent::changeResource()
{
    const auto& colours = themeManager->getColours();

    // The order differs from the enum, but each knob is visited exactly once.
    for (const auto which : { precisionKnob, detuneKnob, transposeKnob, loudnessKnob, startDelayKnob })
    {
        auto& knob = knobs[(size_t) which];

        // The knob gets the new image before the old one is deleted, so it never holds a dead one.
        auto fresh = std::move (themeManager->getImages().createKnobImage());
        knob.block->setKnobImage (fresh.get());
        knob.image = std::move (fresh);

        // bracketColour is read only by paint, so the new colour shows at the next repaint.
        auto& label = knob.block->getValueLabel();
        label.editorTextColour = colours.getColour0();
        label.editorHighlightColour = colours.getColour1();
    }

    bracketColour = colours.getColour2();
}
