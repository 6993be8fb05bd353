/*
 * The tests drive a CornerMenuComponent, built on the real processor's parameters, through a
 * SyntheticMouse and through direct timer ticks. They cover the layout at each editor size, the
 * person each column acts for after swaps, select highlighting, bypass toggling, pitch dragging,
 * when a click opens the pitch field, typed values and theme colours. The fixture resets every
 * person's transposition and bypass, applies the theme and clears the recorder, so each test
 * counts only its own host events. The menu's selection callback collects the chosen persons in
 * selections.
 */
#include "ControlFixture.h"

#include "editor/corner_menu/CornerMenuComponent.h"

namespace
{
    using Bounds = juce::Rectangle<int>;
    // The centre of a 24-pixel cell, which is the cell side at the fixture's 291 x 89 size.
    const juce::Point<int> middle { 12, 12 };

    class CornerMenuTest : public ControlFixture
    {
    protected:
        CornerMenuTest()
        {
            // The middle entry of menuLayouts, which the swap test checks positions against.
            menu.setSize (291, 89);
            for (int person = 0; person < ParameterIndex::personCount; ++person)
            {
                setReal (parameter (person, Offset::transpos), 0.0f);
                setNormalised (parameter (person, Offset::bypass), 0.0f);
            }
            themes.updateTheme();
            // Cleared last, so the resets above leave no events behind.
            recorder.clear();
        }

        juce::Label& pitchLabel (int column) { return menu.getPitchCell (column).getValueLabel(); }
        // Null unless the label's text editor is open.
        juce::TextEditor* pitchField (int column) { return pitchLabel (column).getCurrentTextEditor(); }

        // The click timer's ticks, while it runs.
        static void tick (PitchMenu& cell, int ticks)
        {
            // Calls timerCallback directly instead of waiting, and stops early once the cell stops
            // its own timer.
            for (int i = 0; i < ticks && cell.isTimerRunning(); ++i)
                cell.timerCallback();
        }

        // The colour of a cell's outline, half way down its left edge.
        static juce::Colour outlineColour (juce::Component& cell)
        {
            // Column 1 sits on the outline, away from the corners.
            return cell.createComponentSnapshot (cell.getLocalBounds()).getPixelAt (1, cell.getHeight() / 2);
        }

        std::vector<int> selections;
        // Records the person index each select click reports.
        CornerMenuComponent menu { [this] (int person) { selections.push_back (person); }, processor.getParameterList(), &themes };
    };

    struct MenuLayout
    {
        // rowHeight is the height of each of the three rows, cellY and cellSide place the square
        // cell inside its row, and x holds the left edge of each of the seven columns.
        int width, height, rowHeight, cellY, cellSide;
        int x[7];
    };

    const MenuLayout menuLayouts[] = {
        { 232, 71, 24, 2, 19, { 62, 85, 109, 132, 155, 178, 201 } },
        { 291, 89, 30, 3, 24, { 78, 107, 136, 165, 194, 224, 253 } },
        { 378, 116, 39, 3, 32, { 102, 139, 177, 215, 253, 291, 328 } },
    };
}

TEST_F (CornerMenuTest, ThreeRowsOfSevenSquareCellsAtEverySize)
{
    for (const auto& layout : menuLayouts)
    {
        SCOPED_TRACE (std::to_string (layout.width) + " x " + std::to_string (layout.height));
        menu.setSize (layout.width, layout.height);

        // The select, pitch and bypass rows stack from the top, each as wide as the menu.
        EXPECT_EQ (menu.getSelectRow().getBounds(), Bounds (0, 0, layout.width, layout.rowHeight));
        EXPECT_EQ (menu.getPitchRow().getBounds(), Bounds (0, layout.rowHeight, layout.width, layout.rowHeight));
        EXPECT_EQ (menu.getBypassRow().getBounds(), Bounds (0, 2 * layout.rowHeight, layout.width, layout.rowHeight));

        for (int column = 0; column < 7; ++column)
        {
            const Bounds expected (layout.x[column], layout.cellY, layout.cellSide, layout.cellSide);
            EXPECT_EQ (menu.getSelectCell (column).getBounds(), expected) << "column " << column;
            EXPECT_EQ (menu.getPitchCell (column).getBounds(), expected) << "column " << column;
            EXPECT_EQ (menu.getBypassCell (column).getBounds(), expected) << "column " << column;
            // The value label fills its cell from the cell's own origin.
            EXPECT_EQ (pitchLabel (column).getBounds(), Bounds (layout.cellSide, layout.cellSide));
        }
    }
}

