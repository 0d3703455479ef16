#include <unordered_map>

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
        // whether or not WM_NCDESTROY came.
        Detach ();
        return FALSE;
    }
    // A system control (no AfxWndProc of its own) is subclassed now; its
    // creation messages went to its class alone.
    if (m_hWnd == NULL)
        Attach (hWnd);
    return TRUE;
}

BOOL CWnd::DestroyWindow ()
{
    if (m_hWnd == NULL)
        return FALSE;
    return ::DestroyWindow (m_hWnd);
}

BOOL CWnd::SetWindowText (LPCWSTR lpszText)
{
    return ::SetWindowTextW (m_hWnd, lpszText);
}

BOOL CWnd::SendFont (HFONT hFont, BOOL blRedraw)
{
    if (m_hWnd == NULL)
        return FALSE;
    ::SendMessageW (m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM> (hFont), MAKELPARAM (blRedraw ? TRUE : FALSE, 0));
    return TRUE;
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
    // Control notifications go back to the control's own object first.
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

    CURRENT_MSG msgPrev = t_msgCur;
    t_msgCur = {hWnd, message, wParam, lParam};
    LRESULT lResult = pWnd->WindowProc (message, wParam, lParam);
    t_msgCur = msgPrev;

    if (message == WM_NCDESTROY)
    {
        pWnd->Detach ();
        CWinApp* pApp = AfxGetApp ();
        if (pApp != NULL && pApp->m_pMainWnd == pWnd)
        {
            pApp->m_pMainWnd = NULL;
            ::PostQuitMessage (0);
        }
        pWnd->PostNcDestroy ();
    }
    return lResult;
}
