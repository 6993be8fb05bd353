/*
 * Opens a short-lived connection to the default display for most calls; the DisplayHandle closes
 * it when the call returns, and XSync makes each request take effect before then. Test windows are
 * created and destroyed on one connection that stays open for the process's life, and the atoms
 * are interned on another static one. tolerateVanishedWindows installs a process-wide Xlib error
 * handler that passes every error except BadWindow to the handler it replaced. Captures,
 * window-tree walks and existence checks ask the server afresh on each call.
 */
#include "tests/support/XServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <functional>
#include <memory>

namespace
{
    // Deleter for unique_ptr, so each early return below still closes its connection.
    struct DisplayCloser
    {
        void operator() (Display* display) const
        {
            if (display != nullptr)
                XCloseDisplay (display);
        }
    };

    using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

    // The handle is null when no display can be opened, for example with DISPLAY unset or no
    // server running, so every caller tests it before use.
    DisplayHandle openDisplay() { return DisplayHandle (XOpenDisplay (nullptr)); }

    // Windows a test creates live on this connection, which stays open for the process's life:
    // closing a connection destroys the windows it made.
    Display* windowDisplay()
    {
        // A function-local static is opened on the first call only; if that fails it stays null
        // for the rest of the process and is never retried.
        static DisplayHandle display = openDisplay();
        return display.get();
    }

    // The handler that ignoreVanishedWindows replaced; every error other than BadWindow goes to
    // it. It stays null if there was none.
    XErrorHandler handlerBefore = nullptr;

    // Swallows BadWindow; with no earlier handler to pass to, every other error is swallowed as
    // well.
    int ignoreVanishedWindows (Display* display, XErrorEvent* error)
    {
        if (error->error_code == BadWindow || handlerBefore == nullptr)
            return 0;
        return handlerBefore (display, error);
    }

    // Every request has reached the server and taken effect before the call returns.
    void flush (Display* display) { XSync (display, False); }
}

bool XServer::available()
{
    // The temporary handle is destroyed at the end of this expression, so the test connection
    // closes at once.
    return openDisplay() != nullptr;
}

void XServer::internWindowManagerAtoms()
{
    // The connection stays open for the process's life: a server started without -noreset
    // would otherwise reset, and forget the atoms, when its last client leaves.
    static DisplayHandle display = openDisplay();
    if (display == nullptr)
        return;

    // With only_if_exists False, the server creates each atom that does not exist yet.
    for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE" })
        XInternAtom (display.get(), name, False);

    flush (display.get());
}

void XServer::tolerateVanishedWindows()
{
    // XSetErrorHandler returns the handler it replaced. On a second call that is
    // ignoreVanishedWindows itself, and saving it would make the handler call itself for ever, so
    // the first saved handler is kept.
    const auto previous = XSetErrorHandler (ignoreVanishedWindows);
    if (previous != ignoreVanishedWindows)
        handlerBefore = previous;
}

XServer::Capture XServer::captureScreen (int x, int y, int width, int height)
{
    Capture capture;
    auto display = openDisplay();
    // Returns an empty Capture (width and height 0) when no display opens or the size is not
    // positive.
    if (display == nullptr || width <= 0 || height <= 0)
        return capture;

    // XGetImage returns null when the area does not lie on the screen, which gives the empty
    // capture as well.
    auto* image = XGetImage (display.get(), DefaultRootWindow (display.get()), x, y, (unsigned int) width, (unsigned int) height,
                             AllPlanes, ZPixmap);
    if (image == nullptr)
        return capture;

    capture.width = width;
    capture.height = height;
    capture.pixels.resize ((size_t) width * (size_t) height);

    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            capture.pixels[(size_t) (row * width + column)] = 0xff000000u | (std::uint32_t) (XGetPixel (image, column, row) & 0xffffffu);

    XDestroyImage (image);
    return capture;
}

void XServer::movePointer (int x, int y)
{
    if (auto display = openDisplay())
    {
        // Screen -1 means the screen the pointer is on; CurrentTime sends the event without delay.
        XTestFakeMotionEvent (display.get(), -1, x, y, CurrentTime);
        flush (display.get());
    }
}

void XServer::pressButton (int button)
{
    if (auto display = openDisplay())
    {
        XTestFakeButtonEvent (display.get(), (unsigned int) button, True, CurrentTime);
        flush (display.get());
    }
}

void XServer::releaseButton (int button)
{
    if (auto display = openDisplay())
    {
        XTestFakeButtonEvent (display.get(), (unsigned int) button, False, CurrentTime);
        flush (display.get());
    }
}

unsigned long XServer::createWindow (int x, int y, int width, int height)
{
    auto* display = windowDisplay();
    // 0 tells the caller that no window was made.
    if (display == nullptr)
        return 0;

    const auto screen = DefaultScreen (display);
    const auto window = XCreateSimpleWindow (display, RootWindow (display, screen), x, y, (unsigned int) width, (unsigned int) height,
                                             0, BlackPixel (display, screen), BlackPixel (display, screen));
    XMapWindow (display, window);
    // The sync makes sure the window exists and is mapped before its id goes to the plug-in.
    flush (display);
    return window;
}

void XServer::destroyWindow (unsigned long window)
{
    // Skips id 0, which createWindow returns on failure.
    if (auto* display = windowDisplay(); display != nullptr && window != 0)
    {
        XDestroyWindow (display, window);
        flush (display);
    }
}

bool XServer::windowExists (unsigned long window)
{
    auto display = openDisplay();
    if (display == nullptr)
        return false;

    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // For a window the server no longer knows, XQueryTree returns 0 and raises BadWindow, which
    // reaches whatever Xlib error handler the process has installed.
    const auto known = XQueryTree (display.get(), window, &root, &parent, &children, &count) != 0;
    // Xlib allocates the child list, so it must be freed with XFree even though only the return
    // value is used.
    if (children != nullptr)
        XFree (children);
    return known;
}

std::vector<XServer::WindowInfo> XServer::windowsBelow (unsigned long window)
{
    std::vector<WindowInfo> found;
    auto display = openDisplay();
    if (display == nullptr)
        return found;

    // all_event_masks is the union of the events every client has selected on the window, so any
    // one listener sets takesInput.
    constexpr long inputMasks = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask | KeyReleaseMask;

    // Held in a std::function so the lambda can call itself for each child.
    const std::function<void (Window)> visit = [&] (Window parentWindow)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display.get(), parentWindow, &root, &parent, &children, &count) == 0)
            return;

        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes {};
            if (XGetWindowAttributes (display.get(), children[i], &attributes) == 0)
                continue;

            Window* grandChildren = nullptr;
            unsigned int grandChildCount = 0;
            // Called only to count grandchildren; the result is not checked, so a failure leaves
            // the count at 0 and hasChildren false.
            XQueryTree (display.get(), children[i], &root, &parent, &grandChildren, &grandChildCount);
            if (grandChildren != nullptr)
                XFree (grandChildren);

            // Each window is recorded before its children are visited, which gives the depth-first
            // order with parents first; the starting window itself is never recorded.
            found.push_back ({ children[i], attributes.width, attributes.height, attributes.map_state == IsViewable,
                               (attributes.all_event_masks & inputMasks) != 0, grandChildCount > 0 });
            visit (children[i]);
        }

        if (children != nullptr)
            XFree (children);
    };

    visit ((Window) window);
    return found;
}