TEST_F (CornerMenuTest, AfterSwapsEachColumnActsForThePersonItShows)
{
    SyntheticMouse mouse (menu);
    // Column 1 is left unswapped as a control case.
    menu.swapCells (0, 6);
    menu.swapCells (2, 3);

    const std::pair<int, int> columns[] = { { 0, 6 }, { 6, 0 }, { 2, 3 }, { 3, 2 }, { 1, 1 } };
    for (const auto& [column, person] : columns)
    {
        SCOPED_TRACE ("column " + std::to_string (column));
        // Cells keep their column positions; only the person behind them moves.
        EXPECT_EQ (menu.getSelectCell (column).getBounds().getX(), menuLayouts[1].x[column]);
        EXPECT_EQ (menu.getSelectCell (column).getPersonIndex(), person);
        EXPECT_EQ (menu.getPitchCell (column).getPersonIndex(), person);
        EXPECT_EQ (menu.getBypassCell (column).getPersonIndex(), person);

        selections.clear();
        mouse.click (menu.getSelectCell (column), middle);
        EXPECT_EQ (selections, std::vector<int> { person });

        mouse.click (menu.getBypassCell (column), middle);
        // Each person is clicked once, so their bypass goes from the fixture's 0 to 1.
        EXPECT_EQ (parameter (person, Offset::bypass)->getValue(), 1.0f);

        mouse.dragBy (pitchLabel (column), middle, { -10 });
        // Dragging 10 pixels up is one semitone up from the reset value of 0.
        EXPECT_EQ (realValue (parameter (person, Offset::transpos)), 1.0f);
    }
}

TEST_F (CornerMenuTest, OnlyTheFocusedPersonsSelectCellIsLit)
{
    menu.swapCells (1, 5);
    // Takes a person, not a column: after the swap, person 5 shows in column 1.
    menu.highlightSelectCell (5);

    const auto& colours = themes.getColours();
    for (int column = 0; column < 7; ++column)
    {
        auto& cell = menu.getSelectCell (column);
        const bool focused = cell.getPersonIndex() == 5;
        EXPECT_EQ (cell.isSelected(), focused) << "column " << column;
        EXPECT_EQ (outlineColour (cell), focused ? colours.getColour0() : colours.getColour1()) << "column " << column;
    }
    EXPECT_EQ (menu.getSelectCell (1).getPersonIndex(), 5);
}

TEST_F (CornerMenuTest, ABypassCellTogglesOnEveryReleaseAfterAPressOnIt)
{
    SyntheticMouse mouse (menu);
    auto& cell = menu.getBypassCell (2);
    auto* bypass = parameter (2, Offset::bypass);
    const auto& colours = themes.getColours();

    mouse.press (cell, middle);
    EXPECT_TRUE (cell.isPressed());
    EXPECT_EQ (bypass->getValue(), 0.0f) << "the press alone changes nothing";
    // A release far outside the cell still toggles, because the press landed on it.
    mouse.release (cell, { 200, -40 }); // far outside the cell
    EXPECT_EQ (bypass->getValue(), 1.0f);
    EXPECT_FALSE (cell.isPressed());
    EXPECT_EQ (outlineColour (cell), colours.getColour0()) << "lit while bypassed";

    mouse.click (cell, middle);
    EXPECT_EQ (bypass->getValue(), 0.0f);
    EXPECT_EQ (outlineColour (cell), colours.getColour1());
    EXPECT_EQ (begins (bypass), 2) << "each toggle is one gesture";
    EXPECT_TRUE (recorder.gesturesPairedAroundValues (bypass));

    // A host-side change repaints the outline without a gesture, so the totals below stay at 2.
    setNormalised (bypass, 1.0f); // from the engine's MIDI mode, a preset or the host
    EXPECT_EQ (outlineColour (cell), colours.getColour0());

    // The host's own write is recorded as a value too.
    EXPECT_EQ (recorder.values (bypass), (std::vector<float> { 1.0f, 0.0f, 1.0f }));
    EXPECT_EQ (total (Kind::begin), 2);
    EXPECT_EQ (total (Kind::end), 2);
}

