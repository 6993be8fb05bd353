/*
 * Lists a folder's regular files through std::filesystem, building the path from the File's wide
 * text on Windows and its UTF-8 text elsewhere.
 */
#include "platform/FolderListing.h"

#include <filesystem>

std::vector<std::string> listFileNames (const juce::File& folder)
{
    namespace fs = std::filesystem;

   #if JUCE_WINDOWS
    const fs::path path (folder.getFullPathName().toWideCharPointer());
   #else
    const fs::path path (folder.getFullPathName().toStdString());
   #endif

    std::vector<std::string> names;
    std::error_code error;

    // A failure to open or advance ends the loop, keeping the names gathered so far.
    for (fs::directory_iterator it (path, error), end; ! error && it != end; it.increment (error))
    {
        std::error_code typeError;

        // An entry whose type cannot be read is skipped.
        if (! it->is_regular_file (typeError))
            continue;

       #if JUCE_WINDOWS
        // JUCE converts UTF-16 itself, an unpaired surrogate included, as it does for every path.
        names.push_back (juce::String (it->path().filename().c_str()).toStdString());
       #else
        names.push_back (it->path().filename().native());
       #endif
    }

    return names;
}
