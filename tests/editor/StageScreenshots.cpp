/*
 * Builds stages through the shared stage fixture, moves one person's box with simulated mouse
 * drags or parameter changes, and checks that a stage laid out afresh from the same values puts
 * each compared box exactly where the moved stage shows it. Each scene writes its snapshots as PNG
 * files and adds them to a contact sheet, which is rendered once after the loop. A snapshot must
 * show more than 200 distinct colours, so a blank or flat picture fails. Both tests drag the
 * figure with index 3, which the labels number from one as person 4.
 */
#include <functional>

#include "editor/preset_strip/PresetPanelComponent.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/ScreenshotFiles.h"
#include "tests/editor/StageFixture.h"
#include "tests/support/MouseEvents.h"
#include "tools/theme_image_generator/ContactSheet.h"

// Review pictures of the stage at the middle size: a person before a drag, where the drag left it,
// and the same values laid out again on a stage built anew (as a reopened editor, a size change or
// a restored project lays it out), with the dragged box outlined. Written to
// build/editor_screenshots/.
namespace
{
    // Adds the dragged person's index, the drag and scene records and the drag helper to the stage
    // fixture, whose placement, focus and stage building the tests drive.
    class StageScreenshots : public StageFixture
    {
    protected:
        // A zero-based index into the stage's persons, so the pictures and messages call it person
        // 4; both tests and the fixture's focus id use it.
        static constexpr int person = 3;

        struct Drag
        {
            // Offsets applied one after the other from the press point: lock is the first small
            // move and total a further move added to it, so the release lies at lock + total from
            // the centre.
            juce::Point<int> lock, total;
        };

        struct Scene
        {
            const char* name;
            // The dragged person's placement, passed to the fixture's place before any stage of
            // the scene is built.
            float pan, distance;
            // Applied in order on the same stage, each as a press, two moves and a release.
            std::vector<Drag> drags;
        };

        // Each drag in one event after the one that decides the axis; the stage is the top-level
        // component at (0, 0), so stage pixels are screen pixels.
        static void dragPerson (StageComponent& stage, const Drag& d)
        {
            using namespace MouseEvents;
            // Each drag starts at the centre of the figure's current bounds, so a scene's second
            // drag starts where the first one left the box.
            auto& figure = stage.getPerson (person);
            auto position = figure.getBounds().getCentre();
            press (figure, position);
            // position accumulates: with lock (0, 6) and total (0, 96) the figure sees moves to 6
            // and then 102 pixels below the press, and the release comes at 102.
            drag (figure, position += d.lock);
            drag (figure, position += d.total);
            release (figure, position);
        }
    };
}

