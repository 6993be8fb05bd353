#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The X server the window tests run on (Xvfb under CTest), reached directly through Xlib and
// XTEST: plain C++ so that unit tests and host tests, built against different JUCE
// configurations, share it.
namespace XServer
{
    // True when a display can be opened.
    bool available();

    // A bare server without a window manager lacks atoms that JUCE's windows set properties
    // with (WM_PROTOCOLS and its relatives); creating them first is what a window manager
    // would have done. Call before the first window opens.
    void internWindowManagerAtoms();

    // Every window on the shared server is anyone's to close: JUCE asks about the window that
    // holds the keyboard focus, which may be another test program's and gone by the time the
    // question arrives. Xlib's default handler ends the process on the BadWindow that answers;
    // a host keeps its own handler for that. Ignores BadWindow and leaves every other error to
    // the handler that was there before. Call before JUCE starts.
    void tolerateVanishedWindows();

    // Pixels of the screen as the server shows them, ARGB, row by row.
    struct Capture
    {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> pixels;

        std::uint32_t at (int x, int y) const { return pixels[(std::size_t) (y * width + x)]; }
    };

    // The area of the root window, so every window over it is included; empty when the area
    // lies outside the screen.
    Capture captureScreen (int x, int y, int width, int height);

    // A plain top-level window, mapped, for a plug-in to open its editor in (0 on failure), and
    // destroying it again.
    unsigned long createWindow (int x, int y, int width, int height);
    void destroyWindow (unsigned long window);

    // Whether the server still knows the window, asked as JUCE asks about the focused window:
    // of a window that may be gone.
    bool windowExists (unsigned long window);

    // A window somewhere below another one, as the server sees it.
    struct WindowInfo
    {
        unsigned long id = 0;
        int width = 0;
        int height = 0;
        bool viewable = false;    // mapped, and every window above it too
        bool takesInput = false;  // some client listens to its pointer or keys
        bool hasChildren = false;
    };

    // Every window below the given one, depth first.
    std::vector<WindowInfo> windowsBelow (unsigned long window);

    // Synthesised input, as a user's pointer would give it (button 1 left, 3 right).
    void movePointer (int x, int y);
    void pressButton (int button);
    void releaseButton (int button);
}
