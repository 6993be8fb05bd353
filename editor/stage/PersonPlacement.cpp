#include "editor/stage/PersonPlacement.h"

#include <cmath>
#include <limits>

#include "editor/stage/PersonComponent.h"

void PersonPlacement::Line::passThrough (float x, float y)
{
    x1 = x;
    y1 = y;
    vertical = (x == *x0);

    if (vertical)
    {
        slope = 0.0;
        intercept = (double) *y0;
    }
    else
    {
        slope = (double) ((y - *y0) / (x - *x0));
        intercept = (double) *y0 - (double) *x0 * slope;
    }
}

PersonPlacement::PersonPlacement (PersonComponent& owner)
    : person (&owner)
{
}

void PersonPlacement::updateLines()
{
    const auto& g = person->getGeometry();

    for (auto* line : { &topLine, &leftLine, &rightLine })
    {
        line->x0 = &g.vanishingX;
        line->y0 = &g.vanishingY;
    }

    const auto a = std::round (g.backSpan * pan + g.backLeftX);
    topLine.passThrough (a, backTop);
    leftLine.passThrough (a, backBottom);
    rightLine.passThrough (a + g.baseWidth, backBottom);
}

void PersonPlacement::computeBox()
{
    // A vertical corner path keeps its side at its back-line x; every other side is where its
    // path crosses the bottom.
    if (leftLine.vertical)
        left = leftLine.x1;
    else if (leftLine.slope != 0.0)
        left = (float) std::round (((double) bottom - leftLine.intercept) / leftLine.slope);

    if (rightLine.vertical)
        right = rightLine.x1;
    else if (rightLine.slope != 0.0)
        right = (float) std::round (((double) bottom - rightLine.intercept) / rightLine.slope);

    if (topLine.vertical)
    {
        // Straight below the vanishing point the top follows from similar triangles: the box
        // keeps the height it has on the back line, scaled by the distance from the vanishing
        // height.
        const auto y0 = (double) *topLine.y0;
        top = (float) std::round (y0 + ((double) backTop - y0) * ((double) bottom - y0) / ((double) backBottom - y0));
    }
    else
    {
        top = (float) std::round ((double) left * topLine.slope + topLine.intercept);
    }
}

void PersonPlacement::applyBounds()
{
    person->setBounds ((int) std::round (left),
                       (int) std::round (top),
                       (int) std::round (right - left),
                       (int) std::round (bottom - top));
}

bool PersonPlacement::limitPosition (float* proposedBottom) const
{
    const auto& g = person->getGeometry();

    // A vertical path never reaches a side margin.
    const auto heightAt = [] (const Line& line, float x)
    {
        if (line.vertical)
            return std::numeric_limits<double>::infinity();

        return std::round ((double) x * line.slope + line.intercept);
    };

    const auto yLeft = heightAt (leftLine, g.sideMargin);
    const auto yRight = heightAt (rightLine, g.rightBound);
    const auto middle = g.vanishingX - 0.5f * (float) person->getWidth();
    const auto x = (float) person->getX();

    if (x > middle && (double) *proposedBottom > yRight)
    {
        *proposedBottom = (float) yRight;
        return false;
    }

    if (x < middle && (double) *proposedBottom > yLeft)
    {
        *proposedBottom = (float) yLeft;
        return false;
    }

    return true;
}
