/*
 * Tests StageComponent's child order, its order slots, its focus frame and its theme colours on a
 * stage built by StageFixture. Each test places persons through their Pan and Distance parameters,
 * then lays the stage out at 1056 × 445 or sets its bounds directly. Parameter changes reach the
 * stage at once, so the checks can follow each place call without pumping messages. The swap pairs
 * that the fixture records in reorders are replayed onto a menu array, and the result is compared
 * with the stage's slots.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "tests/editor/StageFixture.h"

// The stage's stacking, left-to-right order, focus frame and theme.
class StageOrder : public StageFixture
{
protected:
    // A higher child index is painted later, so that child is the one in front.
    int childIndex (int person) { return stage->getIndexOfChildComponent (&stage->getPerson (person)); }

    void layOut()
    {
        // Builds a new stage, so any stage from an earlier call is replaced.
        stage = makeStage();
        stage->setBounds (0, 0, 1056, 445);
    }

    // Each order position names the slot holding that person, and the slots run left to right.
    void expectOrderConsistent()
    {
        for (int slot = 0; slot < StageComponent::personCount; ++slot)
        {
            auto* person = stage->getPersonAtPosition (slot);
            // An ASSERT here, because a null slot would make the checks below dereference null.
            ASSERT_NE (person, nullptr) << "slot " << slot;
            EXPECT_EQ (person->orderPosition, slot);
            if (slot > 0)
            {
                // Uses LE, because persons on the same spot share an x.
                EXPECT_LE (stage->getPersonAtPosition (slot - 1)->getX(), person->getX());
            }
        }
    }

    std::unique_ptr<StageComponent> stage;
};

TEST_F (StageOrder, TheNearerOfTwoOverlappingPersonsIsPaintedInFront)
{
    spreadAtTheBack();
    layOut();

    // Whichever of the two moves last, the one at the front line stays in front.
    for (const auto frontMovesLast : { false, true })
    {
        SCOPED_TRACE (frontMovesLast ? "front one moves last" : "back one moves last");
        place (0, 0.0f, 0.0f);
        place (1, 0.0f, 0.0f);

        if (frontMovesLast)
        {
            // Same pan for both, but person 3 stands at the front line and person 2 halfway, so 3
            // has the lower bottom and must get the higher child index.
            place (2, 0.5f, 0.5f);
            place (3, 0.5f, 1.0f);
        }
        else
        {
            place (3, 0.5f, 1.0f);
            place (2, 0.5f, 0.5f);
        }

        ASSERT_TRUE (stage->getPerson (2).getBounds().intersects (stage->getPerson (3).getBounds()));
        EXPECT_GT (childIndex (3), childIndex (2));
        // The focus frame stays the topmost child after every reorder.
        EXPECT_EQ (stage->getIndexOfChildComponent (&stage->getFocusFrame()), stage->getNumChildComponents() - 1);
    }
}

TEST_F (StageOrder, OnEqualBottomsTheOneThatMovedLastGoesBehind)
{
    spreadAtTheBack();
    layOut();
    place (4, 0.5f, 0.5f);
    place (5, 0.52f, 0.5f);
    // The pans differ and the distances match, so both bottoms are equal and only the order of
    // moves decides which one is in front.
    ASSERT_EQ (stage->getPerson (4).getBottom(), stage->getPerson (5).getBottom());

    EXPECT_LT (childIndex (5), childIndex (4));
    place (4, 0.51f, 0.5f);
    EXPECT_LT (childIndex (4), childIndex (5));
    place (5, 0.53f, 0.5f);
    EXPECT_LT (childIndex (5), childIndex (4));
    EXPECT_EQ (stage->getIndexOfChildComponent (&stage->getFocusFrame()), stage->getNumChildComponents() - 1);
}

TEST_F (StageOrder, FirstLayoutSortsAPermutationAndReportsEverySwap)
{
    // Person k stands at column column[k]; the reported swaps, replayed on the columns of a
    // menu that starts in person order, must end in the stage's order.
    const std::array<int, 7> columns { 3, 6, 0, 5, 1, 4, 2 };
    for (int k = 0; k < 7; ++k)
        place (k, (float) columns[(size_t) k] / 6.0f, 0.0f);

    // The first layout sorts by column, so the slots should hold persons {2, 4, 6, 0, 5, 3, 1};
    // for example, slot 0 holds person 2 because columns[2] = 0.
    layOut();
    expectOrderConsistent();

    std::array<int, 7> menu { 0, 1, 2, 3, 4, 5, 6 };
    for (const auto& [a, b] : reorders)
        std::swap (menu[(size_t) a], menu[(size_t) b]);

    for (int slot = 0; slot < 7; ++slot)
    {
        EXPECT_EQ (stage->getPersonAtPosition (slot)->getIndex(), menu[(size_t) slot]) << "slot " << slot;
        EXPECT_EQ (columns[(size_t) menu[(size_t) slot]], slot);
    }

    // A later move across four others is reported the same way.
    reorders.clear();
    // Pan 0.75 lies between person 5's 4/6 and person 3's 5/6, so person 2 passes persons 4, 6, 0
    // and 5 and ends in slot 4, which takes four swaps.
    place (2, 0.75f, 0.0f);
    for (const auto& [a, b] : reorders)
        std::swap (menu[(size_t) a], menu[(size_t) b]);

    expectOrderConsistent();
    for (int slot = 0; slot < 7; ++slot)
        EXPECT_EQ (stage->getPersonAtPosition (slot)->getIndex(), menu[(size_t) slot]);
    EXPECT_EQ (stage->getPersonAtPosition (4)->getIndex(), 2);
    EXPECT_EQ (reorders.size(), 4u);
}

TEST_F (StageOrder, PersonsOnTheSameSpotKeepTheirSlots)
{
    for (int k = 0; k < 7; ++k)
        place (k, 0.5f, 0.0f);

    layOut();
    // Equal x gives no reason to swap, so the slots stay in person order and nothing is reported.
    EXPECT_TRUE (reorders.empty());
    for (int slot = 0; slot < 7; ++slot)
        EXPECT_EQ (stage->getPersonAtPosition (slot)->getIndex(), slot);

    stage->personMoved (&stage->getPerson (3));
    EXPECT_TRUE (reorders.empty());
}

TEST_F (StageOrder, MovesBeforeTheFirstLayoutAreSafe)
{
    stage = makeStage();

    // No person has a place yet and most order slots are empty.
    stage->personMoved (&stage->getPerson (3));
    stage->personMoved (&stage->getPerson (6));
    place (5, 0.2f, 0.4f);
    // Only the slot of a person that has moved is checked as filled; slot 0 stays empty until a
    // layout runs.
    EXPECT_EQ (stage->getPersonAtPosition (3), &stage->getPerson (3));
    EXPECT_EQ (stage->getPersonAtPosition (0), nullptr);

    spreadAtTheBack();
    stage->setBounds (0, 0, 1056, 445);
    // The first real layout fills every slot, whatever calls came before it.
    expectOrderConsistent();
}

TEST_F (StageOrder, TheFrameGlowsAroundTheFocusedPersonOnly)
{
    spreadAtTheBack();
    // Set before layOut, so the new stage reads it when it is built.
    focusId = 2;
    layOut();

    place (2, 0.5f, 0.5f);
    ASSERT_EQ (stage->getPerson (2).getBounds(), juce::Rectangle<int> (487, 201, 82, 158));
    // The frame reaches 16 px past the person on the left and top and 17 px on the right and
    // bottom: 82 + 33 = 115 wide, 158 + 33 = 191 high.
    EXPECT_EQ (stage->getFocusFrame().getBounds(), juce::Rectangle<int> (471, 185, 115, 191));

    place (5, 0.1f, 0.9f);
    // Moving a person without focus leaves the frame where it was.
    EXPECT_EQ (stage->getFocusFrame().getBounds(), juce::Rectangle<int> (471, 185, 115, 191));

    stage->setFocus (5);
    // setFocus writes the new id back through the pointer that the fixture passed in.
    EXPECT_EQ (focusId, 5);
    const auto five = stage->getPerson (5).getBounds();
    const auto frameNow = stage->getFocusFrame().getBounds();
    EXPECT_TRUE (frameNow.contains (five));
    EXPECT_NEAR (frameNow.getCentreX(), five.getCentreX(), 1);
    EXPECT_NEAR (frameNow.getCentreY(), five.getCentreY(), 1);

    // Clicks pass through the glow to the persons under it.
    bool framesOwnClicks = true, childClicks = true;
    stage->getFocusFrame().getInterceptsMouseClicks (framesOwnClicks, childClicks);
    EXPECT_FALSE (framesOwnClicks);
    EXPECT_FALSE (childClicks);
}

TEST_F (StageOrder, AFocusIdNamingNoPersonFallsBackOrMovesNoFrame)
{
    spreadAtTheBack();
    layOut();
    stage->setFocus (1);
    const auto frame = stage->getFocusFrame().getBounds();

    // A damaged state's value leaves the frame where it is when persons move...
    for (const auto damaged : { -1, 7, 1000 })
    {
        SCOPED_TRACE (damaged);
        focusId = damaged;
        place (1, 0.3f, 0.8f);
        // Person 1 ends where spreadAtTheBack put it, so the frame can be compared with the bounds
        // taken before the loop.
        place (1, 1.0f / 6.0f, 0.0f);
        EXPECT_EQ (stage->getFocusFrame().getBounds(), frame);
    }

    // ...and choosing such a person focuses the first one.
    for (const auto damaged : { -1, 7, 1000 })
    {
        SCOPED_TRACE (damaged);
        stage->setFocus (damaged);
        // An id that names no person is replaced by 0 and written back.
        EXPECT_EQ (focusId, 0);
        EXPECT_TRUE (stage->getFocusFrame().getBounds().contains (stage->getPerson (0).getBounds()));
    }
}

TEST_F (StageOrder, AThemeChangeRecoloursWithoutMovingAnything)
{
    spreadAtTheBack();
    layOut();
    std::array<juce::Rectangle<int>, 7> before;
    for (int k = 0; k < 7; ++k)
        before[(size_t) k] = stage->getPerson (k).getBounds();

    auto* theme = parameter (ParameterIndex::changeColour);
    // convertTo0to1 turns theme index 3 into the parameter's normalised value.
    setNormalised (theme, theme->convertTo0to1 (3.0f));
    ASSERT_EQ (themeManager.getThemeIndex(), 3);

    const auto& colours = themeManager.getColours();
    const auto accent = colours.getColour0();
    // Each channel takes two thirds of the accent's value by integer division (for example, 255
    // becomes 170), and the alpha is 212.
    const juce::Colour outline ((juce::uint8) (accent.getRed() * 2 / 3), (juce::uint8) (accent.getGreen() * 2 / 3),
                                (juce::uint8) (accent.getBlue() * 2 / 3), (juce::uint8) 212);

    for (int k = 0; k < 7; ++k)
    {
        SCOPED_TRACE (k);
        auto& person = stage->getPerson (k);
        EXPECT_EQ (person.getBounds(), before[(size_t) k]);
        EXPECT_EQ (person.lowFillColour, colours.getColour7());
        EXPECT_EQ (person.highFillColour, colours.getColour6());
        EXPECT_EQ (person.getOutlineColour(), outline);

        // The number and the "B" are recoloured now, not when the person is next painted.
        int labels = 0;
        for (auto* child : person.getChildren())
        {
            if (auto* label = dynamic_cast<juce::Label*> (child))
            {
                ++labels;
                EXPECT_EQ (label->findColour (juce::Label::textColourId), outline) << label->getText();
            }
        }
        // Each person has exactly two labels, the number and the "B", and both take the outline
        // colour.
        EXPECT_EQ (labels, 2);
    }

    // The frame takes the accent colour itself at alpha 128, not the darker outline colour.
    EXPECT_EQ (stage->getFocusFrame().frameColour, accent.withAlpha ((juce::uint8) 128));
}
