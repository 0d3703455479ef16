#include <windows.h>

#include <exception>

#include "caught_exception.h"
#include "mfc/mfc_windows_call.h"

namespace
{
// Posted to the thread's wake window whenever an exception is kept.
const UINT kWakeMessage = WM_APP;
// The exit code of the WM_QUIT that ends a loop of Windows' own; told apart
// from a quit that the program posted.
const WPARAM kLoopEndQuitCode = 0x5A4F52;
// A loop that goes on after this many requests to end, one a timer period
// apart, does not end on WM_QUIT or EndMenu: the exception then ends the
// process. The retry is a timer: a posted message would come before the quit.
const int kMaxLoopEndRequests = 3;
const UINT_PTR kLoopEndRetryTimer = 1;
const UINT kLoopEndRetryMs = 100;

struct WINDOWS_CALLS
{
    // The first exception caught during the innermost call that throws.
    std::exception_ptr excCaught;
    // Framework calls into Windows on this thread's stack.
    int nDepth;
    // Requests to end loops since the exception was caught.
    int nLoopEndRequests;
    HWND hWakeWnd;
};
thread_local WINDOWS_CALLS t_calls = {{}, 0, 0, NULL};

[[noreturn]] void EndWithException (std::exception_ptr exc) noexcept
{
    try
    {
        std::rethrow_exception (exc);
    }
    catch (...)
    {
        // The terminate handler sees it as the current exception.
        std::terminate ();
    }
}

HWND GetWakeWindow ();

// The wake message is dispatched by whatever loop runs. The framework's own
// loop throws the exception as soon as GetMessageW or PeekMessageW returns, so
// if the message is dispatched while an exception waits, a loop of Windows'
// own runs between the procedure that caught it and the call that throws it.
void OnWake ()
{
    WINDOWS_CALLS& calls = t_calls;
    if (!calls.excCaught)
        return;
    if (++calls.nLoopEndRequests > kMaxLoopEndRequests)
    {
        std::exception_ptr exc;
        exc.swap (calls.excCaught);
        EndWithException (exc);
    }
    // Message boxes, dialogs and move or size loops end on WM_QUIT, menus on
    // EndMenu. The timer comes back should the loop go on all the same.
    // A quit of the program's own that waits already ends the loop, and must
    // keep its exit code.
    ::EndMenu ();
    MSG msg;
    if (!::PeekMessageW (&msg, NULL, WM_QUIT, WM_QUIT, PM_NOREMOVE))
        ::PostQuitMessage (static_cast<int> (kLoopEndQuitCode));
    ::SetTimer (GetWakeWindow (), kLoopEndRetryTimer, kLoopEndRetryMs, NULL);
}

LRESULT CALLBACK WakeWndProc (HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kWakeMessage || (message == WM_TIMER && wParam == kLoopEndRetryTimer))
    {
        if (message == WM_TIMER)
            ::KillTimer (hWnd, kLoopEndRetryTimer);
        OnWake ();
        return 0;
    }
    return ::DefWindowProcW (hWnd, message, wParam, lParam);
}

// A message-only window per thread, made the first time an exception is kept.
HWND GetWakeWindow ()
{
    WINDOWS_CALLS& calls = t_calls;
    if (calls.hWakeWnd != NULL && ::IsWindow (calls.hWakeWnd))
        return calls.hWakeWnd;
    static const wchar_t kClassName[] = L"AfxWakeWnd";
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &WakeWndProc;
    wc.hInstance = ::GetModuleHandleW (NULL);
    wc.lpszClassName = kClassName;
    ::RegisterClassW (&wc); // fails harmlessly once registered
    calls.hWakeWnd = ::CreateWindowExW (0, kClassName, NULL, 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
    return calls.hWakeWnd;
}

void PostWake ()
{
    HWND hWake = GetWakeWindow ();
    if (hWake == NULL || !::PostMessageW (hWake, kWakeMessage, 0, 0))
        ::PostThreadMessageW (::GetCurrentThreadId (), WM_NULL, 0, 0); // wakes the framework's loop at least
}

// The quit that ended a loop must not end the program as well.
void RemoveLoopEndQuit ()
{
    MSG msg;
    if (::PeekMessageW (&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE) && msg.wParam != kLoopEndQuitCode)
        ::PostQuitMessage (static_cast<int> (msg.wParam));
}
}

void AfxKeepCaughtException () noexcept
{
    WINDOWS_CALLS& calls = t_calls;
    if (calls.excCaught)
        return;
    if (calls.nDepth == 0)
        EndWithException (std::current_exception ());
    calls.excCaught = std::current_exception ();
    calls.nLoopEndRequests = 0;
    PostWake ();
}

CAfxWindowsCall::CAfxWindowsCall () noexcept : m_blThrows (!t_calls.excCaught), m_blInside (true)
{
    ++t_calls.nDepth;
}

CAfxWindowsCall::~CAfxWindowsCall ()
{
    Leave ();
}

bool CAfxWindowsCall::HasCaught () const noexcept
{
    return m_blThrows && t_calls.excCaught;
}

void CAfxWindowsCall::Leave () noexcept
{
    if (!m_blInside)
        return;
    m_blInside = false;
    --t_calls.nDepth;
}

void CAfxWindowsCall::Finish ()
{
    if (!HasCaught ())
    {
        Leave ();
        return;
    }
    WINDOWS_CALLS& calls = t_calls;
    // Still inside while it may dispatch: what it runs is a consequence.
    if (calls.nLoopEndRequests > 0)
        RemoveLoopEndQuit ();
    calls.nLoopEndRequests = 0;
    Leave ();
    std::exception_ptr exc;
    exc.swap (calls.excCaught);
    std::rethrow_exception (exc);
}

void CAfxWindowsCall::FinishInCleanup () noexcept
{
    try
    {
        Finish ();
    }
    catch (...)
    {
        if (std::uncaught_exceptions () == 0)
            EndWithException (std::current_exception ());
    }
}
