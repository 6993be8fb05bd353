#include "editor/stage/StageGeometry.h"

#include <cmath>

StageGeometry StageGeometry::forSize (int width, int height)
{
    // Rounding is half away from zero throughout (an exact half such as 1.9 × 55 goes up).
    const auto w = (float) width;
    const auto h = (float) height;

    StageGeometry g;
    g.backLine = (float) std::round (0.6391 * (double) h);
    g.depthSpan = (float) std::round (0.976 * (double) h - (double) g.backLine);
    g.sideMargin = std::round (0.01f * w);
    g.rightBound = w - g.sideMargin;
    g.vanishingX = 0.5f * w;
    g.vanishingY = 0.465f * h;
    g.backLeftX = std::round (0.1575f * w);
    g.backLeftY = g.backLine;
    g.backRightX = std::round (w - g.backLeftX);
    g.backRightY = g.backLine;
    g.baseWidth = std::round (0.04f * w);
    g.baseHeight = std::round (1.9f * g.baseWidth);
    // The back line between the corners less one box width, so at pan 1 a box's right edge meets
    // the back-right corner: 800 - 252 - 32 = 516.
    g.backSpan = w - 2.0f * g.backLeftX - g.baseWidth;
    return g;
}
