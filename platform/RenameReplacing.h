#pragma once

#include <juce_core/juce_core.h>

// Moves a file over another in the same folder in one step: afterwards the target is the moved
// file, or, when the system refuses, both are as they were. Never deletes the target first and
// never copies, so that no failure can leave the target gone or half written; never retries.
bool renameReplacing (const juce::File& source, const juce::File& target);
