#include <gtest/gtest.h>

#include <functional>

#include "editor/preset_strip/PresetPanelComponent.h"
#include "editor/preset_strip/QuickPresetPanelComponent.h"
#include "editor/preset_strip/UserPresetPanelComponent.h"
#include "editor/window/SaldenoSizeChanger.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/MouseEvents.h"
#include "tests/support/ScriptedChooser.h"

// Whatever changes a person's Pan or Distance in the open editor (host automation in either order,
// also while the user holds a drag, the drags themselves, randomise, a preset loaded any way, a
// restored project, a size change), every box then stands where a stage built anew from the same
// values puts it, with the same corners, as a reopened editor does, and follows a one-pixel drag by
// at most a pixel, the way the pointer went.
namespace
{
    using Editor = SaldenoStudioTarnholmAudioProcessorEditor;

    struct Place
    {
        float pan, distance;
    };

    // Free, and held by either side margin, before and after: each person crosses between them.
    const Place placesBefore[] = { { 0.5f, 1.0f }, { 0.0f, 1.0f }, { 0.9f, 0.2f }, { 0.1f, 0.9f },
                                   { 0.5f, 0.5f }, { 1.0f, 1.0f }, { 0.2f, 0.0f } };
    const Place placesAfter[] = { { 0.0f, 1.0f }, { 0.3f, 1.0f }, { 0.1f, 0.9f }, { 0.95f, 0.7f },
                                  { 0.8f, 1.0f }, { 0.6f, 0.3f }, { 0.05f, 0.6f } };

    class StagePlacement : public ::testing::Test
    {
    protected:
        StagePlacement()
        {
            auto scripted = std::make_unique<ScriptedChooser>();
            chooser = scripted.get();
            processor.getPresetStore()->setFileChooser (std::move (scripted));
        }

        PersonParameters person (int k) { return PersonParameters::of (*processor.getParameterList(), k); }

        // As a host plays two automation lanes: each person's Distance before its Pan, or after.
        void automate (const Place (&places)[StageComponent::personCount], bool distanceFirst)
        {
            for (int k = 0; k < StageComponent::personCount; ++k)
            {
                auto p = person (k);
                if (distanceFirst)
                    p.distance.setValueNotifyingHost (places[k].distance);
                p.pan.setValueNotifyingHost (places[k].pan);
                if (! distanceFirst)
                    p.distance.setValueNotifyingHost (places[k].distance);
            }
        }

        void expectEveryBoxAsLaidOutAfresh (StageComponent& stage)
        {
            ThemeManager themes (nullptr, (*processor.getParameterList())[(size_t) ParameterIndex::changeColour]);
            int focus = 0;
            StageComponent fresh (processor.getParameterList(), [] (int) {}, [] (int, int) {}, &focus, &themes);
            fresh.setBounds (stage.getLocalBounds());

            for (int k = 0; k < StageComponent::personCount; ++k)
            {
                SCOPED_TRACE ("person " + juce::String (k + 1) + ", pan " + juce::String (person (k).pan.getValue())
                              + ", distance " + juce::String (person (k).distance.getValue()));
                EXPECT_EQ (stage.getPerson (k).getBounds(), fresh.getPerson (k).getBounds());
                EXPECT_EQ (stage.getPerson (k).getCornerSize(), fresh.getPerson (k).getCornerSize());
            }
        }

        // Each person's box in turn: a press on it, the pointer moved this way (its first six
        // pixels decide the axis), the host's automation while the button is still held, then
        // the release.
        static void dragEachPerson (StageComponent& stage, juce::Point<int> way, const std::function<void (int)>& whileHeld)
        {
            using namespace MouseEvents;

            for (int k = 0; k < StageComponent::personCount; ++k)
            {
                auto& figure = stage.getPerson (k);
                auto position = figure.getScreenBounds().getCentre();
                const auto lock = juce::Point<int> (juce::jlimit (-6, 6, way.x), juce::jlimit (-6, 6, way.y));

                press (figure, position);
                drag (figure, position += lock);
                drag (figure, position += way - lock);
                whileHeld (k);
                release (figure, position);
            }
        }

        // A press on each box, six pixels to decide the axis (which move nothing), then one more.
        void expectOnePixelDragsFollowThePointer (StageComponent& stage)
        {
            using namespace MouseEvents;

            for (int k = 0; k < StageComponent::personCount; ++k)
            {
                for (const auto direction : { 1, -1 })
                {
                    SCOPED_TRACE ("person " + juce::String (k + 1) + (direction > 0 ? ", right" : ", left"));
                    auto& figure = stage.getPerson (k);
                    const auto before = figure.getBounds();
                    auto position = figure.getScreenBounds().getCentre();

                    press (figure, position);
                    drag (figure, position += { 6 * direction, 0 });
                    EXPECT_EQ (figure.getBounds(), before);
                    drag (figure, position += { direction, 0 });
                    const auto after = figure.getBounds();
                    release (figure, position);

                    SCOPED_TRACE (before.toString() + " to " + after.toString());
                    for (const auto moved : { after.getX() - before.getX(), after.getRight() - before.getRight() })
                    {
                        EXPECT_GE (moved * direction, 0);
                        EXPECT_LE (std::abs (moved), 1);
                    }
                    EXPECT_LE (std::abs (after.getY() - before.getY()), 1);
                    EXPECT_LE (std::abs (after.getBottom() - before.getBottom()), 1);
                }
            }

            // Where the drags left the boxes, a fresh layout draws them too.
            expectEveryBoxAsLaidOutAfresh (stage);
        }

