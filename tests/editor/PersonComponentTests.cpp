#include <gtest/gtest.h>

#include <functional>

#include "tests/editor/StageFixture.h"
#include "tests/support/GestureRecorder.h"
#include "tests/support/MouseEvents.h"

using Kind = GestureRecorder::Kind;

// A person's box: dragging it, clicking it, and how it shows its parameters.
class PersonFigure : public StageFixture
{
protected:
    static constexpr int person = 3;

    PersonFigure()
    {
        spreadAtTheBack();
        place (person, 0.5f, 0.5f);
        stage = makeStage();
        stage->setBounds (0, 0, 1056, 445);
        selected.clear();
        recorder.clear();
    }

    PersonComponent& figure() { return stage->getPerson (person); }
    const juce::AudioProcessorParameter* pan() { return personParameter (person, ParameterIndex::pan); }
    const juce::AudioProcessorParameter* distance() { return personParameter (person, ParameterIndex::distance); }

    // The stage is the top-level component at (0, 0), so stage pixels are screen pixels.
    juce::Point<int> centre() { return figure().getBounds().getCentre(); }

    void expectGesturesClosedAround (const char* what)
    {
        SCOPED_TRACE (what);
        for (const auto* parameter : { pan(), distance() })
        {
            EXPECT_EQ (recorder.count (Kind::begin, parameter), 1);
            EXPECT_EQ (recorder.count (Kind::end, parameter), 1);
            EXPECT_TRUE (recorder.gesturesPairedAroundValues (parameter));
            for (const auto value : recorder.values (parameter))
            {
                EXPECT_GE (value, 0.0f);
                EXPECT_LE (value, 1.0f);
            }
        }
    }

    // Presses on the box, moves the pointer by lock (which decides the axis and moves nothing),
    // then by total in this many equal events, and lets go.
    void dragBy (juce::Point<int> lock, juce::Point<int> total, int events)
    {
        using namespace MouseEvents;
        auto position = centre();
        press (figure(), position);
        drag (figure(), position += lock);
        for (int i = 0; i < events; ++i)
            drag (figure(), position += total / events);
        release (figure(), position);
    }

    // The box the person's values give at a layout of this stage, and on a stage built anew as a
    // reopened editor builds it.
    void expectEveryLayoutDraws (juce::Rectangle<int> box)
    {
        stage->updatePersonPositions();
        EXPECT_EQ (figure().getBounds(), box) << "laid out again";

        const auto reopened = layOutAnotherStage (stage->getBounds());
        EXPECT_EQ (reopened.stage->getPerson (person).getBounds(), box) << "reopened";
    }

    std::unique_ptr<StageComponent> stage;
    GestureRecorder recorder { processor };
};

