#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// Reads the frames a plug-in draws through OpenGL, for a test host under Wine, where OpenGL in a
// child window never reaches the screen: the plug-in module's import of gdi32's SwapBuffers is
// pointed at a function that reads the back buffer with glReadPixels and then swaps as asked.
// Only the test host patches the module it loaded; the plug-in itself is unchanged.
namespace SwapBuffersTap
{
    // One drawn frame, top row first, 0xAARRGGBB per pixel.
    struct Frame
    {
        int width = 0;
        int height = 0;
        std::uint64_t number = 0;
        std::vector<std::uint32_t> pixels;
    };

    // Patches the module's import; false, saying why, when the module does not import SwapBuffers
    // from gdi32 (then nothing it draws can be read).
    bool install (HMODULE module, std::string& error);

    // Puts the module's import back as it was, before the module is unloaded.
    void uninstall();

    // How many frames were swapped since the tap was installed.
    std::uint64_t frameCount();

    // The last frame swapped, and only its size (cheap enough to ask for in every message round).
    Frame latest();
    SIZE latestSize();
}
