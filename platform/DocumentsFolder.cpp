/*
 * Finds the Documents folder, from the Windows shell's personal-folder lookup or from JUCE's
 * userDocumentsDirectory elsewhere.
 */
#include "platform/DocumentsFolder.h"

#if JUCE_WINDOWS
 #include <windows.h>
 #include <shlobj.h>
#endif

juce::File getUserDocumentsFolder()
{
   #if JUCE_WINDOWS
    WCHAR path[MAX_PATH + 256] {};

    if (SHGetSpecialFolderPathW (nullptr, path, CSIDL_PERSONAL, FALSE))
        return juce::File (juce::String (path));

    // A failed shell lookup yields an empty File.
    return {};
   #else
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
   #endif
}
