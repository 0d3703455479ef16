// Inside the window layer only: what its control families share.
#pragma once

#include "zorvane/zor_ui.h"

namespace rg_zorvane_MFCJieMian_base
{
// The program's icon group: the container class's icon and the forms' icons.
const int kAppIconId = 100;
// The style that every control starts with.
const DWORD kControlStyle = WS_VISIBLE | WS_CLIPSIBLINGS;

// A control's listener link: the field of its MFC window object that names
// the interface to which that window reports.
template <class WND, class LISTENER>
void ConnectListenerField (CZWnd* pWnd, LISTENER* WND::*pmListener, LISTENER* pListener)
{
    WND* p = dynamic_cast<WND*> (pWnd);
    if (p != NULL)
        p->*pmListener = pListener;
}

// Only when the window reports to this very listener.
template <class WND, class LISTENER>
void DisconnectListenerField (CZWnd* pWnd, LISTENER* WND::*pmListener, const LISTENER* pListener)
{
    WND* p = dynamic_cast<WND*> (pWnd);
    if (p != NULL && p->*pmListener == pListener)
        p->*pmListener = NULL;
}

template <class WND, class LISTENER>
int IsListenerFieldConnected (CZWnd* pWnd, LISTENER* WND::*pmListener, const LISTENER* pListener)
{
    WND* p = dynamic_cast<WND*> (pWnd);
    return p != NULL && p->*pmListener == pListener ? 1 : 0;
}
}
