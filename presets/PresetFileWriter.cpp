#include "presets/PresetFileWriter.h"

#include "platform/RenameReplacing.h"

bool PresetFileWriter::write (const juce::File& file, const void* data, size_t numBytes)
{
    constexpr int bufferSize = 16384;
    juce::FileOutputStream stream (file, bufferSize);

    if (! stream.openedOk() || ! stream.write (data, numBytes))
        return false;

    // Flushing also forces the bytes to storage, so that the file they replace is never swapped
    // for one the system has not written yet.
    stream.flush();
    return stream.getStatus().wasOk();
}

bool PresetFileWriter::replace (const juce::File& written, const juce::File& target)
{
    return renameReplacing (written, target);
}
