/*
 * Drives the full plug-in editor opened on a real processor. It checks the editor's size for each
 * stored size state, the bounds and stacking order of its top-level children, and the theme images
 * handed to them. It also covers host restores while the editor is open, the OpenGL context's
 * teardown order, repaints while idle, repeated opening and closing, and a drag cut short by
 * closing. The EditorWindow fixture owns the processor and reaches parameters by index. SizeButton
 * adds an editor handle and a bounds recorder. Mouse input goes through MouseEvents at screen
 * positions, and MessagePump runs the message loop wherever timers must fire. A last test queries
 * windows on the shared X display.
 */
#include <gtest/gtest.h>

#include "editor/popups/AboutProgramComponent.h"
#include "editor/popups/FakeWindowComponent.h"
#include "editor/popups/MenuComponent.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/GestureRecorder.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MouseEvents.h"
#include "tests/support/RepaintCounter.h"
#include "tests/support/XServer.h"

using EditorTestSupport::open;

// The editor window: its sizes, its top-level children and their theme images, its life cycle.
class EditorWindow : public ::testing::Test
{
protected:
    // The index is used directly into the processor's parameter list.
    juce::RangedAudioParameter* parameter (int index) { return (*processor.getParameterList())[(size_t) index]; }

    // The theme number is mapped through the parameter's own range into 0 to 1, as
    // setValueNotifyingHost expects.
    void setTheme (int theme)
    {
        auto* colour = parameter (ParameterIndex::changeColour);
        colour->setValueNotifyingHost (colour->convertTo0to1 ((float) theme));
    }

    // gtest builds a new fixture for each test, so each test starts with a new processor.
    SaldenoStudioTarnholmAudioProcessor processor;
};

TEST_F (EditorWindow, OpensAtTheSizeTheSizeStateSelects)
{
    struct Case
    {
        int sizeState, width, height;
    };

    // Anything but 0 and 1 opens at the largest size.
    const Case cases[] = { { 0, 1030, 575 }, { 1, 1288, 719 }, { 2, 1674, 934 }, { -1, 1674, 934 }, { 7, 1674, 934 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sizeState);
        *processor.getSizeState() = c.sizeState;
        // Each iteration's editor is destroyed at the end of the loop body, so only one is open at
        // a time.
        auto editor = open (processor);
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
        // The main panel fills the whole editor.
        EXPECT_EQ (editor->getMainChorus().getBounds(), editor->getLocalBounds());
        // Opening leaves the stored size state as it was, even an out-of-range one.
        EXPECT_EQ (*processor.getSizeState(), c.sizeState);
    }
}

