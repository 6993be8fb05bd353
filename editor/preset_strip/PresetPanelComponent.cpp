/*
 * The top strip of the editor. It builds the reverb panel, the quick and user preset panels, the
 * colour button and the randomise button, and places each one by fractions of the strip's size.
 * The two preset panels are joined by callbacks: choosing a user preset clears the quick
 * selection, and the quick panel can dim the user preset name. The strip keeps its own copy of the
 * parameter list, which the randomise action uses. It also paints the theme's header images, which
 * the editor passes in as borrowed pointers.
 */
#include "editor/preset_strip/PresetPanelComponent.h"

#include <random>

#include "editor/theme/EditorResources.h"
#include "editor/theme/SharedDrawableEntries.h"
#include "parameters/OneGestureWrite.h"
#include "parameters/ParameterLayout.h"
#include "parameters/PersonParameters.h"

namespace
{
    // Person levels stay within -3 to +3 dB of the -12 to +12 dB range.
    constexpr float quietestLoudness = 0.375f;
    constexpr float loudestLoudness = 0.625f;
    // Persons 0 to 4 may all rest; then the last two play.
    constexpr int personsThatMayAllRest = 5;
    // Persons 5 and 6 may rest only while at most this many of persons 0 to 4 are bypassed.
    constexpr int mostBypassedBeforeTheLastTwo = 4;

    // Each generator is made on first use, seeded once from the system's random device, and
    // shared by every editor in the process, so a new editor continues the same sequences.
    float randomUnitFloat()
    {
        static std::mt19937 generator (std::random_device {}());
        // generate_canonical with 24 bits fills a float's mantissa, giving a uniform value meant
        // to lie in [0, 1).
        return std::generate_canonical<float, 24> (generator);
    }

    float randomFloatInRange (float start, float end)
    {
        static std::mt19937 generator (std::random_device {}());
        // The value is scaled linearly into the range. For example, a draw of 0.5 over 0.375 to
        // 0.625 gives 0.5.
        return start + (end - start) * std::generate_canonical<float, 24> (generator);
    }

    bool randomCoinFlip()
    {
        static std::mt19937 generator (std::random_device {}());
        return std::generate_canonical<double, 53> (generator) < 0.5;
    }
}

PresetPanelComponent::PresetPanelComponent (std::vector<juce::RangedAudioParameter*>* parameterList, PresetFileStore* store,
                                            int* presetActivationIndex, bool* isKeepRatio,
                                            const std::atomic<float>* impulseResponseSeconds,
                                            juce::ChangeBroadcaster* newReverbResponses, ThemeManager* themeManager)
{
    colourImage = EditorResources::createHueRingImage();

    reverbPanel = std::make_unique<ConvReverbPanel> (parameterList, isKeepRatio, impulseResponseSeconds, newReverbResponses,
                                                     themeManager);
    addAndMakeVisible (*reverbPanel);

    quickPresetPanel = std::make_unique<QuickPresetPanelComponent> (store, presetActivationIndex, themeManager);
    addAndMakeVisible (*quickPresetPanel);

    // quickPresetPanel is built first, so it already exists when this callback can first run.
    userPresetPanel = std::make_unique<UserPresetPanelComponent> (store, [this] { quickPresetPanel->clearSelection(); }, themeManager);
    quickPresetPanel->setDimCallback ([this] { userPresetPanel->dimPresetName(); });
    addAndMakeVisible (*userPresetPanel);

    // at checks the index, unlike the bracket lookups the reverb panel uses.
    colourParameter = parameterList->at (ParameterIndex::changeColour);

    // The same hue ring image is used for both states, so a press does not change the colour
    // button's look.
    colourButton = std::make_unique<LoadSaveButtonComponent> ("", [this] { stepColourTheme(); });
    colourButton->setNormalImage (colourImage.get());
    colourButton->setPressedImage (colourImage.get());
    addAndMakeVisible (*colourButton);

    // A copy of the pointers, kept so randomiseParameters can reach every person's parameters
    // later.
    parameters = *parameterList;

    juce::SharedResourcePointer<EditorResources> resources;
    randomiseButton = std::make_unique<LoadSaveButtonComponent> ("", [this] { randomiseParameters(); });
    randomiseButton->setPressedImage (resources->getSharedDrawable (SharedDrawableEntries::textButtonPressed));
    randomiseButton->setNormalImage (resources->getSharedDrawable (SharedDrawableEntries::textButton));
    addAndMakeVisible (*randomiseButton);
}

