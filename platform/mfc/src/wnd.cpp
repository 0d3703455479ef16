#include <exception>
#include <unordered_map>

#include "fault_frame.h"
#include "mfc/mfc_app.h"
#include "mfc/mfc_wnd.h"

namespace
{
// HWND -> object, kept in process: a window property would cost a round trip
// to the window server on every message.
struct HANDLE_MAP
{
    SRWLOCK lock;
    std::unordered_map<HWND, CWnd*> map;
};

HANDLE_MAP& GetHandleMap ()
{
    // Never destroyed: static destructors at exit may still destroy windows.
    static HANDLE_MAP* const s_pMap = new HANDLE_MAP{SRWLOCK_INIT, {}};
    return *s_pMap;
}

// The object waiting for its window in CreateEx on this thread. A window of
// a class whose procedure is AfxWndProc takes it with its first message; no
// hook is needed, since a thread's CBT hook costs three calls to the window
// server on every window made on the thread.
thread_local CWnd* t_pWndInit = NULL;

// The message being handled on this thread, for Default().
struct CURRENT_MSG
{
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
thread_local CURRENT_MSG t_msgCur = {NULL, 0, 0, 0};

// A C++ exception caught at the window procedure, waiting for the Windows call
// that led into the procedure to return. The first one wins: one that comes
// while it waits is a consequence of the same failure.
thread_local std::exception_ptr t_excPending;

// The answer that makes Windows fail the message, where it has one.
LRESULT GetFailureResult (UINT message)
{
    if (message == WM_CREATE)
        return -1;
    // FALSE for WM_NCCREATE; 0 is also the neutral answer of most messages.
    return 0;
}
}

void AfxThrowPendingException ()
{
    if (!t_excPending)
        return;
    std::exception_ptr exc;
    exc.swap (t_excPending);
    std::rethrow_exception (exc);
}

namespace
{
// The result of a Windows call that can enter window procedures, once what
// they caught has been thrown.
template <class RESULT>
RESULT AfterWindowsCall (RESULT result)
{
    AfxThrowPendingException ();
    return result;
}
}

CWnd::CWnd () : m_hWnd (NULL), m_pfnSuper (NULL)
{
}

CWnd::~CWnd ()
{
    // A window that outlives its object would call into freed memory.
    if (m_hWnd != NULL)
        DestroyWindow ();
}

CWnd* CWnd::FromHandlePermanent (HWND hWnd)
{
    if (hWnd == NULL)
        return NULL;
    HANDLE_MAP& handles = GetHandleMap ();
    ::AcquireSRWLockShared (&handles.lock);
    auto it = handles.map.find (hWnd);
    CWnd* pWnd = it != handles.map.end () ? it->second : NULL;
    ::ReleaseSRWLockShared (&handles.lock);
    return pWnd;
}

void CWnd::Attach (HWND hWnd)
{
    m_hWnd = hWnd;
    HANDLE_MAP& handles = GetHandleMap ();
    ::AcquireSRWLockExclusive (&handles.lock);
    handles.map[hWnd] = this;
    ::ReleaseSRWLockExclusive (&handles.lock);
    // A window of an own class reaches AfxWndProc already; others are subclassed.
    m_pfnSuper = NULL;
    if (reinterpret_cast<WNDPROC> (::GetWindowLongPtrW (hWnd, GWLP_WNDPROC)) != &AfxWndProc)
        m_pfnSuper = reinterpret_cast<WNDPROC> (
            ::SetWindowLongPtrW (hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR> (&AfxWndProc)));
}

void CWnd::Detach ()
{
    if (m_hWnd == NULL)
        return;
    HANDLE_MAP& handles = GetHandleMap ();
    ::AcquireSRWLockExclusive (&handles.lock);
    handles.map.erase (m_hWnd);
    ::ReleaseSRWLockExclusive (&handles.lock);
    if (m_pfnSuper != NULL)
        ::SetWindowLongPtrW (m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR> (m_pfnSuper));
    m_hWnd = NULL;
}

BOOL CWnd::CreateEx (DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle,
                     int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenuOrID)
{
    if (m_hWnd != NULL)
        return FALSE;

    CWnd* pPrevInit = t_pWndInit;
    t_pWndInit = this;

    HWND hWnd = ::CreateWindowExW (dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight,
                                   hWndParent, hMenuOrID, ::GetModuleHandleW (NULL), NULL);

    t_pWndInit = pPrevInit;
    if (hWnd == NULL)
    {
        // Refused after attaching: the handle must not stay in the map,
        // whether or not WM_NCDESTROY came. The caller sees Windows' reason.
        DWORD dwError = ::GetLastError ();
        Detach ();
        ::SetLastError (dwError);
    }
    else if (m_hWnd == NULL)
    {
        // A system control (no AfxWndProc of its own) is subclassed now; its
        // creation messages went to its class alone.
        Attach (hWnd);
    }
    // A procedure that threw while Windows created the window made it fail.
    AfxThrowPendingException ();
    return hWnd != NULL ? TRUE : FALSE;
}

BOOL CWnd::DestroyWindow ()
{
    if (m_hWnd == NULL)
        return FALSE;
    return AfterWindowsCall (::DestroyWindow (m_hWnd));
}

BOOL CWnd::SetWindowText (LPCWSTR lpszText)
{
    return AfterWindowsCall (::SetWindowTextW (m_hWnd, lpszText));
}

BOOL CWnd::SendFont (HFONT hFont, BOOL blRedraw)
{
    if (m_hWnd == NULL)
        return FALSE;
    SendMessage (WM_SETFONT, reinterpret_cast<WPARAM> (hFont), MAKELPARAM (blRedraw ? TRUE : FALSE, 0));
    return TRUE;
}

LRESULT CWnd::SendMessage (UINT message, WPARAM wParam, LPARAM lParam)
{
    return AfterWindowsCall (::SendMessageW (m_hWnd, message, wParam, lParam));
}

BOOL CWnd::ShowWindow (int nCmdShow)
{
    return AfterWindowsCall (::ShowWindow (m_hWnd, nCmdShow));
}

BOOL CWnd::UpdateWindow ()
{
    return AfterWindowsCall (::UpdateWindow (m_hWnd));
}

int CWnd::MessageBox (LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType)
{
    // The box's own message loop runs this thread's window procedures.
    return AfterWindowsCall (::MessageBoxW (m_hWnd, lpszText, lpszCaption, nType));
}

LRESULT CWnd::Default ()
{
    return DefWindowProc (t_msgCur.message, t_msgCur.wParam, t_msgCur.lParam);
}

LRESULT CWnd::DefWindowProc (UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper != NULL)
        return ::CallWindowProcW (m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW (m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc (UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg (message, wParam, lParam, &lResult))
        lResult = DefWindowProc (message, wParam, lParam);
    return lResult;
}

BOOL CWnd::OnWndMsg (UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The road of a control's notification turns here: its WM_COMMAND goes
    // back to the control's own object first, and only what that object does
    // not handle stays with this window.
    if (message == WM_COMMAND && lParam != 0)
    {
        CWnd* pChild = FromHandlePermanent (reinterpret_cast<HWND> (lParam));
        if (pChild != NULL && pChild != this && pChild->OnChildNotify (message, wParam, lParam, pResult))
            return TRUE;
    }
    return FALSE;
}

BOOL CWnd::OnChildNotify (UINT, WPARAM, LPARAM, LRESULT*)
{
    return FALSE;
}

BOOL CWnd::PreTranslateMessage (MSG*)
{
    return FALSE;
}

void CWnd::PostNcDestroy ()
{
}

namespace
{
struct WND_PROC_CALL
{
    CWnd* pWnd;
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
}

// Runs inside AfxWndProc's fault frame.
LRESULT CWnd::DispatchInFrame (void* pvCall)
{
    const WND_PROC_CALL& call = *static_cast<const WND_PROC_CALL*> (pvCall);
    CWnd* pWnd = call.pWnd;

    CURRENT_MSG msgPrev = t_msgCur;
    t_msgCur = {call.hWnd, call.message, call.wParam, call.lParam};
    LRESULT lResult = 0;
    try
    {
        lResult = pWnd->WindowProc (call.message, call.wParam, call.lParam);
    }
    catch (...)
    {
        // No C++ exception may unwind through the system's frames: it waits
        // for the Windows call that led here, and the message fails.
        if (!t_excPending)
            t_excPending = std::current_exception ();
        lResult = GetFailureResult (call.message);
    }
    t_msgCur = msgPrev;

    if (call.message == WM_NCDESTROY)
    {
        pWnd->Detach ();
        CWinApp* pApp = AfxGetApp ();
        if (pApp != NULL && pApp->m_pMainWnd == pWnd)
        {
            pApp->m_pMainWnd = NULL;
            ::PostQuitMessage (0);
        }
        try
        {
            pWnd->PostNcDestroy ();
        }
        catch (...)
        {
            if (!t_excPending)
                t_excPending = std::current_exception ();
        }
    }
    return lResult;
}

LRESULT CALLBACK AfxWndProc (HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent (hWnd);
    if (pWnd == NULL && t_pWndInit != NULL && (message == WM_GETMINMAXINFO || message == WM_NCCREATE))
    {
        // The first message of a window that CreateEx is making.
        pWnd = t_pWndInit;
        t_pWndInit = NULL;
        pWnd->Attach (hWnd);
    }
    if (pWnd == NULL)
        return ::DefWindowProcW (hWnd, message, wParam, lParam);

    WND_PROC_CALL call = {pWnd, hWnd, message, wParam, lParam};
    return AfxCallInFaultFrame (&CWnd::DispatchInFrame, &call);
}
