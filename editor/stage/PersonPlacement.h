#pragma once

#include <juce_graphics/juce_graphics.h>

#include "editor/stage/StageGeometry.h"

// Where one person's box stands on the stage. Three lines run from the vanishing point through
// the box's corners on the back line (top-left, bottom-left, bottom-right); wherever the box's
// bottom is, its sides lie on the two lower lines and its top on the upper one, so the box keeps
// its proportions and grows as the person comes forward. Coordinates are stage pixels; the person
// keeps the box these return and takes its bounds from it.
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
