/*
 * Creates a visible popup top-level window for an editor to open into, and drives it as a user
 * would. The constructor and destructor pump messages so creation and destruction settle before
 * the test goes on. click() moves the real cursor and injects button events, so it acts at a
 * screen point and reaches whatever window lies there. pumpUntil() dispatches this thread's queue
 * in short rounds until a condition holds or the time is up.
 */
#include "tests/host/windows/HostWindow.h"

#include <chrono>
#include <thread>

namespace
{
    constexpr const wchar_t* kClassName = L"QuellaryTestHostWindow";
    constexpr POINT kWindowPosition { 20, 20 };
    constexpr int kPumpRoundMilliseconds = 5;

    // Default handling only: the host window adds no behaviour, and the editor's child windows get
    // their messages through DispatchMessageW.
    LRESULT CALLBACK windowProcedure (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        return DefWindowProcW (window, message, wParam, lParam);
    }

    void registerClass()
    {
        // The static makes RegisterClassW run once per process however many HostWindows are built;
        // a failed registration is not retried, and window creation with this class then fails.
        static const bool registered = []
        {
            WNDCLASSW windowClass {};
            windowClass.lpfnWndProc = windowProcedure;
            windowClass.hInstance = GetModuleHandleW (nullptr);
            windowClass.hCursor = LoadCursor (nullptr, IDC_ARROW);
            windowClass.lpszClassName = kClassName;
            return RegisterClassW (&windowClass) != 0;
        }();
        (void) registered;
    }

    void sendButton (DWORD flags)
    {
        INPUT input {};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = flags;
        // No movement flags are set, so the press or release happens at the cursor position set
        // beforehand.
        SendInput (1, &input, sizeof (INPUT));
    }
}

HostWindow::HostWindow (int width, int height)
{
    registerClass();
    // A popup window's client area is the whole window: the size given is the editor's.
    window = CreateWindowExW (0, kClassName, L"Quellary test host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                              kWindowPosition.x, kWindowPosition.y, width, height, nullptr, nullptr, GetModuleHandleW (nullptr), nullptr);
    // Made foreground so that injected clicks land on this window rather than on one in front of
    // it.
    SetForegroundWindow (window);
    // 50 ms of dispatching lets the creation, show and activation messages be handled.
    pump (50);
}

HostWindow::~HostWindow()
{
    DestroyWindow (window);
    // Pumping after destruction lets the destroy messages for the window and its children be
    // handled.
    pump (50);
}

SIZE HostWindow::clientSize() const
{
    RECT client {};
    GetClientRect (window, &client);
    return { client.right - client.left, client.bottom - client.top };
}

void HostWindow::setClientSize (int width, int height)
{
    SetWindowPos (window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// GW_CHILD gives the first child in z-order; with no child the rectangle stays zero, giving 0 x 0.
SIZE HostWindow::childSize() const
{
    RECT child {};
    if (auto* first = GetWindow (window, GW_CHILD))
        GetClientRect (first, &child);
    return { child.right - child.left, child.bottom - child.top };
}

void HostWindow::click (POINT inClient)
{
    POINT onScreen = inClient;
    // A popup has no border, so the client origin is the window origin: client (10, 10) with the
    // window at (20, 20) becomes (30, 30).
    ClientToScreen (window, &onScreen);
    SetCursorPos (onScreen.x, onScreen.y);
    // The pauses let the move, the press and the release reach the editor as separate messages.
    pump (50);
    sendButton (MOUSEEVENTF_LEFTDOWN);
    pump (50);
    sendButton (MOUSEEVENTF_LEFTUP);
    pump (50);
}

void HostWindow::pump (int milliseconds)
{
    // The condition never holds, so this always runs the whole time.
    pumpUntil ([] { return false; }, milliseconds);
}

bool HostWindow::pumpUntil (const std::function<bool()>& condition, int milliseconds, const std::function<void()>& idle)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);

    for (;;)
    {
        MSG message;
        while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage (&message);
            DispatchMessageW (&message);
        }

        // idle runs after each dispatch round and before the condition, so the condition sees the
        // latest idle call's effect.
        if (idle)
            idle();

        // The condition is checked at least once, even for zero milliseconds.
        if (condition())
            return true;

        if (std::chrono::steady_clock::now() >= end)
            return false;

        // With 5 ms sleeps, a 20 ms wait makes about five rounds.
        std::this_thread::sleep_for (std::chrono::milliseconds (kPumpRoundMilliseconds));
    }
}
