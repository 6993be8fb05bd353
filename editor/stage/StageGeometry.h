#pragma once

// The perspective of the stage floor for one stage size: the floor runs between the edge lines from
// the vanishing point through the back corners, from the back line down to the front line, and a
// person's box is w0 × h0 on the back line. The stage computes it on every layout for its persons.
struct StageGeometry
{
    float backLine = 0.0f;          // yB
    float depthSpan = 0.0f;         // D: the front line is yB + D
    float backSpan = 0.0f;          // s0: the room for a box's left edge along the back line
    float sideMargin = 0.0f;        // m
    float rightBound = 0.0f;        // r
    float vanishingX = 0.0f;        // xV
    float vanishingY = 0.0f;        // yV
    float backLeftX = 0.0f;         // xL
    float backLeftY = 0.0f;         // yB
    float backRightX = 0.0f;        // xR
    float backRightY = 0.0f;        // yB
    float baseWidth = 0.0f;         // w0
    float baseHeight = 0.0f;        // h0

    static StageGeometry forSize (int width, int height);
};