TEST_F (CornerMenuTest, DraggingAPitchCellStepsOneSemitonePerTenPixels)
{
    struct Case
    {
        const char* name;
        float start;
        std::initializer_list<int> steps; // screen pixels per drag event, down is positive
        float end;
    };
    // Ten pixels make one semitone, and the leftover pixels carry into the next event of the same
    // drag. For example, 25 then 5 gives two steps with 5 kept, then 5 + 5 = 10 makes a third
    // step, so the result is -3. Values are clamped to -12 to 12.
    const Case cases[] = {
        { "exactly one step up", 0.0f, { -10 }, 1.0f },
        { "just short of a step", 0.0f, { -9 }, 0.0f },
        { "11 px down: one step, 1 px kept", 0.0f, { 11 }, -1.0f },
        { "the kept pixel counts on", 0.0f, { 11, 9 }, -2.0f },
        { "but not beyond", 0.0f, { 11, 8 }, -1.0f },
        { "25 px: two steps at once, 5 px kept", 0.0f, { 25 }, -2.0f },
        { "the kept 5 px count on", 0.0f, { 25, 5 }, -3.0f },
        { "small moves add up", 3.0f, { -3, -3, -3, -3 }, 4.0f },
        { "past the top stays at 12", 11.0f, { -50 }, 12.0f },
        { "past the bottom stays at -12", -11.0f, { 30, 30 }, -12.0f },
    };

    SyntheticMouse mouse (menu);
    auto* transpos = parameter (4, Offset::transpos);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setReal (transpos, c.start);
        recorder.clear();

        mouse.dragBy (pitchLabel (4), middle, c.steps);

        EXPECT_EQ (realValue (transpos), c.end);
        // The label shows the whole number of semitones.
        EXPECT_EQ (pitchLabel (4).getText(), juce::String ((int) c.end));
        const auto wrote = ! recorder.values (transpos).empty();
        // A drag that changes nothing writes nothing and opens no gesture, as in the 9-pixel case.
        EXPECT_EQ (wrote, c.end != c.start);
        EXPECT_EQ (total (Kind::begin), wrote ? 1 : 0) << "the whole drag is one gesture";
        EXPECT_TRUE (recorder.gesturesPairedAroundValues (transpos));
        // No drag, however short, opens the text field.
        EXPECT_EQ (pitchField (4), nullptr);
    }
}

TEST_F (CornerMenuTest, APitchCellGoneMidDragEndsItsGesture)
{
    auto* transpos = parameter (6, Offset::transpos);
    // A standalone cell, so the test can destroy it while the button is still down.
    auto cell = std::make_unique<PitchMenu> (6, transpos, &themes);
    cell->setSize (24, 24);
    auto mouse = std::make_unique<SyntheticMouse> (*cell);

    mouse->press (cell->getValueLabel(), middle);
    mouse->drag (cell->getValueLabel(), middle + juce::Point<int> (0, -25));
    // 25 pixels up from 0 is two steps, with 5 pixels kept.
    EXPECT_EQ (realValue (transpos), 2.0f);
    EXPECT_EQ (begins (transpos), 1);
    EXPECT_EQ (ends (transpos), 0) << "the button is still held";

    mouse.reset();
    cell.reset();
    // Once the mouse and the cell are both gone, the open gesture has its end.
    EXPECT_EQ (ends (transpos), 1);
    EXPECT_TRUE (recorder.gesturesPairedAroundValues (transpos));
}

