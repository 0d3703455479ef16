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
// A loop that goes on after this many requests to end, the first when the
// wake is dispatched and the others a timer period apart, does not end on
// WM_QUIT or EndMenu: the exception then ends the process at the next timer.
// The retry is a timer: a posted message would come before the quit.
const int kMaxLoopEndRequests = 3;
const UINT_PTR kLoopEndRetryTimer = 1;
const UINT kLoopEndRetryMs = 100;

struct WINDOWS_CALLS
{
    // The first exception caught during the innermost call that throws, the
    // window whose procedure caught it and the depth of calls at that time.
    std::exception_ptr excCaught;
    HWND hCaughtWnd;
    int nCaughtDepth;
    // Framework calls into Windows on this thread's stack.
    int nDepth;
    // Messages failed on this thread so far, kept or not: a call tells its
    // own failures by it.
    unsigned int uFailedMessages;
    // A wake message waits in the queue.
    bool blWakePosted;
    // Requests to end loops for the waiting exception, 0 before the first.
    int nLoopEndRequests;
    // A quit of the program's own that waited when a loop was asked to end,
    // and its exit code.
    bool blOwnQuitWaited;
    WPARAM wOwnQuitCode;
    HWND hWakeWnd;
};
thread_local WINDOWS_CALLS t_calls = {{}, NULL, 0, 0, 0, false, 0, false, 0, NULL};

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

void RequestLoopEnd ()
{
    // Message boxes, dialogs and move or size loops end on WM_QUIT, menus on
    // EndMenu. The timer comes back should the loop go on all the same.
    // A quit of the program's own that waits already ends the loop, and must
    // keep its exit code.
    WINDOWS_CALLS& calls = t_calls;
    ++calls.nLoopEndRequests;
    ::EndMenu ();
    MSG msg;
    if (!::PeekMessageW (&msg, NULL, WM_QUIT, WM_QUIT, PM_NOREMOVE))
        ::PostQuitMessage (static_cast<int> (kLoopEndQuitCode));
    else if (msg.wParam != kLoopEndQuitCode)
    {
        calls.blOwnQuitWaited = true;
        calls.wOwnQuitCode = msg.wParam;
    }
    ::SetTimer (GetWakeWindow (), kLoopEndRetryTimer, kLoopEndRetryMs, NULL);
}

// The wake message is dispatched by whatever loop runs. The framework's own
// loop throws the exception as soon as GetMessageW or PeekMessageW returns, so
// if the message is dispatched while an exception waits, a loop of Windows'
// own runs between the procedure that caught it and the call that throws it.
// Only the first wake asks the loop to end; the timer repeats the request.
void OnWake ()
{
    WINDOWS_CALLS& calls = t_calls;
    calls.blWakePosted = false;
    if (calls.excCaught && calls.nLoopEndRequests == 0)
        RequestLoopEnd ();
}

void OnLoopEndRetry ()
{
    WINDOWS_CALLS& calls = t_calls;
    if (!calls.excCaught)
        return;
    if (calls.nLoopEndRequests >= kMaxLoopEndRequests)
    {
        std::exception_ptr exc;
        exc.swap (calls.excCaught);
        EndWithException (exc);
    }
    RequestLoopEnd ();
}

LRESULT CALLBACK WakeWndProc (HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kWakeMessage)
    {
        OnWake ();
        return 0;
    }
    if (message == WM_TIMER && wParam == kLoopEndRetryTimer)
    {
        ::KillTimer (hWnd, kLoopEndRetryTimer);
        OnLoopEndRetry ();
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
    // A new window has no wake in its queue.
    calls.blWakePosted = false;
    calls.hWakeWnd = ::CreateWindowExW (0, kClassName, NULL, 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
    return calls.hWakeWnd;
}

// One wake per kept exception: a procedure that keeps it again after a
// nested call threw it needs none of its own.
void PostWake ()
{
    HWND hWake = GetWakeWindow ();
    if (t_calls.blWakePosted)
        return;
    if (hWake != NULL && ::PostMessageW (hWake, kWakeMessage, 0, 0))
        t_calls.blWakePosted = true;
    else
        ::PostThreadMessageW (::GetCurrentThreadId (), WM_NULL, 0, 0); // wakes the framework's loop at least
}

// The quit that ended a loop must not end the program as well; one of the
// program's own must, also when the loop took it to end on and kept it (as
// Wine's move and size loops do).
void RestoreQuitAfterLoopEnd ()
{
    WINDOWS_CALLS& calls = t_calls;
    MSG msg;
    if (::PeekMessageW (&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE) && msg.wParam != kLoopEndQuitCode)
        ::PostQuitMessage (static_cast<int> (msg.wParam));
    else if (calls.blOwnQuitWaited)
        ::PostQuitMessage (static_cast<int> (calls.wOwnQuitCode));
    calls.blOwnQuitWaited = false;
}

// Whether an exception caught while another waits follows from the first
// failure: it was caught in clean-up that a call made after the first one
// (a call that throws nothing of its own), or in the destruction that Windows
// runs after a failed message, or in the first one's window or a window
// related to it. Anything else is a failure of its own.
bool IsConsequence (HWND hWnd, UINT message)
{
    const WINDOWS_CALLS& calls = t_calls;
    if (calls.nDepth > calls.nCaughtDepth || message == WM_DESTROY || message == WM_NCDESTROY)
        return true;
    HWND hFirst = calls.hCaughtWnd;
    return hWnd == hFirst || (hFirst != NULL && (::IsChild (hFirst, hWnd) || ::IsChild (hWnd, hFirst)));
}
}

void AfxKeepCaughtException (HWND hWnd, UINT message) noexcept
{
    WINDOWS_CALLS& calls = t_calls;
    ++calls.uFailedMessages;
    if (calls.excCaught)
    {
        // Only one exception can come out of the call; one that does not
        // follow from it cannot be carried and must not vanish.
        if (!IsConsequence (hWnd, message))
            EndWithException (std::current_exception ());
        return;
    }
    if (calls.nDepth == 0)
        EndWithException (std::current_exception ());
    calls.excCaught = std::current_exception ();
    calls.hCaughtWnd = hWnd;
    calls.nCaughtDepth = calls.nDepth;
    calls.nLoopEndRequests = 0;
    PostWake ();
}

CAfxWindowsCall::CAfxWindowsCall () noexcept
    : m_blThrows (!t_calls.excCaught), m_blInside (true), m_uFailedAtStart (t_calls.uFailedMessages)
{
    ++t_calls.nDepth;
}

CAfxWindowsCall::~CAfxWindowsCall ()
{
    Leave ();
}

bool CAfxWindowsCall::HasFailed () const noexcept
{
    return t_calls.uFailedMessages != m_uFailedAtStart;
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
    WINDOWS_CALLS& calls = t_calls;
    if (!m_blThrows || !calls.excCaught)
    {
        Leave ();
        return;
    }
    // Still inside while it may dispatch: what it runs is a consequence.
    if (calls.nLoopEndRequests > 0)
    {
        if (calls.hWakeWnd != NULL)
            ::KillTimer (calls.hWakeWnd, kLoopEndRetryTimer);
        RestoreQuitAfterLoopEnd ();
    }
    calls.nLoopEndRequests = 0;
    Leave ();
    std::exception_ptr exc;
    exc.swap (calls.excCaught);
    calls.hCaughtWnd = NULL;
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
