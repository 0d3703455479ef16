// Window objects: a CWnd owns the link between an HWND and the C++ object
// that handles its messages, including windows of system classes ("BUTTON")
// that it subclasses once they are created.
//
// AfxWndProc is the boundary between C++ and the system: a C++ exception that
// leaves a window object's handling is caught there, the message fails (WM_CREATE
// answers -1), and the exception is thrown again on the same thread once the
// Windows call that led into the procedure has returned: CreateEx, the other
// members below that call Windows, and the message loop (mfc_windows_call.h).
// Nested calls carry it out level by level. A structured exception that
// nothing inside handled ends the process (fault_frame.cpp).
#pragma once

#include <windows.h>

#include "mfc/mfc_windows_call.h"

class CWnd
{
public:
    CWnd ();
    virtual ~CWnd ();

    HWND m_hWnd;

    HWND GetSafeHwnd () const { return m_hWnd; }
    BOOL IsWindowAlive () const { return m_hWnd != NULL && ::IsWindow (m_hWnd); }

    // The object attached to a window, or NULL when none is.
    static CWnd* FromHandlePermanent (HWND hWnd);

    // Creates the window and attaches this object to it: a window of a class
    // whose procedure is AfxWndProc with its first message, so that WM_CREATE
    // already reaches this object; any other window (a system control) once
    // CreateWindowExW has returned, by subclassing it. When a creation
    // message failed, the window is destroyed before the exception leaves.
    BOOL CreateEx (DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle,
                   int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenuOrID);
    BOOL DestroyWindow ();
    // For destructors and final releases: never throws. Detaches the object
    // from a window that it could not destroy (one of another thread).
    void DestroyWindowInCleanup ();
    BOOL SetWindowText (LPCWSTR lpszText);
    BOOL SendFont (HFONT hFont, BOOL blRedraw);
    LRESULT SendMessage (UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL ShowWindow (int nCmdShow);
    BOOL UpdateWindow ();
    // A box owned by this window.
    int MessageBox (LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType);

    // The message being handled, passed on to the window's original procedure.
    LRESULT Default ();
    LRESULT DefWindowProc (UINT message, WPARAM wParam, LPARAM lParam);

    virtual LRESULT WindowProc (UINT message, WPARAM wParam, LPARAM lParam);
    // Answers TRUE with *pResult set when it handled the message.
    virtual BOOL OnWndMsg (UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A notification that the parent reflects back to the child's own object.
    virtual BOOL OnChildNotify (UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // TRUE: the message is consumed and not dispatched.
    virtual BOOL PreTranslateMessage (MSG* pMsg);
    // Runs after WM_NCDESTROY, when the object is no longer attached.
    virtual void PostNcDestroy ();

private:
    friend LRESULT CALLBACK AfxWndProc (HWND, UINT, WPARAM, LPARAM);
    void Attach (HWND hWnd);
    void Detach ();
    static LRESULT DispatchInFrame (void* pvCall);

    WNDPROC m_pfnSuper;

    CWnd (const CWnd&) = delete;
    CWnd& operator= (const CWnd&) = delete;
};

LRESULT CALLBACK AfxWndProc (HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
