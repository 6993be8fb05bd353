#pragma once

#include <windows.h>

#include <functional>

// The host's own top-level Win32 window that a plug-in's editor opens into, sized by its client
// area, with the message pump a test runs while it waits and a pointer that clicks through
// SendInput as a user's mouse would.
class HostWindow
{
public:
    HostWindow (int width, int height);
    ~HostWindow();

    HWND handle() const { return window; }

    SIZE clientSize() const;
    void setClientSize (int width, int height);

    // The size of the first child window (the plug-in's), zero when there is none.
    SIZE childSize() const;

    // A left click at a point of the client area.
    void click (POINT inClient);

    // Dispatches this thread's messages for a while, or until the condition holds (false when it
    // never did); `idle` runs between rounds, for hosts that owe the editor idle calls.
    static void pump (int milliseconds);
    static bool pumpUntil (const std::function<bool()>& condition, int milliseconds, const std::function<void()>& idle = {});

    HostWindow (const HostWindow&) = delete;
    HostWindow& operator= (const HostWindow&) = delete;

private:
    HWND window = nullptr;
};