TEST_F (StageScreenshots, ABoxLaidOutAgainStandsWhereTheDragLeftIt)
{
    // Three scenes whose inner lists are drags given as { lock, total }: the first two scenes each
    // make two drags, and the last makes a single one.
    const Scene scenes[] = {
        { "free: pan 0.2, distance 0.5, 96 px down, then 16 px right", 0.2f, 0.5f, { { { 0, 6 }, { 0, 96 } }, { { 6, 0 }, { 16, 0 } } } },
        { "held by the margin: pan 0.05, distance 1, 30 px up, then 16 px right", 0.05f, 1.0f,
          { { { 0, -6 }, { 0, -30 } }, { { 6, 0 }, { 16, 0 } } } },
        { "held by the margin: pan 0.05, distance 1, 26 px forward", 0.05f, 1.0f, { { { 0, 6 }, { 0, 26 } } } },
    };

    // The folder comes from a build definition, and createDirectory lets the writes below succeed
    // on a clean build.
    const auto folder = juce::File (QUELLARY_SCREENSHOT_DIR);
    folder.createDirectory();
    const juce::SharedResourcePointer<EditorResources> resources;
    ContactSheet sheet ("Stage: person 4 before a drag, where the drag left it, and laid out again (the drag's box outlined)",
                        resources->montserratSemiBoldFont);
    // The fixture's focus is set to the dragged person before any stage is built, so every stage
    // in the loop is laid out with that focus.
    focusId = person;

    int sceneNumber = 0;
    for (const auto& scene : scenes)
    {
        SCOPED_TRACE (scene.name);
        spreadAtTheBack();
        // place runs after spreadAtTheBack in every scene, so the scene's own pan and distance are
        // the last values set for this person before a stage is built.
        place (person, scene.pan, scene.distance);

        // Both stages of a scene use this one rectangle, so their boxes are measured in the same
        // pixel space.
        const juce::Rectangle<int> bounds (0, 0, 1056, 445);
        juce::Rectangle<int> left;
        juce::Image before, dragged;
        {
            // This stage lives only inside the block and is destroyed before the second one is
            // built, so the second stage shows only what the drags left outside the first.
            const auto opened = layOutAnotherStage (bounds);
            auto& stage = *opened.stage;
            // Taken before any event, as the picture of the placement alone.
            before = stage.createComponentSnapshot (stage.getLocalBounds());
            for (const auto& d : scene.drags)
                dragPerson (stage, d);
            // The box after the last drag, which the rebuilt stage must match and which the
            // outline marks later.
            left = stage.getPerson (person).getBounds();
            dragged = stage.createComponentSnapshot (stage.getLocalBounds());
        }

        const auto reopened = layOutAnotherStage (bounds);
        // EXPECT rather than ASSERT, so a mismatch still writes this scene's pictures for review.
        EXPECT_EQ (reopened.stage->getPerson (person).getBounds(), left);
        auto laidOut = reopened.stage->createComponentSnapshot (reopened.stage->getLocalBounds());
        {
            // The Graphics lives in its own block, so the outline is finished before the image is
            // checked and written.
            juce::Graphics g (laidOut);
            g.setColour (juce::Colours::red);
            // Drawn after the comparison, so it cannot touch the checked bounds, as a 1 pixel
            // frame where the drag left the box.
            g.drawRect (left, 1);
        }

        // The names become file suffixes: the second scene's drag picture is written as
        // stage_drag_2_dragged.png.
        const std::pair<const char*, juce::Image> pictures[] = { { "before", before }, { "dragged", dragged }, { "laid_out_again", laidOut } };
        // Incremented before the writes, so file numbers start at 1.
        ++sceneNumber;
        for (const auto& [what, image] : pictures)
        {
            // The picture is written whether or not this check passes.
            EXPECT_GT (ScreenshotFiles::distinctColours (image), 200) << what;
            ScreenshotFiles::writePng (image, folder.getChildFile ("stage_drag_" + juce::String (sceneNumber) + "_" + what + ".png"));
            // Underscores become spaces in the sheet label, so laid_out_again reads laid out
            // again.
            sheet.add (juce::String (scene.name) + ": " + juce::String (what).replaceCharacter ('_', ' '), image);
        }
    }

    // Rendered once, after every scene has added its three pictures.
    ScreenshotFiles::writePng (sheet.render(), folder.getChildFile ("stage_drag_contact_sheet.png"));
}

