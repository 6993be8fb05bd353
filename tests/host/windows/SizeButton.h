#pragma once

#include <windows.h>

// Where the editor's size button sits in a window of the given size, taken from the editor's own
// layout, so that a test clicks where the user would.
namespace SizeButton
{
    POINT centreFor (int width, int height);
}