TEST_F (CornerMenuTest, ASingleClickOpensTheFieldOnlyOnceTheDoubleClickTimeHasPassed)
{
    enum class Then { waitTicks, pressAfterTicks };
    struct Case
    {
        const char* name;
        bool drag;
        Then then;
        int ticks;
        bool open;
    };
    // The table shows that 16 ticks open the field and 15 do not. A second press after 8 ticks
    // still counts as a possible double click, but one after 9 ticks makes the first click single
    // and opens the field.
    const Case cases[] = {
        { "15 ticks: still waiting", false, Then::waitTicks, 15, false },
        { "16 ticks: a single click", false, Then::waitTicks, 16, true },
        { "a click left alone opens it", false, Then::waitTicks, 40, true },
        { "a drag never opens it", true, Then::waitTicks, 40, false },
        { "a press after 8 ticks: maybe a double click", false, Then::pressAfterTicks, 8, false },
        { "a press after 9 ticks: the click was single", false, Then::pressAfterTicks, 9, true },
    };

    SyntheticMouse mouse (menu);
    auto& cell = menu.getPitchCell (1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.name) + (c.drag ? " (dragged)" : ""));
        // Closes and discards any field left open by the previous case.
        pitchLabel (1).hideEditor (true);

        if (c.drag)
            mouse.dragBy (pitchLabel (1), middle, { 3 });
        else
            mouse.click (pitchLabel (1), middle);
        // A click and a drag both start the timer.
        EXPECT_TRUE (cell.isTimerRunning());

        tick (cell, c.ticks);
        if (c.then == Then::pressAfterTicks)
        {
            mouse.press (pitchLabel (1), middle);
            EXPECT_FALSE (cell.isTimerRunning());
            EXPECT_EQ (pitchField (1) != nullptr, c.open);
            mouse.release (pitchLabel (1), middle);
            // Stops the timer so the next case starts with it stopped.
            cell.stopTimer();
        }

        EXPECT_EQ (pitchField (1) != nullptr, c.open);
        // The timer runs on only in a waiting case that has not yet reached singleClickTicks
        // ticks.
        EXPECT_EQ (cell.isTimerRunning(), ! c.open && c.then == Then::waitTicks && c.ticks < PitchMenu::singleClickTicks);
        cell.stopTimer();
    }
}

TEST_F (CornerMenuTest, ADoubleClickOnAPitchCellResetsItAndOpensNothing)
{
    SyntheticMouse mouse (menu);
    auto& cell = menu.getPitchCell (3);
    auto* transpos = parameter (3, Offset::transpos);
    setReal (transpos, -5.0f);
    recorder.clear();

    mouse.doubleClick (pitchLabel (3), middle);

    EXPECT_EQ (realValue (transpos), 0.0f);
    EXPECT_EQ (pitchLabel (3).getText(), "0");
    EXPECT_FALSE (cell.isTimerRunning());
    tick (cell, 40);
    EXPECT_EQ (pitchField (3), nullptr);
    // On the -12 to 12 range, a real value of 0 is the normalised 0.5.
    EXPECT_EQ (recorder.values (transpos), std::vector<float> { 0.5f });
    EXPECT_EQ (total (Kind::begin), 1) << "the reset is one gesture, the clicks before it none";
    EXPECT_TRUE (recorder.gesturesPairedAroundValues (transpos));
}

TEST_F (CornerMenuTest, ANumberTypedIntoAPitchCellSetsTheTransposition)
{
    SyntheticMouse mouse (menu);
    auto& cell = menu.getPitchCell (0);
    mouse.click (pitchLabel (0), middle);
    // Waits out the double-click window so the single click opens the field.
    tick (cell, PitchMenu::singleClickTicks);

    auto* field = pitchField (0);
    ASSERT_NE (field, nullptr);
    // The field's font is 0.54 of the 24-pixel cell side.
    EXPECT_FLOAT_EQ (field->getFont().getHeight(), 24.0f * 0.54f);
    EXPECT_EQ (field->findColour (juce::TextEditor::textColourId), themes.getColours().getColour0());
    EXPECT_EQ (field->findColour (juce::TextEditor::highlightColourId), themes.getColours().getColour1());

    recorder.clear();
    typeAndReturn (*field, "-7");

    EXPECT_EQ (realValue (parameter (0, Offset::transpos)), -7.0f);
    EXPECT_EQ (pitchLabel (0).getText(), "-7");
    EXPECT_EQ (begins (parameter (0, Offset::transpos)), 1) << "the typed value is one gesture";
    EXPECT_TRUE (recorder.gesturesPairedAroundValues (parameter (0, Offset::transpos)));
}

TEST_F (CornerMenuTest, CaptionsAndPitchNumbersTakeTheThemesAccent)
{
    // Theme 3, so the accent differs from the one set by the fixture's theme.
    setTheme (3);
    const auto accent = themes.getColours().getColour0();
    EXPECT_EQ (pitchLabel (2).findColour (juce::Label::textColourId), accent);
    EXPECT_EQ (outlineColour (menu.getPitchCell (2)), accent);

    // A reference dynamic_cast throws std::bad_cast if the row has another type, and the test
    // fails.
    auto& row = dynamic_cast<ParentMenu<SelectMenu>&> (menu.getSelectRow());
    EXPECT_EQ (row.getCaptionColour(), accent);
}
