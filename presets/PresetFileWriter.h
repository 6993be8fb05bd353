#pragma once

#include <juce_core/juce_core.h>

// Puts a preset's bytes into a new file, forces them to storage, and moves that file over the
// preset it replaces. The store writes every preset file through one; a test hands it one that
// misbehaves the way a file system can.
class PresetFileWriter
{
public:
    virtual ~PresetFileWriter() = default;

    // False when the system reported a failure. True says only that none was reported: a network
    // share or a FUSE file system may store fewer bytes than asked and still report success.
    virtual bool write (const juce::File& file, const void* data, size_t numBytes);

    // Renames the written file over the target in one step. False when the system refused (some
    // network shares and FUSE file systems cannot rename over a file); both files are then as
    // they were.
    virtual bool replace (const juce::File& written, const juce::File& target);
};
