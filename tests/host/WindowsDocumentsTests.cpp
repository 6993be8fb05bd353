#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "tests/host/Vst3Instance.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

// On Windows the plug-in keeps its preset tree under the folder the shell names as the user's
// Documents folder (under Wine: the prefix's user folder). The tree is checked here where the
// shell's newer call says that folder is, independent of how the plug-in asks for it.
namespace
{
    juce::File documentsFromTheShell()
    {
        PWSTR path = nullptr;
        juce::File folder;
        if (SUCCEEDED (SHGetKnownFolderPath (FOLDERID_Documents, 0, nullptr, &path)))
            folder = juce::File (juce::String (path));
        CoTaskMemFree (path);
        return folder;
    }

    juce::File userProfile()
    {
        WCHAR path[MAX_PATH + 1] {};
        const auto length = GetEnvironmentVariableW (L"USERPROFILE", path, MAX_PATH);
        return length > 0 && length <= MAX_PATH ? juce::File (juce::String (path)) : juce::File();
    }
}

TEST (WindowsDocuments, ALoadedPluginBuildsItsPresetTreeInTheUsersDocumentsFolder)
{
    const auto documents = documentsFromTheShell();
    ASSERT_NE (documents, juce::File());
    EXPECT_TRUE (documents.isAChildOf (userProfile())) << documents.getFullPathName();

    const auto instance = Vst3Instance::create();
    ASSERT_NE (instance, nullptr);

    const auto root = documents.getChildFile ("SaldenoStudio_Quellary");
    ASSERT_TRUE (root.isDirectory()) << root.getFullPathName();

    for (int slot = 1; slot <= 5; ++slot)
        EXPECT_TRUE (root.getChildFile ("Favorites_" + juce::String (slot) + ".sdnch").existsAsFile()) << slot;

    const auto categories = root.findChildFiles (juce::File::findDirectories, false);
    EXPECT_EQ (categories.size(), 3);
    for (const auto& category : categories)
        EXPECT_EQ (category.getNumberOfChildFiles (juce::File::findFiles, "*.sdnch"), 23) << category.getFileName();
}