        SaldenoStudioTarnholmAudioProcessor processor;
        ScriptedChooser* chooser = nullptr;
    };
}

TEST_F (StagePlacement, EveryBoxStandsWhereAFreshLayoutPutsItWhateverMovedIt)
{
    using namespace MouseEvents;
    auto& store = *processor.getPresetStore();
    const auto opened = store.getRootFolder().getChildFile ("Long").getChildFile ("high_sus4.sdnch");
    ASSERT_TRUE (opened.existsAsFile());

    juce::MemoryBlock savedProject;
    automate (placesAfter, true);
    processor.getStateInformation (savedProject);

    const auto userPanel = [] (Editor& editor) -> UserPresetPanelComponent&
    {
        return editor.getPresetPanel().getUserPresetPanel();
    };
    const auto clickAt = [] (juce::Component& c, juce::Point<int> at) { click (c, c.getScreenPosition() + at); };
    const auto clickCentre = [] (juce::Component& c) { click (c, c.getScreenBounds().getCentre()); };
    const auto stageOf = [] (Editor& editor) -> StageComponent& { return editor.getMainChorus().getStage(); };

    struct Case
    {
        const char* name;
        std::function<void (Editor&)> change;
    };

    const Case cases[] = {
        { "automation, Distance then Pan", [this] (Editor&) { automate (placesAfter, true); } },
        { "automation, Pan then Distance", [this] (Editor&) { automate (placesAfter, false); } },
        { "randomise, three times", [&] (Editor& e)
          {
              for (int i = 0; i < 3; ++i)
                  clickCentre (e.getPresetPanel().getRandomiseButton());
          } },
        { "a favourite recalled", [&] (Editor& e) { clickCentre (e.getPresetPanel().getQuickPresetPanel().getSlot (3)); } },
        { "the next arrow", [&] (Editor& e) { clickCentre (userPanel (e).getNextArrow()); } },
        { "the previous arrow", [&] (Editor& e) { clickCentre (userPanel (e).getPreviousArrow()); } },
        { "a folder picked", [&] (Editor& e)
          {
              clickCentre (userPanel (e).getFolderButton());
              clickAt (userPanel (e).getChooser(), { 5, userPanel (e).getChooser().getHeight() - 5 });
          } },
        { "a file opened", [&] (Editor& e)
          {
              chooser->answer = opened;
              clickCentre (userPanel (e).getOpenButton());
          } },
        { "a project restored", [&] (Editor&)
          {
              processor.setStateInformation (savedProject.getData(), (int) savedProject.getSize());
          } },
        { "Pan automated during a held drag sideways", [&] (Editor& e)
          {
              dragEachPerson (stageOf (e), { 30, 0 }, [this] (int k) { person (k).pan.setValueNotifyingHost (placesAfter[k].pan); });
          } },
        { "Distance automated during a held drag sideways", [&] (Editor& e)
          {
              dragEachPerson (stageOf (e), { 30, 0 },
                              [this] (int k) { person (k).distance.setValueNotifyingHost (placesAfter[k].distance); });
          } },
        { "Pan and Distance automated during a held drag sideways", [&] (Editor& e)
          {
              dragEachPerson (stageOf (e), { 30, 0 }, [this] (int k)
                              {
                                  person (k).pan.setValueNotifyingHost (placesAfter[k].pan);
                                  person (k).distance.setValueNotifyingHost (placesAfter[k].distance);
                              });
          } },
        { "Pan and Distance automated during a held drag back", [&] (Editor& e)
          {
              dragEachPerson (stageOf (e), { 0, -30 }, [this] (int k)
                              {
                                  person (k).distance.setValueNotifyingHost (placesAfter[k].distance);
                                  person (k).pan.setValueNotifyingHost (placesAfter[k].pan);
                              });
          } },
        // Where the corners of a box dragged in depth differ from a layout's.
        { "a drag back", [&] (Editor& e) { dragEachPerson (stageOf (e), { 0, -30 }, [] (int) {}); } },
        { "a drag forward", [&] (Editor& e) { dragEachPerson (stageOf (e), { 0, 30 }, [] (int) {}); } },
        { "a size change", [&] (Editor& e) { clickCentre (e.getSizeChanger()); } },
    };

    // One editor per size; the size change comes last.
    for (const int size : { 0, 1, 2 })
    {
        *processor.getSizeState() = size;
        auto editor = EditorTestSupport::open (processor);
        ASSERT_NE (editor, nullptr);
        auto& stage = editor->getMainChorus().getStage();

        for (const auto& c : cases)
        {
            SCOPED_TRACE ("size " + juce::String (size) + ", " + c.name);
            automate (placesBefore, true);
            c.change (*editor);
            expectEveryBoxAsLaidOutAfresh (stage);
            expectOnePixelDragsFollowThePointer (stage);
        }
    }
}
