#include <gtest/gtest.h>

#include <functional>

#include "editor/theme/EditorResources.h"
#include "editor/theme/ThemeImageNames.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/ScreenshotFiles.h"
#include "tools/theme_image_generator/ContactSheet.h"

// Renders the real editor in software at its three sizes and six themes, for every named scene,
// into build/editor_screenshots/: one PNG per render and a labelled contact sheet per scene.
// A render that comes out blank or at the wrong size fails its scene.
//
// A scene is a name and what to set up: the processor before the editor opens, and the open
// editor before it is rendered. New scenes go into the list below.
namespace
{
    using Processor = SaldenoStudioTarnholmAudioProcessor;
    using Editor = SaldenoStudioTarnholmAudioProcessorEditor;

    struct Scene
    {
        const char* name;
        std::function<void (Processor&)> beforeOpening;
        std::function<void (Editor&)> afterOpening;
    };

    void setNormalised (Processor& processor, int index, float value)
    {
        (*processor.getParameterList())[(size_t) index]->setValueNotifyingHost (value);
    }

    // The persons spread over the whole floor, one of them bypassed, loudness rising left to
    // right, person 5 in focus.
    void spreadPersons (Processor& processor)
    {
        using namespace ParameterIndex;
        const float pans[] = { 0.0f, 0.2f, 0.45f, 0.55f, 0.7f, 0.85f, 1.0f };
        const float distances[] = { 1.0f, 0.2f, 0.9f, 0.0f, 0.5f, 0.7f, 0.3f };

        for (int k = 0; k < personCount; ++k)
        {
            const auto person = PersonParameters::of (*processor.getParameterList(), k);
            person.pan.setValueNotifyingHost (pans[k]);
            person.distance.setValueNotifyingHost (distances[k]);
            person.loudness.setValueNotifyingHost ((float) k / 6.0f);
            person.bypass.setValueNotifyingHost (k == 2 ? 1.0f : 0.0f);
        }

        *processor.getFocusId() = 5;
    }

    // The controls at work on the spread persons: the focused person's knobs away from their
    // defaults, transpositions and bypasses in the corner menu, signal on both meters (the output
    // clipping), the OUT slider at the bottom with its "-INF" lit, MIDI and the high-pass on.
    void controlsAtWork (Processor& processor)
    {
        using namespace ParameterIndex;
        spreadPersons (processor);

        const std::pair<PersonOffset, float> knobs[] = { { startDelay, 0.35f }, { precision, 0.2f }, { detune, 0.8f },
                                                         { loudness, 0.65f } };
        for (const auto& [offset, value] : knobs)
            PersonParameters::of (*processor.getParameterList(), 5)[offset].setValueNotifyingHost (value);
        for (int k = 0; k < personCount; ++k)
            PersonParameters::of (*processor.getParameterList(), k).transpos.setValueNotifyingHost ((float) (k * 4) / 24.0f);

        setNormalised (processor, inputGain, 0.1649f);
        setNormalised (processor, outputGain, 1.0f);
        setNormalised (processor, dryWet, 0.3f);
        setNormalised (processor, dryWetBypass, 0.0f);
        setNormalised (processor, midi, 1.0f);
        setNormalised (processor, hightpass, 1.0f);

        const float inputLevels[] = { 0.35f, 0.2f }, outputLevels[] = { 0.95f, 1.0f };
        for (int channel = 0; channel < 2; ++channel)
        {
            processor.inputRmsLevels[channel] = inputLevels[channel];
            processor.inputPeakLevels[channel] = inputLevels[channel] * 1.6f;
            processor.outputRmsLevels[channel] = outputLevels[channel];
            processor.outputPeakLevels[channel] = 1.0f;
        }
    }

    const std::vector<Scene>& scenes()
    {
        static const std::vector<Scene> list {
            { "editor", {}, {} },
            { "persons_spread", spreadPersons, {} },
            { "controls_at_work", controlsAtWork, {} },
            { "size_button_pressed", {}, [] (Editor& editor)
              {
                  auto& button = editor.getSizeChanger();
                  button.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                                      &button, &button, juce::Time(), {}, juce::Time(), 1, false));
              } },
        };
        return list;
    }

    juce::File screenshotFolder() { return juce::File (QUELLARY_SCREENSHOT_DIR); }

    class EditorScreenshots : public ::testing::TestWithParam<size_t>
    {
    };
}

