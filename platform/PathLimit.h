#pragma once

#include <juce_core/juce_core.h>

// True when the text is longer than any path the system accepts: PATH_MAX bytes with its
// terminating zero on Linux, 32,767 UTF-16 units (the wide API's limit) on Windows. Counted
// without any path handling, so that it is safe on text of any length.
bool isLongerThanAnyPath (const juce::String& text);
