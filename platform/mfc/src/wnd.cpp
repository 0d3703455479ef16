#include <unordered_map>

#include "caught_exception.h"
#include "fault_frame.h"
#include "mfc/mfc_app.h"
#include "mfc/mfc_windows_call.h"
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

// Held for a scope, so that no exception (an insert out of memory) leaves
// the map locked.
template <void (WINAPI* ACQUIRE) (PSRWLOCK), void (WINAPI* RELEASE) (PSRWLOCK)>
class CMapLock
{
public:
    explicit CMapLock (HANDLE_MAP& handles) : m_lock (handles.lock) { ACQUIRE (&m_lock); }
    ~CMapLock () { RELEASE (&m_lock); }

private:
    SRWLOCK& m_lock;
};
typedef CMapLock<&::AcquireSRWLockShared, &::ReleaseSRWLockShared> CMapReadLock;
typedef CMapLock<&::AcquireSRWLockExclusive, &::ReleaseSRWLockExclusive> CMapWriteLock;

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

// Makes Windows fail the message, where it has a way to.
LRESULT FailMessage (HWND hWnd, UINT message)
{
    if (message == WM_CREATE)
        return -1;
    // A paint that failed would be asked for again at once, for ever.
    if (message == WM_PAINT)
        ::ValidateRect (hWnd, NULL);
    // FALSE for WM_NCCREATE; 0 is also the neutral answer of most messages.
    return 0;
}
}

CWnd::CWnd () : m_hWnd (NULL), m_pfnSuper (NULL)
{
}

CWnd::~CWnd ()
{
    // A window that outlives its object would call into freed memory.
    DestroyWindowInCleanup ();
}

CWnd* CWnd::FromHandlePermanent (HWND hWnd)
{
    if (hWnd == NULL)
        return NULL;
    HANDLE_MAP& handles = GetHandleMap ();
    CMapReadLock lock (handles);
    auto it = handles.map.find (hWnd);
    return it != handles.map.end () ? it->second : NULL;
}

void CWnd::Attach (HWND hWnd)
{
    {
        // Can throw (out of memory); the object then stays unattached.
        HANDLE_MAP& handles = GetHandleMap ();
        CMapWriteLock lock (handles);
        handles.map[hWnd] = this;
    }
    m_hWnd = hWnd;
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
    {
        HANDLE_MAP& handles = GetHandleMap ();
        CMapWriteLock lock (handles);
        handles.map.erase (m_hWnd);
    }
    if (m_pfnSuper != NULL)
        ::SetWindowLongPtrW (m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR> (m_pfnSuper));
    m_hWnd = NULL;
}

BOOL CWnd::CreateEx (DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle,
                     int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenuOrID)
{
    if (m_hWnd != NULL)
        return FALSE;

    CAfxWindowsCall call;
    CWnd* pPrevInit = t_pWndInit;
    t_pWndInit = this;
    HWND hWnd = ::CreateWindowExW (dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight,
                                   hWndParent, hMenuOrID, ::GetModuleHandleW (NULL), NULL);
    t_pWndInit = pPrevInit;
    DWORD dwError = ::GetLastError ();

    if (hWnd != NULL && m_hWnd == NULL && !call.HasFailed ())
    {
        // A system control (no AfxWndProc of its own) is subclassed now; its
        // creation messages went to its class alone.
        try
        {
            Attach (hWnd);
        }
        catch (...)
        {
            AfxKeepCaughtException (hWnd, 0);
        }
    }
    if (hWnd != NULL && call.HasFailed ())
    {
        // A creation message failed (any of them, not only WM_CREATE, which
        // makes Windows refuse the window): nothing half-made stays, also
        // when the exception is an earlier call's to throw. The destroy is
        // clean-up: what fails in it follows from the failure.
        AfxCallWindowsInCleanup ([hWnd] { return ::DestroyWindow (hWnd); });
        hWnd = NULL;
    }
    if (hWnd == NULL)
    {
        // Refused after attaching: the handle must not stay in the map,
        // whether or not WM_NCDESTROY came. The caller sees Windows' reason.
        Detach ();
        ::SetLastError (dwError);
    }
    call.Finish ();
    return hWnd != NULL ? TRUE : FALSE;
}

BOOL CWnd::DestroyWindow ()
{
    if (m_hWnd == NULL)
        return FALSE;
    return AfxCallWindows ([this] { return ::DestroyWindow (m_hWnd); });
}

void CWnd::DestroyWindowInCleanup ()
{
    if (m_hWnd == NULL)
        return;
    AfxCallWindowsInCleanup ([this] { return ::DestroyWindow (m_hWnd); });
    // Still attached: Windows refused the destroy (the window belongs to
    // another thread). The window lives on without this object, which is
    // about to go, so nothing may lead to it any more.
    Detach ();
}

BOOL CWnd::SetWindowText (LPCWSTR lpszText)
{
    return AfxCallWindows ([&] { return ::SetWindowTextW (m_hWnd, lpszText); });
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
    return AfxCallWindows ([&] { return ::SendMessageW (m_hWnd, message, wParam, lParam); });
}

BOOL CWnd::ShowWindow (int nCmdShow)
{
    return AfxCallWindows ([&] { return ::ShowWindow (m_hWnd, nCmdShow); });
}

BOOL CWnd::UpdateWindow ()
{
    return AfxCallWindows ([this] { return ::UpdateWindow (m_hWnd); });
}

int CWnd::MessageBox (LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType)
{
    // The box's own message loop runs this thread's window procedures; it is
    // ended when one of them fails.
    return AfxCallWindows ([&] { return ::MessageBoxW (m_hWnd, lpszText, lpszCaption, nType); });
}

LRESULT CWnd::Default ()
{
    return DefWindowProc (t_msgCur.message, t_msgCur.wParam, t_msgCur.lParam);
}

LRESULT CWnd::DefWindowProc (UINT message, WPARAM wParam, LPARAM lParam)
{
    // The default handling sends messages too (a button's click to its
    // parent) and runs loops (moving the window, its system menu).
    return AfxCallWindows ([&] {
        if (m_pfnSuper != NULL)
            return ::CallWindowProcW (m_pfnSuper, m_hWnd, message, wParam, lParam);
        return ::DefWindowProcW (m_hWnd, message, wParam, lParam);
    });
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
    // The window's first message: the object is attached first.
    bool blAttach;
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
        if (call.blAttach)
            pWnd->Attach (call.hWnd);
        lResult = pWnd->WindowProc (call.message, call.wParam, call.lParam);
    }
    catch (...)
    {
        // No C++ exception may unwind through the system's frames: it waits
        // for the Windows call that led here, and the message fails.
        lResult = FailMessage (call.hWnd, call.message);
        AfxKeepCaughtException (call.hWnd, call.message);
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
            AfxKeepCaughtException (call.hWnd, call.message);
        }
    }
    return lResult;
}

LRESULT CALLBACK AfxWndProc (HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent (hWnd);
    bool blAttach = false;
    if (pWnd == NULL && t_pWndInit != NULL && (message == WM_GETMINMAXINFO || message == WM_NCCREATE))
    {
        // The first message of a window that CreateEx is making.
        pWnd = t_pWndInit;
        t_pWndInit = NULL;
        blAttach = true;
    }
    if (pWnd == NULL)
        return ::DefWindowProcW (hWnd, message, wParam, lParam);

    WND_PROC_CALL call = {pWnd, hWnd, message, wParam, lParam, blAttach};
    return AfxCallInFaultFrame (&CWnd::DispatchInFrame, &call);
}