TEST_F (EditorWindow, LaysOutTheTopLevelChildrenAtEverySize)
{
    struct Case
    {
        int sizeState, width, height, stripHeight;
        juce::Rectangle<int> sizeButton, popupArea;
    };

    // At 1288 by 719 the strip is 122 high, and the 24-square size button at x 1251 ends 13 pixels
    // before the right edge.
    const Case cases[] = {
        { 0, 1030, 575, 97, { 1000, 20, 19, 19 }, { 28, 31, 195, 40 } },
        { 1, 1288, 719, 122, { 1251, 25, 24, 24 }, { 36, 39, 244, 51 } },
        { 2, 1674, 934, 158, { 1626, 32, 31, 31 }, { 46, 51, 318, 66 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        // The static layout is checked on its own, and then against an editor opened at the same
        // size.
        const auto layout = SaldenoStudioTarnholmAudioProcessorEditor::layoutFor (c.width, c.height);
        EXPECT_EQ (layout.mainChorus, juce::Rectangle<int> (0, 0, c.width, c.height));
        EXPECT_EQ (layout.presetPanel, juce::Rectangle<int> (0, 0, c.width, c.stripHeight));
        EXPECT_EQ (layout.sizeChanger, c.sizeButton);
        EXPECT_EQ (layout.popupWindow, c.popupArea);

        *processor.getSizeState() = c.sizeState;
        auto editor = open (processor);
        // The opened editor places its children exactly as layoutFor says.
        EXPECT_EQ (editor->getSizeChanger().getBounds(), c.sizeButton);
        EXPECT_EQ (editor->getPresetPanel().getBounds(), layout.presetPanel);
        EXPECT_EQ (editor->getPopupWindow().getBounds(), c.popupArea);
    }
}

TEST_F (EditorWindow, StacksTheStripTheSizeButtonAndThePopupLayersOverTheMainPanel)
{
    auto editor = open (processor);
    auto& popup = editor->getPopupWindow();
    const juce::Component* expected[] = { &editor->getMainChorus(), &editor->getPresetPanel(), &editor->getSizeChanger(), &popup,
                                          &popup.getAboutPanel(), &popup.getClickCatcher(), &popup.getMenu() };

    // Children are stacked in index order, later ones painted above earlier ones, so this fixes
    // the whole order from the main panel up to the menu.
    ASSERT_EQ (editor->getNumChildComponents(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (editor->getChildComponent (i), expected[i]) << i;

    // The three layers stay hidden until the popup area is clicked.
    EXPECT_FALSE (popup.getAboutPanel().isVisible());
    EXPECT_FALSE (popup.getClickCatcher().isVisible());
    EXPECT_FALSE (popup.getMenu().isVisible());
}

TEST_F (EditorWindow, HandsThePresetStripItsThemeImages)
{
    // The theme is set before opening, so the editor must show it from its first layout.
    setTheme (3);
    auto editor = open (processor);
    auto& strip = editor->getPresetPanel();
    auto& reverb = strip.getReverbPanel();
    const auto& images = editor->getThemeManager().getImages();

    EXPECT_EQ (strip.getUpperHeaderImage(), images.getUpperHeader());
    EXPECT_EQ (strip.getLowerHeaderImage(), images.getLowerHeader());
    ASSERT_NE (reverb.getKnobImage(), nullptr);
    // The ambient knob draws the very drawable the reverb panel holds.
    EXPECT_EQ (reverb.getAmbientKnob().getKnob().getKnobDrawable(), reverb.getKnobImage());

    // Every theme change brings new images, the knob one of its own.
    setTheme (1);
    // The theme change happens while the editor is open; the knob image must be replaced and still
    // be used by the ambient knob.
    ASSERT_NE (reverb.getKnobImage(), nullptr);
    EXPECT_EQ (reverb.getAmbientKnob().getKnob().getKnobDrawable(), reverb.getKnobImage());
    // The images object was captured by reference before the change, so it now shows the new
    // theme's headers.
    EXPECT_EQ (strip.getUpperHeaderImage(), images.getUpperHeader());
    EXPECT_EQ (strip.getLowerHeaderImage(), images.getLowerHeader());
}

TEST_F (EditorWindow, AHostRestoreWhileOpenShowsTheSavedPresetAndQuickPreset)
{
    // A project saved with "Mid"'s first file current and quick preset 3 lit.
    auto& store = *processor.getPresetStore();
    // Setting the folder makes its first file the current preset.
    store.setTargetFolder ("Mid");
    const auto savedName = store.getCurrentPresetName();
    *processor.getPresetActivationIndex() = 3;
    juce::MemoryBlock state;
    // This is the state a host would save for the project.
    processor.getStateInformation (state);

    // Opened while "Short" is browsed.
    store.setTargetFolder ("Short");
    store.loadFavourite (2);
    *processor.getPresetActivationIndex() = 1;
    auto editor = open (processor);
    auto& quick = editor->getPresetPanel().getQuickPresetPanel();
    auto& user = editor->getPresetPanel().getUserPresetPanel();
    // These preconditions show the editor opened in the different, browsed state.
    ASSERT_TRUE (quick.getSlot (1).isLit());
    ASSERT_EQ (user.getFolderButton().getLabel().getText(), "Short:");

    // The restore happens with the editor open, so its panels must follow the processor without
    // being reopened.
    processor.setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_TRUE (quick.getSlot (3).isLit());
    EXPECT_FALSE (quick.getSlot (1).isLit());
    EXPECT_EQ (*processor.getPresetActivationIndex(), 3);
    EXPECT_EQ (user.getNameField().getLabel().getText(), savedName);
    // The folder button is visible and, as checked next, names the restored folder.
    EXPECT_TRUE (user.getFolderButton().isVisible());
    // The folder shown is the one the arrows now step through, and the chooser offers the others.
    EXPECT_EQ (user.getFolderButton().getLabel().getText(), "Mid:");
    EXPECT_EQ (user.getChooser().currentName, "Mid");
    EXPECT_EQ (user.getChooser().upperRowText, "Short");
    EXPECT_EQ (user.getChooser().lowerRowText, "Long");
    // The next-preset arrow steps inside the restored folder.
    user.nextClicked();
    EXPECT_TRUE (store.getCurrentFile().isAChildOf (store.getRootFolder().getChildFile ("Mid")));
}

TEST_F (EditorWindow, StacksTheMainPanelUnderTheSizeButton)
{
    // The main panel must be at the back, so the size button is painted over it.
    auto editor = open (processor);
    const auto mainIndex = editor->getIndexOfChildComponent (&editor->getMainChorus());
    const auto sizeIndex = editor->getIndexOfChildComponent (&editor->getSizeChanger());
    EXPECT_EQ (mainIndex, 0);
    EXPECT_GT (sizeIndex, mainIndex);
    EXPECT_TRUE (editor->getSizeChanger().isVisible());
    EXPECT_TRUE (editor->getMainChorus().isVisible());
}

TEST_F (EditorWindow, ShowsTheCurrentThemeBeforeTheFirstPaint)
{
    setTheme (3);
    auto editor = open (processor);

    auto& images = editor->getThemeManager().getImages();
    EXPECT_EQ (editor->getThemeManager().getThemeIndex(), 3);
    // The size button's normal and pressed images are the theme's slots 16 and 17.
    EXPECT_EQ (editor->getSizeChanger().getNormalImage(), images.getSlot (16));
    EXPECT_EQ (editor->getSizeChanger().getPressedImage(), images.getSlot (17));
    ASSERT_NE (images.getSlot (16), nullptr);

    // A theme change while open hands over the new theme's images.
    setTheme (1);
    EXPECT_EQ (editor->getThemeManager().getThemeIndex(), 1);
    // The slots are read again after the change, so the button must hold the new theme's images.
    EXPECT_EQ (editor->getSizeChanger().getNormalImage(), images.getSlot (16));
    EXPECT_EQ (editor->getSizeChanger().getPressedImage(), images.getSlot (17));
}

TEST_F (EditorWindow, DrawsThroughOpenGLAndLetsTheContextGoBeforeItsChildren)
{
    auto editor = open (processor);
    auto& context = editor->getOpenGLContext();
    // The context is attached to the editor itself, not to any child.
    EXPECT_EQ (context.getTargetComponent(), editor.get()) << "the context is attached to the editor itself";

    // The context renders the children on its own thread until it is detached.
    struct DeletionWatcher : juce::ComponentListener
    {
        explicit DeletionWatcher (juce::OpenGLContext& watched) : context (watched) {}
        // Records, as each child is deleted, whether the context was still attached.
        void componentBeingDeleted (juce::Component&) override { attachedWhileDeleted.push_back (context.getTargetComponent() != nullptr); }

        juce::OpenGLContext& context;
        std::vector<bool> attachedWhileDeleted;
    } watcher (context);

    // The child list is copied before the editor is destroyed.
    const auto children = editor->getChildren();
    for (auto* child : children)
        child->addComponentListener (&watcher);

    editor.reset();
    // Every entry must be false: the context was detached before any child was deleted.
    EXPECT_EQ (watcher.attachedWhileDeleted, std::vector<bool> ((size_t) children.size(), false));
}

TEST_F (EditorWindow, AnEditorShowingSilenceRepaintsNothing)
{
    // What the meters poll in silence, and a steady tone, which they show once and then hold.
    const std::pair<const char*, float> cases[] = { { "silence", 0.0f }, { "a steady tone", 0.25f } };

    for (const auto& [name, level] : cases)
    {
        SCOPED_TRACE (name);
        // Every level array gets the same value on both channels.
        for (int channel = 0; channel < 2; ++channel)
            for (auto* levels : { processor.inputRmsLevels, processor.inputPeakLevels, processor.outputRmsLevels, processor.outputPeakLevels })
                levels[channel] = level;

        auto editor = open (processor);
        // 300 ms lets the meters take up the levels before counting starts.
        MessagePump::run (300); // the meters take up the levels

        // Every repaint in the editor's tree asks the editor for its area at last.
        const RepaintCounter repaints (*editor);
        // Any repaint during this second of message-loop time is counted.
        MessagePump::run (1000);
        EXPECT_EQ (repaints.get(), 0) << "repaints in one second";
    }
}

TEST_F (EditorWindow, AHostRestoreWhileOpenResizesAndRefocuses)
{
    *processor.getSizeState() = 1;
    *processor.getFocusId() = 0;
    auto editor = open (processor);
    ASSERT_EQ (editor->getWidth(), 1288);

    // stateWith returns a state with size 2 and focus 5 and then puts the processor's fields back,
    // so only the restore below can apply them.
    const auto state = EditorTestSupport::stateWith (processor, 2, 5);
    // The editor is moved first to show that the restore keeps its position and changes only its
    // size.
    editor->setTopLeftPosition (7, 9);
    processor.setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (7, 9, 1674, 934));
    EXPECT_EQ (editor->getMainChorus().getShownPanel(), 5);
    auto& stage = editor->getMainChorus().getStage();
    // At the largest size the stage is 1372 wide.
    EXPECT_EQ (stage.getWidth(), 1372);
    // The focus frame moved with the focus to person 5.
    EXPECT_TRUE (stage.getFocusFrame().getBounds().contains (stage.getPerson (5).getBounds()));

    // The next click steps from the restored size.
    MouseEvents::click (editor->getSizeChanger(), editor->getSizeChanger().getScreenBounds().getCentre());
    // From size state 2 the next click wraps to 0, the smallest size.
    EXPECT_EQ (*processor.getSizeState(), 0);
    EXPECT_EQ (editor->getWidth(), 1030);

    // Once the editor is gone, a restore reaches nothing of it.
    editor.reset();
    const auto another = EditorTestSupport::stateWith (processor, 1, 2);
    processor.setStateInformation (another.getData(), (int) another.getSize());
    // With no editor open the restore still sets the processor's fields.
    EXPECT_EQ (*processor.getFocusId(), 2);
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}

TEST_F (EditorWindow, OpensAndClosesRepeatedlyWithThemeChangesAndRestores)
{
    // Every themed component holds the shared resources; all of them let go with the editor.
    const juce::SharedResourcePointer<EditorResources> resources;
    // The baseline includes this test's own holder, so any holder an editor leaves behind would
    // raise the count.
    const auto baseline = resources.getReferenceCount();

    for (int cycle = 0; cycle < 20; ++cycle)
    {
        SCOPED_TRACE (cycle);
        {
            auto editor = open (processor);
            ASSERT_NE (editor, nullptr);
            EXPECT_EQ (processor.getActiveEditor(), editor.get());
            // The theme changes while the editor is open, through six themes in turn.
            setTheme (cycle % 6);
            EXPECT_EQ (editor->getSizeChanger().getNormalImage(), editor->getThemeManager().getImages().getSlot (16));
        }

        EXPECT_EQ (processor.getActiveEditor(), nullptr);
        // All of the editor's holders are gone once it is destroyed.
        EXPECT_EQ (resources.getReferenceCount(), baseline);

        // Between cycles the processor is restored with varying size and focus and given another
        // theme, with no editor open.
        const auto state = EditorTestSupport::stateWith (processor, cycle % 3, cycle % 7);
        processor.setStateInformation (state.getData(), (int) state.getSize());
        setTheme ((cycle + 3) % 6);
    }
}

TEST_F (EditorWindow, ClosingDuringAPersonDragEndsItsGestures)
{
    GestureRecorder recorder (processor);
    auto editor = open (processor);
    auto& person = editor->getMainChorus().getStage().getPerson (2);
    auto position = person.getScreenBounds().getCentre();

    // A press and two drags of 12 pixels each start a gesture on pan and distance.
    MouseEvents::press (person, position);
    MouseEvents::drag (person, position += { 12, 0 });
    MouseEvents::drag (person, position += { 12, 0 });
    // The editor is closed in the middle of the drag.
    editor.reset();

    const auto dragged = PersonParameters::of (*processor.getParameterList(), 2);
    for (const auto* watched : { &dragged.pan, &dragged.distance })
    {
        // Exactly one begin and one end for each parameter: closing must end the open gesture.
        EXPECT_EQ (recorder.count (GestureRecorder::Kind::begin, watched), 1);
        EXPECT_EQ (recorder.count (GestureRecorder::Kind::end, watched), 1);
        EXPECT_TRUE (recorder.gesturesPairedAroundValues (watched));
    }
}

//==============================================================================
// The size button steps the editor it sits in.
class SizeButton : public EditorWindow
{
protected:
    SaldenoSizeChanger& button() { return editor->getSizeChanger(); }
    // The button's centre in screen coordinates, where MouseEvents delivers its events.
    juce::Point<int> onButton() { return button().getScreenBounds().getCentre(); }

    // Records every bounds change of the editor.
    struct BoundsRecorder : juce::ComponentListener
    {
        // Stores the editor's whole bounds on every move or resize.
        void componentMovedOrResized (juce::Component& c, bool, bool) override { seen.push_back (c.getBounds()); }
        std::vector<juce::Rectangle<int>> seen;
    };

    // Members of the derived fixture are destroyed before the base's processor, so the editor
    // always goes before the processor it belongs to.
    EditorTestSupport::EditorPointer editor;
};

TEST_F (SizeButton, ThreeClicksCycleThroughTheSizes)
{
    *processor.getSizeState() = 1;
    // The editor opens at size state 1, 1288 by 719.
    editor = open (processor);

    BoundsRecorder recorder;
    editor->addComponentListener (&recorder);

    struct Step
    {
        int sizeState;
        std::vector<juce::Rectangle<int>> bounds;
    };

    // The largest size is reached through a move off the corner with the old size.
    const Step steps[] = {
        { 2, { { -100, -100, 1288, 719 }, { 0, 0, 1674, 934 } } },
        { 0, { { 0, 0, 1030, 575 } } },
        { 1, { { 0, 0, 1288, 719 } } },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.sizeState);
        // Each step collects only the bounds changes its own click causes.
        recorder.seen.clear();
        MouseEvents::press (button(), onButton());
        // The button shows pressed only between press and release.
        EXPECT_TRUE (button().isPressed());
        MouseEvents::release (button(), onButton());
        EXPECT_FALSE (button().isPressed());
        EXPECT_EQ (*processor.getSizeState(), step.sizeState);
        // From 1 to 2 there are two changes: a move to (-100, -100) at 1288 by 719, then 1674 by
        // 934 at the origin.
        EXPECT_EQ (recorder.seen, step.bounds);
    }

    editor->removeComponentListener (&recorder);
}

TEST_F (SizeButton, StepsOnAReleaseAnywhere)
{
    *processor.getSizeState() = 0;
    editor = open (processor);
    MouseEvents::press (button(), onButton());
    // A release far from the button still steps the size from 0 to 1.
    MouseEvents::release (button(), { -500, 3000 });
    EXPECT_EQ (*processor.getSizeState(), 1);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1288, 719));
}

