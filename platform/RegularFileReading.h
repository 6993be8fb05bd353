#pragma once

#include <juce_core/juce_core.h>

// Reads a file only when it is a regular file, without ever waiting to open it: a FIFO, a device
// or a socket where a file is expected is refused before a byte is read (opening a FIFO for
// reading otherwise waits for a writer, for good). Reads at most maximumBytes; false, with the
// bytes empty, when the file is missing, no regular file, unreadable, or larger than that.
bool readRegularFile (const juce::File& file, size_t maximumBytes, juce::MemoryBlock& bytes);
