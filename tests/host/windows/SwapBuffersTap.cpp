/*
 * Captures a plug-in's OpenGL frames by rewriting the module's import entry for gdi32's
 * SwapBuffers so its calls reach tappedSwapBuffers. That function reads the back buffer into a
 * top-down, opaque frame and then calls the saved original. The tap keeps one patched slot and one
 * saved original in file-scope state, which uninstall() writes back. The latest frame is stored
 * and copied under one mutex, and the frame counter is atomic, so readers on another thread see
 * whole frames.
 */
#include "tests/host/windows/SwapBuffersTap.h"

#include <GL/gl.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace
{
    // BGRA read-back (EXT_bgra, core since OpenGL 1.2): the byte order of 0xAARRGGBB on x86.
    constexpr GLenum kBgra = 0x80E1;

    using SwapFunction = BOOL (WINAPI*) (HDC);

    std::mutex frameLock;
    SwapBuffersTap::Frame lastFrame;
    // Counts frames actually read, not every swap: a swap whose context check or read fails leaves
    // it unchanged.
    std::atomic<std::uint64_t> swaps { 0 };
    SwapFunction originalSwap = nullptr;
    void** patchedSlot = nullptr;

    void readBackBuffer (HDC dc)
    {
        RECT client {};
        // The read size is the client size of the window behind the DC: a 640 x 480 client reads
        // 307200 pixels.
        if (! GetClientRect (WindowFromDC (dc), &client))
            return;

        const int width = client.right - client.left;
        const int height = client.bottom - client.top;
        if (width <= 0 || height <= 0)
            return;

        // An error the plug-in left behind is not this read's.
        while (glGetError() != GL_NO_ERROR)
        {
        }

        // At 4 bytes per pixel with pack alignment 4, rows carry no padding, so width x height
        // words hold the read exactly.
        std::vector<std::uint32_t> rows ((size_t) width * (size_t) height);
        glPixelStorei (GL_PACK_ALIGNMENT, 4);
        glReadBuffer (GL_BACK);
        glReadPixels (0, 0, width, height, kBgra, GL_UNSIGNED_BYTE, rows.data());
        // A failed read keeps the previous frame and count.
        if (glGetError() != GL_NO_ERROR)
            return;

        // OpenGL's first row is the bottom one.
        SwapBuffersTap::Frame frame;
        frame.width = width;
        frame.height = height;
        frame.pixels.resize (rows.size());
        // Rows are flipped: with height 3, frame row 0 comes from OpenGL row 2 and row 2 from row
        // 0.
        for (int y = 0; y < height; ++y)
            std::memcpy (&frame.pixels[(size_t) y * (size_t) width], &rows[(size_t) (height - 1 - y) * (size_t) width],
                         (size_t) width * sizeof (std::uint32_t));

        // Alpha is forced to 0xFF whatever the back buffer held, so the frame is opaque as Frame
        // promises.
        for (auto& pixel : frame.pixels)
            pixel |= 0xff000000u;

        // Numbers start at 1: the first frame read after install has number 1 and frameCount() is
        // then 1.
        frame.number = swaps.fetch_add (1) + 1;
        const std::lock_guard<std::mutex> lock (frameLock);
        lastFrame = std::move (frame);
    }

    BOOL WINAPI tappedSwapBuffers (HDC dc)
    {
        // glReadPixels reads the current context, so only a swap of that context's own DC is read;
        // any other swap passes straight through.
        if (wglGetCurrentContext() != nullptr && wglGetCurrentDC() == dc)
            readBackBuffer (dc);

        // The original always runs, so what the plug-in displays is unchanged.
        return originalSwap (dc);
    }

    // The import address table entry through which the module calls gdi32's SwapBuffers.
    void** importSlot (HMODULE module)
    {
        auto* base = reinterpret_cast<BYTE*> (module);
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*> (base);
        // A module without the DOS signature is not a PE image and yields no slot.
        if (dos->e_magic != IMAGE_DOS_SIGNATURE)
            return nullptr;

        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*> (base + dos->e_lfanew);
        const auto& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        if (directory.VirtualAddress == 0)
            return nullptr;

        for (auto* import = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*> (base + directory.VirtualAddress); import->Name != 0; ++import)
        {
            // Module names in the import table may differ in case, hence the case-insensitive
            // match.
            if (_stricmp (reinterpret_cast<const char*> (base + import->Name), "gdi32.dll") != 0)
                continue;

            // Names come from OriginalFirstThunk when present; otherwise FirstThunk is read for
            // names as well.
            auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*> (base + (import->OriginalFirstThunk != 0 ? import->OriginalFirstThunk : import->FirstThunk));
            auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*> (base + import->FirstThunk);

            for (; names->u1.AddressOfData != 0; ++names, ++addresses)
            {
                // An import by ordinal has no name to compare, so a SwapBuffers imported that way
                // is not found.
                if (IMAGE_SNAP_BY_ORDINAL (names->u1.Ordinal))
                    continue;

                const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*> (base + names->u1.AddressOfData);
                if (std::strcmp (reinterpret_cast<const char*> (byName->Name), "SwapBuffers") == 0)
                    return reinterpret_cast<void**> (&addresses->u1.Function);
            }
        }

        return nullptr;
    }

    bool writeSlot (void** slot, void* value)
    {
        DWORD previous = 0;
        // Protection is lifted just for the write and then restored to what it was; a failed
        // change leaves the slot untouched.
        if (! VirtualProtect (slot, sizeof (void*), PAGE_READWRITE, &previous))
            return false;

        *slot = value;
        VirtualProtect (slot, sizeof (void*), previous, &previous);
        return true;
    }
}

bool SwapBuffersTap::install (HMODULE module, std::string& error)
{
    auto** slot = importSlot (module);
    if (slot == nullptr)
    {
        error = "the plug-in does not import SwapBuffers from gdi32.dll: its OpenGL frames cannot be read";
        return false;
    }

    // The resolved address is saved before the slot is overwritten, so the tap can forward each
    // swap to it.
    originalSwap = reinterpret_cast<SwapFunction> (*slot);
    if (! writeSlot (slot, reinterpret_cast<void*> (&tappedSwapBuffers)))
    {
        error = "the plug-in's import table could not be written";
        return false;
    }

    patchedSlot = slot;
    // Counter and frame are reset so that nothing from an earlier install is reported.
    swaps = 0;
    const std::lock_guard<std::mutex> lock (frameLock);
    lastFrame = {};
    return true;
}

void SwapBuffersTap::uninstall()
{
    // Once cleared, patchedSlot makes further uninstall calls, and calls without an install, write
    // nothing.
    if (patchedSlot != nullptr)
        writeSlot (patchedSlot, reinterpret_cast<void*> (originalSwap));

    patchedSlot = nullptr;
}

std::uint64_t SwapBuffersTap::frameCount()
{
    return swaps.load();
}

SwapBuffersTap::Frame SwapBuffersTap::latest()
{
    const std::lock_guard<std::mutex> lock (frameLock);
    return lastFrame;
}

SIZE SwapBuffersTap::latestSize()
{
    const std::lock_guard<std::mutex> lock (frameLock);
    // Copies two ints rather than the pixel vector, which is why it is cheap to call every round.
    return { lastFrame.width, lastFrame.height };
}
