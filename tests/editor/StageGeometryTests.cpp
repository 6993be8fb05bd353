#include <gtest/gtest.h>

#include "editor/stage/PersonPlacement.h"
#include "editor/stage/StageGeometry.h"
#include "tests/editor/StageFixture.h"

// The stage's perspective: the geometry at the three editor sizes and the boxes it gives.
TEST (StageGeometry, FollowsTheStageSizeAtEveryEditorSize)
{
    struct Case
    {
        int width, height;
        float w0, h0, backLine, depth, backLeftX;
    };

    const Case cases[] = {
        { 844, 356, 34, 65, 228, 119, 133 },
        { 1056, 445, 42, 80, 284, 150, 166 },
        // 1.9 × 55 is an exact half in single precision; it rounds away from zero.
        { 1372, 578, 55, 105, 369, 195, 216 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        const auto g = StageGeometry::forSize (c.width, c.height);
        EXPECT_EQ (g.baseWidth, c.w0);
        EXPECT_EQ (g.baseHeight, c.h0);
        EXPECT_EQ (g.backLine, c.backLine);
        EXPECT_EQ (g.depthSpan, c.depth);
        EXPECT_EQ (g.backLeftX, c.backLeftX);
        EXPECT_EQ (g.backLeftY, c.backLine);
        EXPECT_EQ (g.backRightY, c.backLine);
    }

    const auto middle = StageGeometry::forSize (1056, 445);
    EXPECT_EQ (middle.sideMargin, 11.0f);
    EXPECT_EQ (middle.rightBound, 1045.0f);
    EXPECT_EQ (middle.backRightX, 890.0f);
    EXPECT_EQ (middle.backSpan, 682.0f);
    EXPECT_EQ (middle.vanishingX, 528.0f);
    EXPECT_FLOAT_EQ (middle.vanishingY, 206.925f);
}

class StageBoxes : public StageFixture
{
protected:
    StageBoxes()
    {
        stage = makeStage();
        stage->setBounds (0, 0, 1056, 445);
    }

    // Lays the person out afresh from its parameters, as on a new layout.
    juce::Rectangle<int> boxFor (float pan, float distance, int person = 0)
    {
        place (person, pan, distance);
        stage->updatePersonPositions();
        return stage->getPerson (person).getBounds();
    }

    std::unique_ptr<StageComponent> stage;
};

TEST_F (StageBoxes, PanAndDistanceGiveTheBoxOnTheFloor)
{
    struct Case
    {
        float pan, distance;
        juce::Rectangle<int> box;
    };

    const Case cases[] = {
        { 0.0f, 0.0f, { 166, 204, 42, 80 } },
        { 1.0f, 0.0f, { 848, 204, 42, 80 } },
        { 0.5f, 0.5f, { 487, 201, 82, 158 } },
        { 0.5f, 1.0f, { 466, 198, 124, 236 } },
        // Coming forward at the sides, the margins hold the box: its bottom stops at 317 and
        // its x at the margin, while the parameter keeps its value.
        { 0.0f, 1.0f, { 11, 203, 60, 114 } },
        { 1.0f, 1.0f, { 985, 203, 60, 114 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("pan " + juce::String (c.pan) + ", distance " + juce::String (c.distance));
        EXPECT_EQ (boxFor (c.pan, c.distance), c.box);
        EXPECT_EQ (personParameter (0, ParameterIndex::distance)->getValue(), c.distance);
        EXPECT_EQ (personParameter (0, ParameterIndex::pan)->getValue(), c.pan);
    }
}

TEST_F (StageBoxes, ParameterChangesPlaceTheBoxAsAFreshLayoutDoes)
{
    const std::pair<float, float> places[] = { { 0.5f, 0.5f }, { 0.1f, 0.3f }, { 0.9f, 0.7f }, { 0.0f, 0.0f } };

    for (const auto& [pan, distance] : places)
    {
        SCOPED_TRACE ("pan " + juce::String (pan) + ", distance " + juce::String (distance));
        place (0, pan, distance);
        const auto afterCallbacks = stage->getPerson (0).getBounds();
        stage->updatePersonPositions();
        EXPECT_EQ (afterCallbacks, stage->getPerson (0).getBounds());
    }
}

TEST_F (StageBoxes, APathStraightBelowTheVanishingPointKeepsTheBoxInShape)
{
    // At these pans one corner path of the box runs exactly through x = 528, the vanishing
    // point's x, and is vertical.
    struct Case
    {
        float pan;
        juce::Rectangle<int> box;
    };

    const Case cases[] = { { 0.469f, { 445, 201, 83, 158 } }, { 0.531f, { 528, 201, 83, 158 } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pan);
        const auto box = boxFor (c.pan, 0.5f);
        EXPECT_NEAR (box.getX(), c.box.getX(), 1);
        EXPECT_NEAR (box.getY(), c.box.getY(), 1);
        EXPECT_NEAR (box.getWidth(), c.box.getWidth(), 1);
        EXPECT_NEAR (box.getHeight(), c.box.getHeight(), 1);
        EXPECT_EQ (box.getBottom(), 359);
    }

    // Sweeping across the middle, the box never jumps in size.
    auto previous = boxFor (0.46f, 0.5f);
    for (int step = 1; step <= 160; ++step)
    {
        const auto pan = 0.46f + 0.0005f * (float) step;
        SCOPED_TRACE (pan);
        const auto box = boxFor (pan, 0.5f);
        EXPECT_LE (std::abs (box.getWidth() - previous.getWidth()), 2);
        EXPECT_LE (std::abs (box.getHeight() - previous.getHeight()), 2);
        EXPECT_GE (box.getX(), previous.getX());
        previous = box;
    }
}

TEST (PersonPlacement, ABoxCentredOnTheMiddleIsNeverHeldByTheMargin)
{
    // Left edge at xV − width / 2 exactly: the limit leaves any bottom alone.
    const auto g = StageGeometry::forSize (1056, 445);
    const juce::Rectangle<int> centred ((int) (g.vanishingX - 21.0f), 204, 42, 80);
    const auto front = g.backLine + g.depthSpan;
    const auto limited = PersonPlacement::limitBottom (g, 0.5f, centred, front);
    EXPECT_EQ (limited.heldBy, PersonPlacement::Side::none);
    EXPECT_EQ (limited.bottom, front);
}