TEST_F (SizeButton, AStoredValueOutsideTheStepsGoesToTheSmallestSize)
{
    // Each of these values opens at the largest size, 1674 wide, and the next click goes to state
    // 0.
    for (const auto stored : { -1, 7, std::numeric_limits<int>::max() })
    {
        SCOPED_TRACE (stored);
        *processor.getSizeState() = stored;
        editor = open (processor);
        EXPECT_EQ (editor->getWidth(), 1674);
        MouseEvents::click (button(), onButton());
        EXPECT_EQ (*processor.getSizeState(), 0);
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1030, 575));
        // The editor is closed before the next stored value is tried.
        editor.reset();
    }
}

TEST_F (SizeButton, PersonsStandWhereAFreshLayoutPutsThem)
{
    auto& list = *processor.getParameterList();
    for (int k = 0; k < 7; ++k)
    {
        const auto person = PersonParameters::of (list, k);
        // Pan falls and distance rises with the person's number, so each person stands somewhere
        // different.
        person.pan.setValueNotifyingHost ((float) (6 - k) / 6.0f);
        person.distance.setValueNotifyingHost ((float) k / 6.0f);
    }

    *processor.getSizeState() = 0;
    editor = open (processor);

    for (int click = 0; click < 3; ++click)
    {
        SCOPED_TRACE (click);
        MouseEvents::click (button(), onButton());

        // Records where the stepped editor put each person.
        std::vector<juce::Rectangle<int>> stepped;
        for (int k = 0; k < 7; ++k)
            stepped.push_back (editor->getMainChorus().getStage().getPerson (k).getBounds());

        // A second editor on the same processor is what a reopened window would show.
        editor.reset();
        // Reopening on the same processor lays the persons out from scratch at the new size.
        editor = open (processor);
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ (editor->getMainChorus().getStage().getPerson (k).getBounds(), stepped[(size_t) k]) << k;
    }
}

// Test programs share one display: a window JUCE asks about (the one with the keyboard focus) may
// belong to another program that has just closed it. The answer is "no such window", not the end
// of the program asking.
TEST (SharedDisplay, AQuestionAboutAWindowClosedElsewhereIsAnswered)
{
    const auto window = XServer::createWindow (0, 0, 20, 20);
    // A window id of 0 means the window was not created.
    ASSERT_NE (window, 0u);
    EXPECT_TRUE (XServer::windowExists (window));

    // The window is destroyed, and the following query must answer that it no longer exists.
    XServer::destroyWindow (window);
    EXPECT_FALSE (XServer::windowExists (window));
}
