#include <gtest/gtest.h>

#include "tests/editor/StageFixture.h"
#include "tests/support/GestureRecorder.h"
#include "tests/support/PeerMouse.h"

using Kind = GestureRecorder::Kind;

// Persons in a real window, with mouse events delivered the way the windowing system delivers
// them: JUCE finds the component under the pointer and tells its listeners.
TEST_F (StageFixture, AClickOnAPersonsNumberReachesThePerson)
{
    spreadAtTheBack();
    auto stage = makeStage();
    stage->setBounds (0, 0, 1056, 445);
    stage->addToDesktop (0);
    stage->setVisible (true);

    GestureRecorder recorder (processor);
    auto& person = stage->getPerson (3);
    auto* label = person.getChildComponent (0);
    ASSERT_NE (label, nullptr);

    PeerMouse mouse (*stage);
    mouse.click (stage->getLocalPoint (label, label->getLocalBounds().getCentre()));

    EXPECT_EQ (selected, std::vector<int> { 3 });
    for (const auto* parameter : { personParameter (3, ParameterIndex::pan), personParameter (3, ParameterIndex::distance) })
    {
        EXPECT_EQ (recorder.count (Kind::begin, parameter), 1);
        EXPECT_EQ (recorder.count (Kind::end, parameter), 1);
        EXPECT_TRUE (recorder.values (parameter).empty());
    }

    stage->removeFromDesktop();
}
