#include "platform/RenameReplacing.h"

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <cstdio>
#endif

bool renameReplacing (const juce::File& source, const juce::File& target)
{
   #if JUCE_WINDOWS
    // Without MOVEFILE_COPY_ALLOWED a move the volume cannot do as a rename fails instead of
    // copying; write-through returns only once the rename is on the disk.
    return MoveFileExW (source.getFullPathName().toWideCharPointer(), target.getFullPathName().toWideCharPointer(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
   #else
    return std::rename (source.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
   #endif
}