// Review pictures of the stage in the open editor after its persons were moved from outside a
// drag (host automation in either order, also while a drag is held, randomise), beside a stage
// built anew from the same values, as a reopened editor lays it out, with the open editor's boxes
// outlined on it. Written to build/editor_screenshots/stage_moved_*.png.
TEST_F (StageScreenshots, BoxesMovedFromOutsideADragStandWhereAFreshLayoutPutsThem)
{
    // Free, and held by either side margin, before and after: each person crosses between them.
    const std::pair<float, float> before[] = { { 0.5f, 1.0f }, { 0.0f, 1.0f }, { 0.9f, 0.2f }, { 0.1f, 0.9f },
                                               { 0.5f, 0.5f }, { 1.0f, 1.0f }, { 0.2f, 0.0f } };
    // Targets for the two automation changes; the randomise and held-drag changes do not read this
    // table.
    const std::pair<float, float> after[] = { { 0.0f, 1.0f }, { 0.3f, 1.0f }, { 0.1f, 0.9f }, { 0.95f, 0.7f },
                                              { 0.8f, 1.0f }, { 0.6f, 0.3f }, { 0.05f, 0.6f } };

    // The parameter type is an array of exactly personCount pairs, so the seven-pair tables
    // compile only while personCount is 7. Each person's two values are set in turn, distance
    // first or pan first, and both orders are tried below.
    const auto automate = [this] (const std::pair<float, float> (&places)[StageComponent::personCount], bool distanceFirst)
    {
        for (int k = 0; k < StageComponent::personCount; ++k)
        {
            auto* panParameter = personParameter (k, ParameterIndex::pan);
            auto* distanceParameter = personParameter (k, ParameterIndex::distance);
            if (distanceFirst)
                setNormalised (distanceParameter, places[k].second);
            setNormalised (panParameter, places[k].first);
            if (! distanceFirst)
                setNormalised (distanceParameter, places[k].second);
        }
    };

    // Pairs a label with an action on the open editor; the label serves as the failure trace and
    // the sheet label.
    struct Change
    {
        const char* name;
        std::function<void (SaldenoStudioTarnholmAudioProcessorEditor&)> apply;
    };

    const Change changes[] = {
        { "automation, Distance then Pan", [&] (auto&) { automate (after, true); } },
        { "automation, Pan then Distance", [&] (auto&) { automate (after, false); } },
        { "randomise", [] (auto& editor) { editor.getPresetPanel().randomiseParameters(); } },
        { "automation while person 4 is dragged 30 px right, then the release", [&] (auto& editor)
          {
              using namespace MouseEvents;
              auto& figure = editor.getMainChorus().getStage().getPerson (person);
              // Unlike the fixture's stages, this editor's events start from getScreenBounds, in
              // screen coordinates; moves of 6 and then 24 pixels put the figure 30 px right.
              auto position = figure.getScreenBounds().getCentre();
              press (figure, position);
              drag (figure, position += { 6, 0 });
              drag (figure, position += { 24, 0 });
              // Only the dragged person's values change, while the press is still held; the
              // release comes after both.
              setNormalised (personParameter (person, ParameterIndex::pan), 0.15f);
              setNormalised (personParameter (person, ParameterIndex::distance), 0.2f);
              release (figure, position);
          } },
    };

    const auto folder = juce::File (QUELLARY_SCREENSHOT_DIR);
    folder.createDirectory();
    const juce::SharedResourcePointer<EditorResources> resources;
    ContactSheet sheet ("Stage: the open editor's after a change from outside a drag, and laid out anew "
                        "(the open editor's boxes outlined)",
                        resources->montserratSemiBoldFont);

    *processor.getSizeState() = 1;
    *processor.getFocusId() = person;
    // Matches the focus set on the processor above, so fresh stages are laid out with the same
    // focus as the open editor.
    focusId = person;
    // A single editor serves every change in order.
    auto editor = EditorTestSupport::open (processor);
    // ASSERT ends the test here, since every later step uses the editor.
    ASSERT_NE (editor, nullptr);
    auto& stage = editor->getMainChorus().getStage();

    int sceneNumber = 0;
    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.name);
        // Sets every person's pan and distance to the before table, so each change starts from the
        // same places whatever the previous change left.
        automate (before, true);
        change.apply (*editor);
        // The open editor's stage right after the change, with no further events.
        const auto moved = stage.createComponentSnapshot (stage.getLocalBounds());

        // The same size as the open stage, so boxes compare pixel for pixel.
        const auto fresh = layOutAnotherStage (stage.getLocalBounds());
        auto laidOut = fresh.stage->createComponentSnapshot (fresh.stage->getLocalBounds());
        {
            juce::Graphics g (laidOut);
            g.setColour (juce::Colours::red);
            for (int k = 0; k < StageComponent::personCount; ++k)
            {
                // Bounds and corner size must both agree for each person, and the messages number
                // persons from 1.
                EXPECT_EQ (stage.getPerson (k).getBounds(), fresh.stage->getPerson (k).getBounds()) << "person " << k + 1;
                EXPECT_EQ (stage.getPerson (k).getCornerSize(), fresh.stage->getPerson (k).getCornerSize()) << "person " << k + 1;
                // The outlines are the open editor's boxes drawn over the fresh picture, so any
                // offset shows as a frame beside a box.
                g.drawRect (stage.getPerson (k).getBounds(), 1);
            }
        }

        const std::pair<const char*, juce::Image> pictures[] = { { "in_the_open_editor", moved }, { "laid_out_anew", laidOut } };
        ++sceneNumber;
        for (const auto& [what, image] : pictures)
        {
            EXPECT_GT (ScreenshotFiles::distinctColours (image), 200) << what;
            // For example, the third change's fresh layout is written as
            // stage_moved_3_laid_out_anew.png.
            const auto name = "stage_moved_" + juce::String (sceneNumber) + "_" + what + ".png";
            ScreenshotFiles::writePng (image, folder.getChildFile (name));
            sheet.add (juce::String (change.name) + ": " + juce::String (what).replaceCharacter ('_', ' '), image);
        }
    }

    // Rendered once, after all four changes have added their two pictures.
    ScreenshotFiles::writePng (sheet.render(), folder.getChildFile ("stage_moved_contact_sheet.png"));
}