PresetPanelComponent::~PresetPanelComponent() = default;

void PresetPanelComponent::setHeaderImages (const juce::Drawable* upper, const juce::Drawable* lower)
{
    upperHeaderImage = upper;
    lowerHeaderImage = lower;
}

void PresetPanelComponent::resized()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    const auto colourSide = (int) (height * 0.21f);
    // The colour button's side comes from the height while its x position comes from the width. At
    // 1000 x 100 it is a 21 px square at x = 972.
    colourButton->setBounds ((int) ((double) width * 0.972), (int) (height * 0.57f), colourSide, colourSide);

    quickPresetPanel->setBounds ((int) ((double) width * 0.52), (int) ((double) height * 0.3387),
                                 (int) (float) ((double) width * 0.1425), (int) ((double) height * 0.82));

    userPresetPanel->setBounds ((int) (width * 0.7215f), (int) ((double) height * 0.19), (int) (width * 0.1964f),
                                (int) (height * 0.63f));

    reverbPanel->setBounds ((int) ((double) width * 0.2756), (int) ((double) height * 0.1718), (int) (width * 0.2083f),
                            (int) ((double) height * 0.8282));

    const auto randomiseSide = (int) (height * 0.2035f);
    randomiseButton->setBounds ((int) (width * 0.682f), (int) (height * 0.54325f), randomiseSide, randomiseSide);
}

void PresetPanelComponent::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    // Each target is as high as the upper image's width factor makes it; the fill placement then
    // keeps each image's own proportions, centred on its target.
    if (upperHeaderImage != nullptr)
    {
        const auto bounds = upperHeaderImage->getDrawableBounds();
        upperHeaderImage->drawWithin (g, { width * 0.028f, height * 0.315f, width * 0.1166f,
                                           width * 0.1166f * bounds.getHeight() / bounds.getWidth() },
                                      juce::RectanglePlacement::fillDestination, 1.0f);
    }

    if (lowerHeaderImage != nullptr)
    {
        const auto bounds = lowerHeaderImage->getDrawableBounds();
        lowerHeaderImage->drawWithin (g, { width * 0.028f, height * 0.608f, width * 0.1885f,
                                           width * 0.1166f * bounds.getHeight() / bounds.getWidth() },
                                      juce::RectanglePlacement::fillDestination, 1.0f);
    }
}

void PresetPanelComponent::stepColourTheme()
{
    const auto range = colourParameter->getNormalisableRange();
    const auto current = range.convertFrom0to1 (colourParameter->getValue());
    const auto next = (int) current + 1;

    if (range.end < (float) next)
    {
        // Past the range's end, the normalised value 0 is written, which is the start of the
        // range.
        writeAsOneGesture (*colourParameter, 0.0f);
        return;
    }

    writeAsOneGesture (*colourParameter, range.convertTo0to1 ((float) next));
}

void PresetPanelComponent::randomiseParameters()
{
    using namespace ParameterIndex;
    // Counts only the bypassed persons among 0 to 4.
    int bypassed = 0;
    // Every write is collected first and then applied together by writeAsOneGesture.
    GestureWrites writes;

    for (int person = 0; person < personCount; ++person)
    {
        const auto personParameters = PersonParameters::of (parameters, person);

        // Person 0's start delay and the others' pitch rates; the rest keep theirs.
        writes.emplace_back (&(person == 0 ? personParameters.startDelay : personParameters.pitchRate), randomUnitFloat());

        // Five further per-person parameters, each given a uniform normalised value.
        for (const auto offset : { precision, detune, distance, pan, transpos })
            writes.emplace_back (&personParameters[offset], randomUnitFloat());

        // Loudness is drawn from 0.375 to 0.625 normalised, not the full 0 to 1.
        writes.emplace_back (&personParameters.loudness, randomFloatInRange (quietestLoudness, loudestLoudness));

        bool rests = false;
        if (person < personsThatMayAllRest)
        {
            rests = randomCoinFlip();
            bypassed += rests ? 1 : 0;
        }
        else
        {
            // If all of persons 0 to 4 rest, bypassed is 5, so persons 5 and 6 both play. With 4
            // resting, both may still rest, leaving one person playing.
            rests = randomCoinFlip() && bypassed <= mostBypassedBeforeTheLastTwo;
        }

        writes.emplace_back (&personParameters.bypass, rests ? 1.0f : 0.0f);
    }

    writeAsOneGesture (writes);
}
