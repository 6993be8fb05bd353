#pragma once

#include <juce_core/juce_core.h>

// The longest path Windows' wide API takes, in UTF-16 units: the longest on any system the
// plug-in runs on (Linux takes PATH_MAX, 4,096 bytes with the terminating zero).
constexpr size_t longestWindowsPathUnits = 32767;

// True when the text is longer than any path the system accepts: PATH_MAX bytes with its
// terminating zero on Linux, 32,767 UTF-16 units (the wide API's limit) on Windows. Counted
// without any path handling, so that it is safe on text of any length.
bool isLongerThanAnyPath (const juce::String& text);
