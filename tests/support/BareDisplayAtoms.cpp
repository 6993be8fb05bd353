// JUCE reads a few window-manager atoms once, when it first opens the display, and assumes they
// exist; on a desktop the window manager has created them. A bare Xvfb has no window manager, so
// test programs that open windows there create the atoms first, before anything in JUCE runs.
#include <initializer_list>

#include <X11/Xlib.h>

namespace
{
    struct BareDisplayAtoms
    {
        BareDisplayAtoms()
        {
            auto* display = XOpenDisplay (nullptr);
            if (display == nullptr)
                return;

            for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_STATE", "WM_CHANGE_STATE",
                                      "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL" })
                XInternAtom (display, name, False);

            XCloseDisplay (display);
        }
    };

    const BareDisplayAtoms atoms;
}
