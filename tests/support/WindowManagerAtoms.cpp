// Linked into test programs that open windows. Xvfb runs without a window manager, so atoms that
// a window manager would have created (WM_PROTOCOLS and its protocols, the _NET_WM ones) may not
// exist yet; JUCE only looks them up when it opens its display and then sets a window property
// under atom 0, which the server answers with a fatal BadAtom. Creating them before JUCE starts,
// on a connection kept open for the program's life, keeps them in place for it.
#include <initializer_list>

#include <X11/Xlib.h>

namespace
{
    struct WindowManagerAtoms
    {
        WindowManagerAtoms()
        {
            display = XOpenDisplay (nullptr);
            if (display == nullptr)
                return;

            for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                      "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE",
                                      "_NET_WM_STATE_HIDDEN" })
                XInternAtom (display, name, False);

            XSync (display, False);
        }

        ~WindowManagerAtoms()
        {
            if (display != nullptr)
                XCloseDisplay (display);
        }

        Display* display = nullptr;
    };

    const WindowManagerAtoms atoms;
}
