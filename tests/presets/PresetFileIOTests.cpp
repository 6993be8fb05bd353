#include <gtest/gtest.h>

#include "presets/PresetFileIO.h"

TEST (PresetFileIO, APathFromAStateIsALocalAbsolutePathOrNoFile)
{
    // Decided from the text: none of these is ever handed to the file system.
    const juce::String refused[] = {
        "\\\\host\\share\\mine.sdnch",
        "//host/share/mine.sdnch",
        "\\/host/share/mine.sdnch",
        "/\\host\\share\\mine.sdnch",
        "\\\\?\\C:\\Users\\me\\mine.sdnch",
        "\\\\?\\UNC\\host\\share\\mine.sdnch",
        "//?/C:/Users/me/mine.sdnch",
        "\\\\.\\pipe\\mine",
        "//./COM1",
        "\\??\\UNC\\host\\share\\mine.sdnch",
        "mine.sdnch",
        "Presets/mine.sdnch",
        "NONE",
        "",
    };

    for (const auto& path : refused)
    {
        SCOPED_TRACE (path);
        EXPECT_FALSE (PresetFileIO::isLocalAbsolutePath (path));
        EXPECT_EQ (PresetFileIO::fileFromSavedPath (path), juce::File());
    }

    // A path on this machine, in this system's own spelling, is taken as it is.
    const auto local = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Presets").getChildFile ("mine.sdnch");
    EXPECT_TRUE (PresetFileIO::isLocalAbsolutePath (local.getFullPathName()));
    EXPECT_EQ (PresetFileIO::fileFromSavedPath (local.getFullPathName()), local);
}
