#include "platform/RegularFileReading.h"

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
    constexpr size_t chunkBytes = 4096;

    // Reads to the end of what was opened, one byte past the limit at most: another instance may
    // have replaced the file since its size was read. readChunk fills the buffer it is given and
    // returns how many bytes it read, 0 at the end, or -1 on a failure.
    template <typename ReadChunk>
    bool readToEnd (ReadChunk&& readChunk, size_t maximumBytes, juce::MemoryBlock& bytes)
    {
        char buffer[chunkBytes];

        for (;;)
        {
            const auto numRead = readChunk (buffer, sizeof (buffer));

            if (numRead < 0)
                return false;

            if (numRead == 0)
                return true;

            bytes.append (buffer, (size_t) numRead);

            if (bytes.getSize() > maximumBytes)
                return false;
        }
    }

   #if JUCE_WINDOWS
    // A handle opened on a regular file on a disk; directories do not open without
    // FILE_FLAG_BACKUP_SEMANTICS, and consoles, pipes and devices report another type.
    bool isRegularFile (HANDLE handle)
    {
        BY_HANDLE_FILE_INFORMATION information {};
        constexpr DWORD notAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;

        return GetFileType (handle) == FILE_TYPE_DISK
               && GetFileInformationByHandle (handle, &information)
               && (information.dwFileAttributes & notAFile) == 0;
    }

    bool readOpenedFile (HANDLE handle, size_t maximumBytes, juce::MemoryBlock& bytes)
    {
        LARGE_INTEGER size {};

        if (! isRegularFile (handle) || ! GetFileSizeEx (handle, &size) || (unsigned long long) size.QuadPart > maximumBytes)
            return false;

        return readToEnd ([handle] (char* buffer, size_t capacity) -> long long
        {
            DWORD numRead = 0;
            return ReadFile (handle, buffer, (DWORD) capacity, &numRead, nullptr) ? (long long) numRead : -1;
        }, maximumBytes, bytes);
    }
   #else
    bool isRegularFile (const struct stat& status)
    {
        return S_ISREG (status.st_mode);
    }

    bool readOpenedFile (int descriptor, size_t maximumBytes, juce::MemoryBlock& bytes)
    {
        struct stat status {};

        // What was opened may not be what the name led to a moment before.
        if (fstat (descriptor, &status) != 0 || ! isRegularFile (status) || (unsigned long long) status.st_size > maximumBytes)
            return false;

        // A regular file reads the same either way, but a network or FUSE file system may take
        // the flag as leave to answer "try again" instead of reading.
        const auto flags = fcntl (descriptor, F_GETFL);
        if (flags == -1 || fcntl (descriptor, F_SETFL, flags & ~O_NONBLOCK) == -1)
            return false;

        return readToEnd ([descriptor] (char* buffer, size_t capacity) -> long long
        {
            for (;;)
            {
                const auto numRead = read (descriptor, buffer, capacity);
                if (numRead >= 0 || errno != EINTR)
                    return (long long) numRead;
            }
        }, maximumBytes, bytes);
    }
   #endif
}

bool readRegularFile (const juce::File& file, size_t maximumBytes, juce::MemoryBlock& bytes)
{
    bytes.reset();
    auto complete = false;

   #if JUCE_WINDOWS
    // Sharing deletion lets another instance rename its new version over the file while this
    // one reads the old.
    const auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return false;

    complete = readOpenedFile (handle, maximumBytes, bytes);
    CloseHandle (handle);
   #else
    const auto path = file.getFullPathName().toRawUTF8();
    struct stat status {};

    // Only what the name leads to now is opened, and only when it is a regular file: opening a
    // device can have effects of its own. Opening never waits, should a FIFO take the file's
    // place in between.
    if (stat (path, &status) != 0 || ! isRegularFile (status))
        return false;

    const auto descriptor = open (path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (descriptor == -1)
        return false;

    complete = readOpenedFile (descriptor, maximumBytes, bytes);
    close (descriptor);
   #endif

    if (! complete)
        bytes.reset();

    return complete;
}
