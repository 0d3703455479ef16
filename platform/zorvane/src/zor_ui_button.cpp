// Push buttons: the button base rg_AnNiuJiChuLei with its click event,
// rg_button3, and their window object, which takes the reflected BN_CLICKED.
#include "zor_ui_common.h"

namespace rg_zorvane_MFCJieMian_base
{
// ---- Buttons ---------------------------------------------------------------

ZOR_IMPLEMENT_RUNTIME_CLASS (rg_AnNiuJiChuLei, CZorWinControl, "rg_zorvane_MFCJieMian_base::rg_AnNiuJiChuLei",
                             "zpkg_w_mfc_ui_base", 880)

rg_AnNiuJiChuLei::rg_AnNiuJiChuLei ()
    : CZorWinControl (new CZWnd_Button, kControlStyle | WS_TABSTOP | BS_MULTILINE)
{
}

rg_AnNiuJiChuLei::rg_AnNiuJiChuLei (const rg_AnNiuJiChuLei& other) : rg_AnNiuJiChuLei ()
{
    CopyContent (other);
}

rg_AnNiuJiChuLei::~rg_AnNiuJiChuLei ()
{
    MarkDestroying ();
    // Unlinks this object so the window stops calling into it once it is gone.
    rg_AnNiuJiChuLei::DisconnectListener ();
}

int rg_AnNiuJiChuLei::CreateFromParam (CONTROL_CREATE_PARAM* pCreateParam)
{
    // The system BUTTON class sends BN_CLICKED to the parent as WM_COMMAND.
    return CreateWindowFromParam (pCreateParam, L"BUTTON");
}

void rg_AnNiuJiChuLei::ConnectListener ()
{
    ConnectListenerField (GetWnd (), &CZWnd_Button::m_pListener, static_cast<IButtonEventListener*> (this));
}

void rg_AnNiuJiChuLei::DisconnectListener ()
{
    // Leaves the field alone when it points at another listener.
    DisconnectListenerField (GetWnd (), &CZWnd_Button::m_pListener, static_cast<IButtonEventListener*> (this));
}

int rg_AnNiuJiChuLei::IsListenerConnected () const
{
    return IsListenerFieldConnected (GetWnd (), &CZWnd_Button::m_pListener, static_cast<const IButtonEventListener*> (this));
}

// The window is linked only while a receiver is set, so CZWnd_Button::OnChildNotify calls
// OnClicked only then; always returns 1.
int rg_AnNiuJiChuLei::SetClickReceiver (FN_EVENT_RECEIVER fnReceiver, CZorEventObjectPointer* pEventReceiver,
                                        int nTag)
{
    m_slotClick.SetEventReceiver (fnReceiver, pEventReceiver, nTag);
    if (fnReceiver != NULL)
        ConnectListener ();
    else
        DisconnectListener ();
    return 1;
}

int rg_AnNiuJiChuLei::FireClickEvent ()
{
    // Each receiver gets its target, this button as sender and its tag; OnClicked passes the
    // result on.
    return m_slotClick.Fire (
        [this] (FN_EVENT_RECEIVER fn, CZorObject* pTarget, int nTag) { return fn (pTarget, this, nTag); });
}

// The window object's BN_CLICKED arrives here (CZWnd_Button::OnChildNotify).
int rg_AnNiuJiChuLei::OnClicked ()
{
    return FireClickEvent ();
}

ZOR_IMPLEMENT_RUNTIME_CLASS (rg_button3, rg_AnNiuJiChuLei, "rg_zorvane_MFCJieMian_base::rg_button3",
                             "zpkg_w_mfc_ui_base", 960)

rg_button3::rg_button3 (const rg_button3& other) : rg_button3 ()
{
    CopyContent (other);
}

rg_button3& rg_button3::operator= (const rg_button3& other)
{
    Assign (other);
    return *this;
}

// ---- The window object -----------------------------------------------------

// The parent's window procedure hands the button's WM_COMMAND back to this
// object first (CWnd::OnWndMsg); the click goes on to OnClicked above.
BOOL CZWnd_Button::OnChildNotify (UINT message, WPARAM wParam, LPARAM, LRESULT* pResult)
{
    // Any other message or button notification returns FALSE so normal handling goes on.
    if (message != WM_COMMAND || HIWORD (wParam) != BN_CLICKED)
        return FALSE;
    if (m_pListener != NULL)
        m_pListener->OnClicked ();
    *pResult = 0;
    // TRUE with a result of 0 marks the click as handled here, whether or not a listener was
    // linked.
    return TRUE;
}
}
