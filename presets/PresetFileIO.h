#pragma once

#include <juce_core/juce_core.h>

#include "presets/PresetFileWriter.h"

// What the preset store does with the file system: reading a preset file within bounds, writing
// one so that no reader ever sees it half written, listing a folder's presets, and turning a path
// text from a saved state into a file. Other instances of the plug-in read and write the same
// files at the same time, so every write replaces a file whole.
class PresetFileIO
{
public:
    using PresetValues = juce::Array<juce::var>;

    static constexpr const char* extension = ".sdnch";

    // A preset is 74 short numbers, under 2 KiB; anything larger is refused by its size alone.
    static constexpr juce::int64 maximumFileSize = 64 * 1024;

    // What reading a preset file found.
    struct Reading
    {
        // The file's text parsed as JSON, or a void var.
        juce::var json;
        // The file was read, but its bytes are no UTF-8 text.
        bool notUtf8 = false;
    };

    // The file's text parsed as JSON, or a void var when the file is missing, no regular file,
    // unreadable, larger than maximumFileSize, not UTF-8, or a text JSON's parser cannot safely be
    // given (nested too deeply to be a preset, a number with more digits than a value needs, a
    // minus sign without a digit after it, empty). Never reads more than the limit, and never
    // waits to open the file: a FIFO or a device in a preset's place is not opened for reading.
    static Reading read (const juce::File& file);
    static juce::var readJson (const juce::File& file);

    // The text a preset file holds: JSON's default layout, one value per line.
    static juce::String toPresetText (const PresetValues& values);

    // Writes beside the file first and then renames the result over it, so that a reader sees the
    // old bytes or the new ones and a failed write or rename leaves the file as it was and nothing
    // beside it. False when nothing was written (no folder, no permission, a folder in the file's
    // place, a full disk, a file system that cannot rename over a file). The bytes go through the
    // writer given, the system's own when none is.
    static bool writeReplacing (const juce::File& file, const juce::String& text);
    static bool writeReplacing (const juce::File& file, const juce::String& text, PresetFileWriter& writer);

    // As writeReplacing, but a file that already holds exactly these bytes is left alone.
    static bool writeIfChanged (const juce::File& file, const juce::String& text, PresetFileWriter& writer);

    // Full paths of the preset files directly inside the folder, in name order. Files whose names
    // are not UTF-8 are left out.
    static juce::StringArray listPresetFiles (const juce::File& folder);

    // A path text from a saved state as a file, or an empty File when the text is no local
    // absolute path or longer than any path. Decided from the text alone: nothing on the file
    // system is touched.
    static juce::File fileFromSavedPath (const juce::String& path);

    // True for an absolute path on this machine. Network (UNC) and device-namespace forms such
    // as \\host\share, //host/share, \\?\ and \\.\ are refused: on Windows merely checking such
    // a path makes the system contact the named host and hand it the user's credentials.
    static bool isLocalAbsolutePath (const juce::String& path);
};