TEST_F (PersonFigure, DragsChangePanOrDistanceByAxisAndButton)
{
    struct Step
    {
        int dx, dy;
        juce::ModifierKeys buttons;
        bool moves; // the box follows the mouse on this event
    };

    struct Case
    {
        const char* name;
        juce::ModifierKeys pressed;
        std::vector<Step> steps;
        bool writesPan, writesDistance;
    };

    using namespace MouseEvents;
    const Case cases[] = {
        { "within 5 pixels nothing happens", left, { { 2, 1, left, false }, { 2, 2, left, false }, { 1, 2, left, false } }, false, false },
        { "the 6th pixel locks the axis, horizontal first", left, { { 3, 3, left, false }, { 3, 3, left, false }, { 20, 0, left, true } }, true, false },
        { "left button up and down", left, { { 0, 6, left, false }, { 0, -30, left, true }, { 0, -10, left, true } }, false, true },
        { "right button sideways changes the distance", right,
          { { 6, 0, right, false }, { 25, 0, right, true }, { -10, 0, right, true } }, false, true },
        { "right button up and down changes the pan", right,
          { { 0, -6, right, false }, { 0, -40, right, true }, { 0, 15, right, true } }, true, false },
        // Movement across the locked axis changes nothing, so nothing is sent.
        { "left button sideways, then only up and down", left,
          { { 6, 0, left, false }, { 0, 30, left, false }, { 0, -20, left, false } }, false, false },
        { "right button sideways, then only up and down", right, { { 6, 0, right, false }, { 0, 30, right, false } }, false, false },
        { "right button up and down, then only sideways", right, { { 0, 6, right, false }, { 40, 0, right, false } }, false, false },
        { "a second button takes over without a jump", left,
          { { 6, 0, left, false }, { 20, 0, left, true }, { 15, 15, both, false }, { 12, 0, both, true }, { 8, 0, right, false }, { 6, 0, right, true } },
          true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        place (person, 0.5f, 0.5f);
        recorder.clear();

        auto position = centre();
        const auto startPan = pan()->getValue();
        const auto startDistance = distance()->getValue();
        press (figure(), position, c.pressed);

        for (const auto& step : c.steps)
        {
            const auto before = figure().getBounds();
            position += juce::Point<int> (step.dx, step.dy);
            drag (figure(), position, step.buttons);
            // Placing the box again from its own corner paths may shift an edge by a pixel;
            // following the mouse moves it further.
            const auto after = figure().getBounds();
            const auto change = juce::jmax (std::abs (after.getX() - before.getX()), std::abs (after.getY() - before.getY()),
                                            std::abs (after.getWidth() - before.getWidth()), std::abs (after.getHeight() - before.getHeight()));
            EXPECT_EQ (change > 1, step.moves) << "step " << step.dx << ", " << step.dy << ": " << before.toString() << " to " << after.toString();
        }

        release (figure(), position, c.pressed);

        EXPECT_EQ (! recorder.values (pan()).empty(), c.writesPan);
        EXPECT_EQ (! recorder.values (distance()).empty(), c.writesDistance);
        EXPECT_EQ (pan()->getValue() != startPan, c.writesPan);
        EXPECT_EQ (distance()->getValue() != startDistance, c.writesDistance);
        expectGesturesClosedAround (c.name);
        EXPECT_FALSE (figure().isDragging());
    }
}

TEST_F (PersonFigure, DraggedValuesPlaceTheBoxWhereTheDragLeftIt)
{
    using namespace MouseEvents;
    auto position = centre();
    press (figure(), position);
    for (const auto dx : { 4, 4, 30, 30, 30 })
        drag (figure(), position += { dx, 0 });
    release (figure(), position);

    const auto dragged = figure().getBounds();
    stage->updatePersonPositions();
    EXPECT_EQ (figure().getBounds(), dragged);

    // Far past the ends the values stop at the ends of their ranges.
    const auto dragFar = [&] (juce::Point<int> step)
    {
        press (figure(), position = centre());
        drag (figure(), position += step / 100);
        for (int i = 0; i < 10; ++i)
            drag (figure(), position += step);
        release (figure(), position);
    };

    place (person, 0.5f, 0.0f);
    dragFar ({ 800, 0 });
    EXPECT_EQ (pan()->getValue(), 1.0f);
    EXPECT_EQ (figure().getBounds(), juce::Rectangle<int> (848, 204, 42, 80));
    dragFar ({ -800, 0 });
    EXPECT_EQ (pan()->getValue(), 0.0f);
    EXPECT_EQ (figure().getBounds(), juce::Rectangle<int> (166, 204, 42, 80));

    place (person, 0.5f, 0.5f);
    dragFar ({ 0, 700 });
    EXPECT_EQ (figure().getPlacement().bottom, stage->getGeometry().backLine + stage->getGeometry().depthSpan);
    EXPECT_EQ (distance()->getValue(), 1.0f);
    // A drag to the front line gives the corners a layout at Distance 1 gives.
    EXPECT_EQ (figure().getCornerSize(), 11);
    dragFar ({ 0, -700 });
    EXPECT_EQ (distance()->getValue(), 0.0f);
    EXPECT_EQ (figure().getCornerSize(), 7);

    for (const auto* parameter : { pan(), distance() })
        for (const auto value : recorder.values (parameter))
            EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << value;
}

// However fast the mouse moves, a drag ends where the same drag done slowly ends: on the stage
// floor, inside the side margins, with values the next layout places at the same box.
TEST_F (PersonFigure, ADragEndsTheSameHoweverManyEventsCarryIt)
{
    struct Case
    {
        const char* name;
        float pan, distance;
        juce::Point<int> lock, drag;
        int thenSideways; // a second drag, sideways by this much; 0 for none
    };

    const Case cases[] = {
        { "down past the front line, left of the middle", 0.2f, 0.5f, { 0, 6 }, { 0, 90 }, 0 },
        { "down past the front line, right of the middle", 0.8f, 0.5f, { 0, 6 }, { 0, 90 }, 0 },
        { "up past the back line", 0.2f, 0.5f, { 0, -6 }, { 0, -300 }, 0 },
        { "up past the back line, then far to the left", 0.2f, 0.5f, { 0, -6 }, { 0, -300 }, -300 },
        { "up past the back line, then far to the right", 0.8f, 0.9f, { 0, -6 }, { 0, -400 }, 300 },
        // Held by the side margin on the way down, then free again.
        { "down past the front line, left of the middle, then right", 0.2f, 0.5f, { 0, 6 }, { 0, 90 }, 60 },
        { "down past the front line, right of the middle, then left", 0.8f, 0.5f, { 0, 6 }, { 0, 90 }, -60 },
        // Where a pixel of the back line spreads over three, one pixel at a time.
        { "along the front line, to the right", 0.5f, 1.0f, { 6, 0 }, { 30, 0 }, 0 },
    };

    struct Result
    {
        juce::Rectangle<int> box;
        float pan, distance;
    };

    const auto& geometry = stage->getGeometry();
    for (const auto& c : cases)
    {
        std::vector<Result> results;

        for (const auto events : { 1, 3, 30 })
        {
            SCOPED_TRACE (juce::String (c.name) + ", in " + juce::String (events) + " events");
            place (person, c.pan, c.distance);
            dragBy (c.lock, c.drag, events);
            if (c.thenSideways != 0)
                dragBy ({ c.thenSideways > 0 ? 6 : -6, 0 }, { c.thenSideways, 0 }, events);

            const auto box = figure().getBounds();
            EXPECT_GE ((float) box.getX(), geometry.sideMargin) << box.toString();
            EXPECT_LE ((float) box.getRight(), geometry.rightBound) << box.toString();
            EXPECT_GE ((float) box.getBottom(), geometry.backLine) << box.toString();
            EXPECT_LE ((float) box.getBottom(), geometry.backLine + geometry.depthSpan) << box.toString();
            results.push_back ({ box, pan()->getValue(), distance()->getValue() });

            // The values written place the box where the drag left it.
            stage->updatePersonPositions();
            EXPECT_EQ (figure().getBounds(), box);
        }

        SCOPED_TRACE (c.name);
        for (const auto& r : results)
        {
            EXPECT_EQ (r.box, results.front().box);
            // A sideways drag that ends free adds its steps up, each over the room the box's
            // whole-pixel width leaves at that step: its pans agree far below a pixel.
            if (c.thenSideways != 0 || c.drag.x != 0)
                EXPECT_NEAR (r.pan, results.front().pan, 1.0e-5f);
            else
                EXPECT_FLOAT_EQ (r.pan, results.front().pan);
            EXPECT_FLOAT_EQ (r.distance, results.front().distance);
        }
    }

    // The drag of the first case, done slowly, is held by the margin here, and stands on it.
    place (person, 0.2f, 0.5f);
    dragBy ({ 0, 6 }, { 0, 90 }, 30);
    EXPECT_EQ (figure().getBounds(), juce::Rectangle<int> (11, 200, 96, 184));
}

// However slowly or fast the pointer moves, a sideways drag takes the Pan as far as the pointer
// goes: from a box the side margin holds back, across the stage, until the other side's margin
// holds it or the Pan reaches its end. Every value written lies further the way the pointer went.
TEST_F (PersonFigure, ASidewaysDragFollowsThePointerToItsLimitAtAnySpeed)
{
    struct Start
    {
        const char* name;
        float pan, distance;
        int direction;
    };

    const Start starts[] = {
        { "held by the left margin, to the right", 0.0f, 1.0f, 1 },
        { "held by the right margin, to the left", 1.0f, 1.0f, -1 },
        { "free, to the right", 0.3f, 0.2f, 1 },
        { "free, to the left", 0.7f, 0.2f, -1 },
    };

    // The stage at the three editor sizes; the pointer travels far enough at every one of them.
    const juce::Rectangle<int> sizes[] = { { 0, 0, 844, 356 }, { 0, 0, 1056, 445 }, { 0, 0, 1372, 578 } };
    constexpr int travel = 2800;

    for (const auto& size : sizes)
    {
        stage = makeStage();
        stage->setBounds (size);
        const auto& geometry = stage->getGeometry();

        for (const auto& start : starts)
        {
            std::vector<float> ends;

            for (const auto step : { 1, 2, 7, 100 })
            {
                SCOPED_TRACE (size.toString() + ", " + start.name + ", " + juce::String (step) + " px per event");
                place (person, start.pan, start.distance);
                recorder.clear();
                dragBy ({ 6 * start.direction, 0 }, { travel * start.direction, 0 }, travel / step);

                const auto written = recorder.values (pan());
                ASSERT_FALSE (written.empty());
                for (size_t i = 1; i < written.size(); ++i)
                    ASSERT_GT ((written[i] - written[i - 1]) * (float) start.direction, 0.0f) << "write " << i;

                // At its limit: held by the margin it was pushed towards, or at the end of the Pan.
                const auto box = figure().getBounds();
                const auto end = pan()->getValue();
                if (start.direction > 0)
                    EXPECT_TRUE (box.getRight() == (int) geometry.rightBound || end == 1.0f) << box.toString() << ", pan " << end;
                else
                    EXPECT_TRUE (box.getX() == (int) geometry.sideMargin || end == 0.0f) << box.toString() << ", pan " << end;

                ends.push_back (end);
            }

            // The slow drags end where the fast one does, within a pixel of the pointer's way at
            // the front line, where a pixel moves the Pan furthest.
            SCOPED_TRACE (size.toString() + ", " + start.name);
            const auto pixel = 1.0f / (geometry.backSpan * (geometry.depthSpan + geometry.backLine - geometry.vanishingY)
                                       / (geometry.backLine - geometry.vanishingY));
            for (const auto end : ends)
                EXPECT_NEAR (end, ends.back(), pixel);
            EXPECT_GT (std::abs (ends.back() - start.pan), 0.5f);
        }
    }
}

// A slow sideways drag moves the box with the pointer, a pixel per pixel, also at the front where
// a pixel of the back line spreads over three: free, and held by either margin as it grows there.
TEST_F (PersonFigure, ASlowSidewaysDragMovesTheBoxAPixelAtATime)
{
    struct Case
    {
        const char* name;
        float pan, distance;
        int direction;
        bool follows; // the box stays free, so it keeps up with the pointer
    };

    const Case cases[] = {
        { "along the front line, to the right", 0.4f, 1.0f, 1, true },
        { "along the front line, to the left", 0.6f, 1.0f, -1, true },
        { "half way back, to the right", 0.3f, 0.5f, 1, true },
        { "held by the left margin, away from it", 0.0f, 1.0f, 1, false },
        { "held by the right margin, away from it", 1.0f, 1.0f, -1, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        place (person, c.pan, c.distance);

        using namespace MouseEvents;
        auto position = centre();
        press (figure(), position);
        drag (figure(), position += { 6 * c.direction, 0 });
        const auto first = figure().getBounds();

        for (int i = 0; i < 60; ++i)
        {
            const auto before = figure().getBounds();
            drag (figure(), position += { c.direction, 0 });
            const auto after = figure().getBounds();

            // Each edge moves a pixel at most, and none against the pointer.
            for (const auto& [was, is] :
                 { std::pair (before.getX(), after.getX()), std::pair (before.getRight(), after.getRight()) })
            {
                EXPECT_GE ((is - was) * c.direction, 0) << before.toString() << " to " << after.toString();
                EXPECT_LE (std::abs (is - was), 1) << before.toString() << " to " << after.toString();
            }
            EXPECT_LE (std::abs (after.getY() - before.getY()), 1);
            EXPECT_LE (std::abs (after.getBottom() - before.getBottom()), 1);
        }

        release (figure(), position);
        if (c.follows)
        {
            EXPECT_NEAR ((figure().getX() - first.getX()) * c.direction, 60, 1);
        }
    }
}

// Wherever a drag leaves a box, however many events carried it, the values it wrote place the box
// there again. A box the side margin holds back from its Distance ("held") is where a sideways
// move used to measure its pan against the edge lines of another depth.
TEST_F (PersonFigure, EveryLaterLayoutDrawsTheBoxWhereADragLeftIt)
{
    struct Start
    {
        const char* name;
        float pan, distance;
    };

    const Start starts[] = { { "free", 0.2f, 0.5f }, { "free, right of the middle", 0.8f, 0.3f },
                             { "held on the left", 0.05f, 1.0f }, { "held on the right", 0.95f, 1.0f } };

    struct Drag
    {
        const char* name;
        int down, sideways;
    };

    const Drag drags[] = { { "down, then right", 90, 60 }, { "down, then left", 90, -60 }, { "up, then right", -60, 60 },
                           { "up, then left", -60, -60 }, { "far down, then far right", 300, 300 } };

    int panChanges = 0;
    for (const auto& start : starts)
    {
        for (const auto& d : drags)
        {
            for (const auto events : { 1, 3, 30 })
            {
                SCOPED_TRACE (juce::String (start.name) + ", " + d.name + ", in " + juce::String (events) + " events");
                place (person, start.pan, start.distance);
                stage->updatePersonPositions();
                const auto panBefore = pan()->getValue();

                dragBy ({ 0, d.down > 0 ? 6 : -6 }, { 0, d.down }, events);
                dragBy ({ d.sideways > 0 ? 6 : -6, 0 }, { d.sideways, 0 }, events);
                panChanges += pan()->getValue() != panBefore ? 1 : 0;

                expectEveryLayoutDraws (figure().getBounds());
            }
        }
    }

    // Most of the drags moved the box sideways; only those pushing a held box outwards did not.
    EXPECT_GT (panChanges, 40);
}

// A box that cannot go where it is pushed stays, and its values stay with it: a box the side
// margin holds back dragged forward, a box at a side limit dragged outwards, a box at the front
// or back line dragged past it. The voice must not jump back while the user pulls it forward.
TEST_F (PersonFigure, ADragAgainstALimitMovesNothingAndWritesNothing)
{
    struct Case
    {
        const char* name;
        float pan, distance;
        juce::Point<int> lock, drag;
    };

    const Case cases[] = {
        { "held at pan 0, forward", 0.0f, 1.0f, { 0, 6 }, { 0, 26 } },
        { "held at pan 0.05, forward", 0.05f, 1.0f, { 0, 6 }, { 0, 26 } },
        { "held at pan 0.1, forward", 0.1f, 1.0f, { 0, 6 }, { 0, 26 } },
        { "held at pan 0.95, forward", 0.95f, 1.0f, { 0, 6 }, { 0, 26 } },
        { "held at pan 0, outwards", 0.0f, 1.0f, { -6, 0 }, { -26, 0 } },
        { "held at pan 1, outwards", 1.0f, 1.0f, { 6, 0 }, { 26, 0 } },
        { "at the front line, forward", 0.5f, 1.0f, { 0, 6 }, { 0, 26 } },
        { "at the back-left corner, back", 0.0f, 0.0f, { 0, -6 }, { 0, -26 } },
        { "at the back-left corner, left", 0.0f, 0.0f, { -6, 0 }, { -26, 0 } },
    };

    for (const auto& c : cases)
    {
        for (const auto events : { 1, 26 })
        {
            SCOPED_TRACE (juce::String (c.name) + ", in " + juce::String (events) + " events");
            place (person, c.pan, c.distance);
            stage->updatePersonPositions();
            const auto box = figure().getBounds();
            const auto values = std::pair (pan()->getValue(), distance()->getValue());
            recorder.clear();

            dragBy (c.lock, c.drag, events);

            EXPECT_EQ (figure().getBounds(), box);
            EXPECT_TRUE (recorder.values (pan()).empty());
            EXPECT_TRUE (recorder.values (distance()).empty());
            EXPECT_EQ (std::pair (pan()->getValue(), distance()->getValue()), values);
            expectGesturesClosedAround (c.name);
            expectEveryLayoutDraws (box);
        }
    }
}

TEST_F (PersonFigure, AClickSelectsThePersonAndWritesNothing)
{
    focusId = 0;
    MouseEvents::click (figure(), centre());

    EXPECT_EQ (selected, std::vector<int> { person });
    EXPECT_TRUE (recorder.values (pan()).empty());
    EXPECT_TRUE (recorder.values (distance()).empty());
    expectGesturesClosedAround ("click");
}

TEST_F (PersonFigure, GesturesEndWhenTheFigureGoesMidDrag)
{
    using namespace MouseEvents;
    auto position = centre();
    press (figure(), position);
    drag (figure(), position += { 10, 0 });
    drag (figure(), position += { 10, 0 });
    ASSERT_EQ (recorder.count (Kind::end, pan()), 0);

    stage.reset();
    EXPECT_EQ (recorder.count (Kind::begin, pan()), 1);
    EXPECT_EQ (recorder.count (Kind::end, pan()), 1);
    EXPECT_EQ (recorder.count (Kind::begin, distance()), 1);
    EXPECT_EQ (recorder.count (Kind::end, distance()), 1);
}

TEST_F (PersonFigure, APressWithoutTheLastReleaseEndsTheOpenGestureFirst)
{
    using namespace MouseEvents;
    press (figure(), centre());
    press (figure(), centre());
    EXPECT_EQ (recorder.count (Kind::begin, pan()), 2);
    EXPECT_EQ (recorder.count (Kind::end, pan()), 1);

    release (figure(), centre());
    release (figure(), centre());
    for (const auto* parameter : { pan(), distance() })
    {
        EXPECT_EQ (recorder.count (Kind::end, parameter), 2);
        EXPECT_TRUE (recorder.gesturesPairedAroundValues (parameter));
    }
}

// The drag owns the box while it lasts; however it ends, the box then stands where the values the
// host holds put it, and the values stay as the host left them.
TEST_F (PersonFigure, AutomationDuringADragPlacesTheBoxOnceTheDragEnds)
{
    using namespace MouseEvents;

    struct Case
    {
        const char* name;
        std::function<void (juce::Point<int>)> end;
    };

    const Case cases[] = {
        { "released", [this] (juce::Point<int> at) { release (figure(), at); } },
        // A release the person never saw: the next press ends the drag first.
        { "pressed again", [this] (juce::Point<int> at) { press (figure(), at); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        place (person, 0.5f, 0.5f);
        auto position = centre();
        press (figure(), position);
        drag (figure(), position += { 8, 0 });
        drag (figure(), position += { 22, 0 });
        const auto held = figure().getBounds();

        setNormalised (personParameter (person, ParameterIndex::pan), 0.15f);
        setNormalised (personParameter (person, ParameterIndex::distance), 0.2f);
        EXPECT_EQ (figure().getBounds(), held);
        const auto automated = std::pair (pan()->getValue(), distance()->getValue());
        recorder.clear();

        c.end (position);
        EXPECT_NE (figure().getBounds(), held);
        EXPECT_TRUE (recorder.values (pan()).empty());
        EXPECT_TRUE (recorder.values (distance()).empty());
        EXPECT_EQ (std::pair (pan()->getValue(), distance()->getValue()), automated);

        const auto reopened = layOutAnotherStage (stage->getBounds());
        EXPECT_EQ (figure().getBounds(), reopened.stage->getPerson (person).getBounds());
        EXPECT_EQ (figure().getCornerSize(), reopened.stage->getPerson (person).getCornerSize());

        release (figure(), position);
    }
}

TEST_F (PersonFigure, TheLookFollowsBypassLoudnessAndDistance)
{
    auto* bypass = personParameter (person, ParameterIndex::bypass);

    // The fill's alpha in a rendering, away from the number and the outline.
    const auto fillAlpha = [this]
    {
        const auto image = figure().createComponentSnapshot (figure().getLocalBounds());
        return image.getPixelAt (image.getWidth() / 2, image.getHeight() * 3 / 4).getAlpha();
    };

    struct Case
    {
        float bypass;
        int alpha;
        bool markShown;
    };

    for (const auto& c : { Case { 1.0f, 51, true }, Case { 0.0f, 212, false } })
    {
        SCOPED_TRACE (c.bypass);
        setNormalised (bypass, c.bypass);
        EXPECT_EQ (fillAlpha(), c.alpha);
        EXPECT_EQ (figure().isBypassMarkShown(), c.markShown);
    }

    // Every channel rises with loudness by the distance between the theme's two fill colours,
    // also where the second colour is the darker one.
    auto* theme = parameter (ParameterIndex::changeColour);
    setNormalised (theme, theme->convertTo0to1 (5.0f));
    const auto low = themeManager.getColours().getColour7();
    const auto high = themeManager.getColours().getColour6();
    ASSERT_LT (high.getRed(), low.getRed());

    auto* loudness = personParameter (person, ParameterIndex::loudness);
    setNormalised (loudness, 0.0f);
    EXPECT_EQ (figure().getFillColour(), low.withAlpha ((juce::uint8) 212));
    setNormalised (loudness, 1.0f);
    const auto rise = [] (juce::uint8 a, juce::uint8 b) { return (juce::uint8) (a + std::abs ((int) b - (int) a)); };
    EXPECT_EQ (figure().getFillColour(),
               juce::Colour (rise (low.getRed(), high.getRed()), rise (low.getGreen(), high.getGreen()),
                             rise (low.getBlue(), high.getBlue()), (juce::uint8) 212));

    // Distance sets the corners: 7 at the back, 11 at the front.
    auto* distanceParameter = personParameter (person, ParameterIndex::distance);
    for (const auto& [value, corner] : { std::pair { 0.0f, 7 }, std::pair { 1.0f, 11 }, std::pair { 0.5f, 9 } })
    {
        setNormalised (distanceParameter, value);
        EXPECT_EQ (figure().getCornerSize(), corner) << value;
    }
}
