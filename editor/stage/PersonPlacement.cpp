#include "editor/stage/PersonPlacement.h"

#include <cmath>
#include <limits>

namespace
{
    // A line y = slope × x + intercept from the vanishing point through a point on the back line.
    // A vertical line (the back point straight below the vanishing point) is told apart by its flag.
    struct Line
    {
        Line (const StageGeometry& g, float x, float y)
            : backX (x),
              vertical (x == g.vanishingX)
        {
            if (vertical)
            {
                intercept = (double) g.vanishingY;
            }
            else
            {
                slope = (double) ((y - g.vanishingY) / (x - g.vanishingX));
                intercept = (double) g.vanishingY - (double) g.vanishingX * slope;
            }
        }

        // Where the line crosses this height. A vertical line keeps its back-line x, and so does a
        // level one, which crosses no other height (a stage with no height).
        float xAt (float y) const
        {
            if (vertical || slope == 0.0)
                return backX;

            return (float) std::round (((double) y - intercept) / slope);
        }

        // Where the line meets this x, not rounded: a box held there moves on smoothly with its
        // pan. A vertical line never meets a side margin.
        double yAt (float x) const
        {
            if (vertical)
                return std::numeric_limits<double>::infinity();

            return (double) x * slope + intercept;
        }

        double slope = 0.0;
        double intercept = 0.0;
        float backX = 0.0f;
        bool vertical = false;
    };

    // The lines through the box's bottom-left and bottom-right corners on the back line: wherever
    // the bottom is, the sides lie on them.
    struct CornerPaths
    {
        Line left, right;
    };

    CornerPaths cornerPaths (const StageGeometry& g, float pan)
    {
        // Not rounded to a whole pixel of the back line: at the front one of them spreads over
        // three, and a box sliding sideways would move in steps of three.
        const auto x = g.backSpan * pan + g.backLeftX;
        return { Line (g, x, g.backLine), Line (g, x + g.baseWidth, g.backLine) };
    }
}

juce::Rectangle<int> PersonPlacement::Box::toBounds() const
{
    return { (int) std::round (left), (int) std::round (top), (int) std::round (right - left), (int) std::round (bottom - top) };
}

PersonPlacement::Box PersonPlacement::boxAt (const StageGeometry& geometry, float pan, float bottom)
{
    const auto paths = cornerPaths (geometry, pan);

    Box box;
    box.bottom = bottom;
    box.left = paths.left.xAt (bottom);
    box.right = paths.right.xAt (bottom);

    // The top follows from similar triangles: the box keeps the height it has on the back line,
    // scaled by its bottom's distance from the vanishing height (a stage with no height has none
    // to scale by). Read off the top path at the rounded left edge instead, it would be off by
    // half a pixel times that path's slope, which grows without bound as the path turns upright
    // below the vanishing point.
    const auto y0 = (double) geometry.vanishingY;
    const auto backTop = (double) (geometry.backLine - geometry.baseHeight);
    const auto backDepth = (double) geometry.backLine - y0;
    box.top = backDepth == 0.0 ? (float) backTop : (float) std::round (y0 + (backTop - y0) * ((double) bottom - y0) / backDepth);

    return box;
}

PersonPlacement::LimitedBottom
PersonPlacement::limitBottom (const StageGeometry& geometry, float pan, juce::Rectangle<int> bounds, float proposedBottom)
{
    const auto paths = cornerPaths (geometry, pan);
    const auto yLeft = paths.left.yAt (geometry.sideMargin);
    const auto yRight = paths.right.yAt (geometry.rightBound);
    const auto middle = geometry.vanishingX - 0.5f * (float) bounds.getWidth();
    const auto x = (float) bounds.getX();

    if (x > middle && (double) proposedBottom > yRight)
        return { (float) yRight, Side::right };

    if (x < middle && (double) proposedBottom > yLeft)
        return { (float) yLeft, Side::left };

    return { proposedBottom, Side::none };
}

PersonPlacement::SideLimits PersonPlacement::sideLimitsAt (const StageGeometry& g, float bottom, int width)
{
    SideLimits limits;
    limits.left =
        std::round ((bottom - g.vanishingY) / ((g.backLeftY - g.vanishingY) / (g.backLeftX - g.vanishingX)) + g.vanishingX);
    // The stage is twice as wide as the vanishing point's x.
    limits.span = 2.0f * g.vanishingX - 2.0f * limits.left - (float) width;
    limits.right =
        std::round ((bottom - g.vanishingY) / ((g.backRightY - g.vanishingY) / (g.backRightX - g.vanishingX)) + g.vanishingX);
    return limits;
}

float PersonPlacement::roomAt (const StageGeometry& g, float bottom)
{
    return g.backSpan * (bottom - g.vanishingY) / (g.backLine - g.vanishingY);
}

PersonPlacement::Standing PersonPlacement::standingFor (const StageGeometry& g, float pan, float distance)
{
    // On the corner paths, at the bottom the Distance stands for.
    const auto distanceBottom = distance * g.depthSpan + g.backLine;
    const auto onPaths = boxAt (g, pan, distanceBottom);
    const auto width = onPaths.toBounds().getWidth();
    const auto limits = sideLimitsAt (g, distanceBottom, width);

    // At the Pan: the left edge inside the edge lines, then inside the side margins, which win.
    auto x = juce::jmax (limits.left, pan * limits.span + limits.left);
    if (x + (float) width > limits.right)
        x = limits.right - (float) width;
    if (x < g.sideMargin)
        x = g.sideMargin;
    else if (x > g.rightBound - (float) width)
        x = g.rightBound - (float) width;

    const Box atPan { x, onPaths.top, x + (float) width, onPaths.bottom };

    // At the Distance, past neither end of the floor and held back by the margin of the stage
    // half the box now stands in.
    const auto proposed = juce::jlimit (g.backLine, g.backLine + g.depthSpan, std::round (distanceBottom));
    const auto limited = limitBottom (g, pan, atPan.toBounds(), proposed);

    return { boxAt (g, pan, limited.bottom), limited.heldBy, (int) std::round (4.0f * distance) + 7 };
}
