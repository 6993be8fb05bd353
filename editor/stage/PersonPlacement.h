#pragma once

#include <juce_graphics/juce_graphics.h>

#include "editor/stage/StageGeometry.h"

// Where one person's box stands on the stage, in stage pixels: its corners keep to the lines from
// the vanishing point through its back-line corners, so the box keeps its proportions and grows as
// the person comes forward. The person keeps the box these return and takes its bounds from it.
namespace PersonPlacement
{
    struct Box
    {
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;

        juce::Rectangle<int> toBounds() const;
    };

    // The box of a person at this pan whose bottom stands at this height.
    Box boxAt (const StageGeometry& geometry, float pan, float bottom);

    struct LimitedBottom
    {
        float bottom = 0.0f;
        bool held = false;
    };

    // A bottom that would take a corner path of the box (at this pan, now at these bounds) past
    // the side margin of the stage half the box stands in is held where the path meets the margin.
    LimitedBottom limitBottom (const StageGeometry& geometry, float pan, juce::Rectangle<int> bounds, float proposedBottom);
}