TEST_P (EditorScreenshots, RendersEverySizeAndTheme)
{
    const auto& scene = scenes()[GetParam()];
    screenshotFolder().createDirectory();
    const juce::SharedResourcePointer<EditorResources> resources;
    ContactSheet sheet (juce::String ("Editor: ") + scene.name, resources->montserratSemiBoldFont);

    Processor processor;

    for (int sizeState = 0; sizeState < SaldenoSizeChanger::stateCount; ++sizeState)
    {
        for (int theme = 0; theme < ThemeImageNames::themeCount; ++theme)
        {
            const auto label = juce::String (ThemeImageNames::themePrefixes[(size_t) theme]) + " "
                               + juce::String (SaldenoSizeChanger::sizeForState (sizeState, Editor::baseWidth, Editor::baseHeight).getWidth());
            SCOPED_TRACE (label);

            auto* colour = (*processor.getParameterList())[(size_t) ParameterIndex::changeColour];
            colour->setValueNotifyingHost (colour->convertTo0to1 ((float) theme));
            *processor.getSizeState() = sizeState;
            if (scene.beforeOpening)
                scene.beforeOpening (processor);

            auto editor = EditorTestSupport::open (processor);
            ASSERT_NE (editor, nullptr);
            if (scene.afterOpening)
                scene.afterOpening (*editor);

            const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
            const auto expected = SaldenoSizeChanger::sizeForState (sizeState, Editor::baseWidth, Editor::baseHeight);
            EXPECT_EQ (image.getWidth(), expected.getWidth());
            EXPECT_EQ (image.getHeight(), expected.getHeight());
            EXPECT_GT (ScreenshotFiles::distinctColours (image), 200);

            ScreenshotFiles::writePng (image, screenshotFolder().getChildFile (juce::String (scene.name) + "_" + label.replaceCharacter (' ', '_') + ".png"));
            sheet.add (label, image);
        }
    }

    ScreenshotFiles::writePng (sheet.render(), screenshotFolder().getChildFile (juce::String (scene.name) + "_contact_sheet.png"));
}

// The editor as a display at 200 % shows it: every size in every theme, rendered at twice its
// pixels, with the persons spread. Soft stage or background images show here first.
TEST (EditorScreenshotsAtScaleTwo, RendersEverySizeAndTheme)
{
    constexpr float displayScale = 2.0f;
    screenshotFolder().createDirectory();
    const juce::SharedResourcePointer<EditorResources> resources;
    ContactSheet sheet ("Editor at scale 2", resources->montserratSemiBoldFont);

    Processor processor;
    spreadPersons (processor);

    for (int sizeState = 0; sizeState < SaldenoSizeChanger::stateCount; ++sizeState)
    {
        for (int theme = 0; theme < ThemeImageNames::themeCount; ++theme)
        {
            const auto size = SaldenoSizeChanger::sizeForState (sizeState, Editor::baseWidth, Editor::baseHeight);
            const auto label = juce::String (ThemeImageNames::themePrefixes[(size_t) theme]) + " " + juce::String (size.getWidth());
            SCOPED_TRACE (label);

            auto* colour = (*processor.getParameterList())[(size_t) ParameterIndex::changeColour];
            colour->setValueNotifyingHost (colour->convertTo0to1 ((float) theme));
            *processor.getSizeState() = sizeState;

            auto editor = EditorTestSupport::open (processor);
            ASSERT_NE (editor, nullptr);
            const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, displayScale);
            EXPECT_EQ (image.getWidth(), (int) ((float) size.getWidth() * displayScale));
            EXPECT_GT (ScreenshotFiles::distinctColours (image), 200);

            ScreenshotFiles::writePng (image, screenshotFolder().getChildFile ("scale2_" + label.replaceCharacter (' ', '_') + ".png"));
            sheet.add (label, image.rescaled (size.getWidth(), size.getHeight()));
        }
    }

    ScreenshotFiles::writePng (sheet.render(), screenshotFolder().getChildFile ("scale2_contact_sheet.png"));
}

INSTANTIATE_TEST_SUITE_P (Scenes, EditorScreenshots, ::testing::Range ((size_t) 0, scenes().size()),
                          [] (const auto& scene) { return std::string (scenes()[scene.param].name); });
