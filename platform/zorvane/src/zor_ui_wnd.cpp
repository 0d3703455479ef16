/*
 * Window objects turn messages into listener calls. A button reports its BN_CLICKED notifications
 * to its listener, and a container finishes the default WM_CREATE handling before telling its
 * listener. A form window sends the same report to its form listener instead when one is
 * connected.
 */
#include "zorvane/zor_ui_wnd.h"

namespace rg_zorvane_MFCJieMian_base
{
BOOL CZWnd_Button::OnChildNotify (UINT message, WPARAM wParam, LPARAM, LRESULT* pResult)
{
    // Other notifications return FALSE so they take the usual path. A click sets the result to 0
    // even when no listener is connected.
    if (message != WM_COMMAND || HIWORD (wParam) != BN_CLICKED)
        return FALSE;
    if (m_pListener != NULL)
        m_pListener->OnClicked ();
    *pResult = 0;
    return TRUE;
}

BOOL CZWnd_Container::OnWndMsg (UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_CREATE)
    {
        // -1 from the default handling means creation failed. It is passed back so Windows
        // abandons the window, and the listener is never told.
        if (Default () == -1)
        {
            *pResult = -1;
            return TRUE;
        }
        // Whatever the listener did, the creation goes on.
        NotifyWndCreate ();
        *pResult = 0;
        return TRUE;
    }
    return CZWnd::OnWndMsg (message, wParam, lParam, pResult);
}

void CZWnd_Container::NotifyWndCreate ()
{
    if (m_pListener != NULL)
        m_pListener->OnWndCreate ();
}

void CZWnd_WinForm::NotifyWndCreate ()
{
    if (m_pFormListener != NULL)
        m_pFormListener->OnWndCreate ();
    else
        CZWnd_Container::NotifyWndCreate ();
}

BOOL CZWnd_WinForm::PreTranslateMessage (MSG* pMsg)
{
    return m_pFormListener != NULL && m_pFormListener->OnWndPreTranslateMessage (pMsg) == 0;
}
}
