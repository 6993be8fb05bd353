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

    // The stage half whose side margin holds a box back, if one does.
    enum class Side
    {
        none,
        left,
        right
    };

    struct LimitedBottom
    {
        float bottom = 0.0f;
        Side heldBy = Side::none;
    };

    // A bottom that would take a corner path of the box (at this pan, now at these bounds) past
    // the side margin of the stage half the box stands in is held where the path meets the margin.
    LimitedBottom limitBottom (const StageGeometry& geometry, float pan, juce::Rectangle<int> bounds, float proposedBottom);

    // The x of the two edge lines of the floor at a height, and the room they leave between them
    // for the left edge of a box this wide.
    struct SideLimits
    {
        float left = 0.0f;
        float right = 0.0f;
        float span = 0.0f;
    };

    SideLimits sideLimitsAt (const StageGeometry& geometry, float bottom, int width);

    // The room between the edge lines at a height for the left edge of a box standing there: how
    // far a box moves from pan 0 to pan 1 at that depth, as the perspective scales it.
    float roomAt (const StageGeometry& geometry, float bottom);

    // Where a person with these values stands, as every layout places it: on its corner paths at
    // the Distance's own bottom, then moved to its Pan inside the edge lines and the side margins,
    // then brought to its Distance, held back where a corner path would cross a side margin. The
    // box's corners round more as the person comes forward, by its Distance, held back or not.
    struct Standing
    {
        Box box;
        Side heldBy = Side::none;
        int cornerSize = 7;
    };

    Standing standingFor (const StageGeometry& geometry, float pan, float distance);
}
