#pragma once

#include <juce_core/juce_core.h>

// Puts a preset's bytes into a new file and forces them to storage. The store writes every
// preset file through one; a test hands it one that misbehaves the way a file system can.
class PresetFileWriter
{
public:
    virtual ~PresetFileWriter() = default;

    // False when the system reported a failure. True says only that none was reported: a network
    // share or a FUSE file system may store fewer bytes than asked and still report success.
    virtual bool write (const juce::File& file, const void* data, size_t numBytes);
};
