// Controls: the window body and CZorWinControl, the base of every control.
#include <wchar.h>

#include "zorvane/zor_stream.h"
#include "zor_ui_common.h"

namespace rg_zorvane_MFCJieMian_base
{
namespace
{
// 9 points of the face of DEFAULT_GUI_FONT at the screen's resolution.
HFONT CreateDefaultControlFont ()
{
    // lf starts zeroed, and the check demands that GetObjectW fill the whole LOGFONTW. Otherwise
    // no font is made and NULL goes back to FillCreateParam, which then passes no font to the
    // window.
    LOGFONTW lf = {};
    HGDIOBJ hStock = ::GetStockObject (DEFAULT_GUI_FONT);
    if (!ZorAssert (hStock != NULL && ::GetObjectW (hStock, sizeof (lf), &lf) == sizeof (lf),
                    "GetObject (GetStockObject (DEFAULT_GUI_FONT), sizeof (LOGFONT), &lf) == sizeof (LOGFONT)",
                    "zpkg_w_mfc_ui_base", 151))
        return NULL;
    HDC hdc = ::GetDC (NULL);
    // Without a screen DC, the size is computed for 96 dots per inch.
    int nDpi = hdc != NULL ? ::GetDeviceCaps (hdc, LOGPIXELSY) : 96;
    if (hdc != NULL)
        ::ReleaseDC (NULL, hdc);
    // A negative height asks for the character height rather than the cell height. At 96 DPI, 9 *
    // 96 / 72 = 12 gives -12; at 120 DPI, 1080 / 72 = 15 gives -15.
    lf.lfHeight = -(9 * nDpi / 72);
    // The font belongs to the body that stores it, and OnFinalRelease deletes it.
    return ::CreateFontIndirectW (&lf);
}
}

// ---- Window bodies ---------------------------------------------------------

CMfcWndObject::CMfcWndObject (CZWnd* pWnd, DWORD dwStyle)
    : m_pWnd (pWnd), m_dwStyle (dwStyle), m_dwExStyle (0), m_hFont (NULL)
{
}

CMfcWndObject::~CMfcWndObject ()
{
}

// Teardown runs in a fixed order: first the window, then the CZWnd object, then the font, and last
// the cached text. The font goes after the window because the window draws with it until it is
// gone.
void CMfcWndObject::OnFinalRelease ()
{
    // A window that outlives its body (Windows refuses to destroy a window
    // from another thread than its own) still draws with the font.
    bool blWindowLives = false;
    if (m_pWnd != NULL)
    {
        HWND hWnd = m_pWnd->m_hWnd;
        // Run from destructors and releases, which must not throw.
        if (hWnd != NULL && ::IsWindow (hWnd))
        {
            // IsWindow is tested again afterwards because the window can survive this call.
            m_pWnd->DestroyWindowInCleanup ();
            blWindowLives = ::IsWindow (hWnd) != FALSE;
        }
        // The CZWnd object is deleted whether or not its window survived.
        delete m_pWnd;
        m_pWnd = NULL;
    }
    // Only now: the window used it until it was destroyed.
    if (m_hFont != NULL && !blWindowLives)
        ::DeleteObject (m_hFont);
    // The handle is cleared in both cases, so a second release deletes nothing.
    m_hFont = NULL;
    m_strText.Empty ();
}

// ---- CZorWinControl --------------------------------------------------------

ZOR_IMPLEMENT_RUNTIME_CLASS (CZorWinControl, CZorRefObject, "rg_zorvane_MFCJieMian_base::CZorWinControl",
                             "zpkg_w_mfc_ui_base", 120)

CZorWinControl::CZorWinControl () : CZorWinControl (new CZWnd, kControlStyle)
{
}

// The body holds the CZWnd passed in; the default constructor hands it a new CZWnd and
// kControlStyle.
CZorWinControl::CZorWinControl (CZWnd* pWnd, DWORD dwStyle) : CZorRefObject (new CMfcWndObject (pWnd, dwStyle))
{
}

// This delegates to the default constructor, so a body and window object exist before CopyContent
// runs.
CZorWinControl::CZorWinControl (const CZorWinControl& other) : CZorWinControl ()
{
    CopyContent (other);
}

CZorWinControl::~CZorWinControl ()
{
    MarkDestroying ();
}

CMfcWndObject* CZorWinControl::GetWndObject () const
{
    // The result is NULL when there is no body or the body is another kind of ref object; GetWnd
    // and GetSafeHwnd then return NULL too.
    return dynamic_cast<CMfcWndObject*> (m_pRefObject);
}

CZWnd* CZorWinControl::GetWnd () const
{
    CMfcWndObject* pBody = GetWndObject ();
    return pBody != NULL ? pBody->m_pWnd : NULL;
}

HWND CZorWinControl::GetSafeHwnd () const
{
    CZWnd* pWnd = GetWnd ();
    return pWnd != NULL ? pWnd->m_hWnd : NULL;
}

int CZorWinControl::CreateFromParam (CONTROL_CREATE_PARAM* pCreateParam)
{
    // A bare control has no window class of its own.
    return CreateWindowFromParam (pCreateParam, NULL);
}

// The steps run in order: store the group number, fill, adjust, create, then AfterCreate. It
// returns 1 only when Windows made the window, and 0 on every other path.
int CZorWinControl::CreateWindowFromParam (CONTROL_CREATE_PARAM* pCreateParam, const wchar_t* szClassName)
{
    if (!ZOR_ASSERT (pCreateParam != NULL, "zpkg_w_mfc_ui_base", 330))
        return 0;
    CZWnd* pWnd = GetWnd ();
    if (!ZOR_ASSERT (pWnd != NULL, "zpkg_w_mfc_ui_base", 331))
        return 0;
    // The group number is stored before the checks below, so it is set even when no window is
    // made.
    pWnd->m_nGroupNumber = pCreateParam->nGroupNumber;
    // A second call on a created control returns 0 and leaves the window alone. So does any call
    // without a class name, such as the bare control's CreateFromParam.
    if (pWnd->m_hWnd != NULL || szClassName == NULL)
        return 0;

    // Fill must run before Adjust: a form's AdjustCreateParam reads the style and extended style
    // that Fill writes, to compute the outer size.
    FillCreateParam (pCreateParam);
    AdjustCreateParam (pCreateParam);

    HWND hWndParent = pCreateParam->m_pParentWnd != NULL ? pCreateParam->m_pParentWnd->m_hWnd : NULL;
    // The control ID always goes to Windows as the child ID (0 for a top-level
    // window); only a window without a parent takes a menu instead. A control
    // ID without a parent window makes Windows refuse the window.
    HMENU hMenuOrID = reinterpret_cast<HMENU> (static_cast<INT_PTR> (pCreateParam->m_nCtrlID));
    if (hWndParent == NULL && pCreateParam->m_pZorMenu != NULL)
        hMenuOrID = pCreateParam->m_pZorMenu->m_hMenu;

    // If CreateEx fails, AfterCreate is skipped; the font made by FillCreateParam stays with the
    // body.
    if (!pWnd->CreateEx (pCreateParam->m_dwExStyle, szClassName, pCreateParam->m_szText, pCreateParam->m_dwStyle,
                         pCreateParam->m_nX, pCreateParam->m_nY, pCreateParam->m_nWidth, pCreateParam->m_nHeight,
                         hWndParent, hMenuOrID))
        return 0;

    AfterCreate (pCreateParam);
    return 1;
}

void CZorWinControl::FillCreateParam (CONTROL_CREATE_PARAM* pCreateParam)
{
    CMfcWndObject* pBody = GetWndObject ();
    pCreateParam->m_szText = pBody->m_strText.GetText ();
    pCreateParam->m_dwStyle = pBody->m_dwStyle;
    pCreateParam->m_dwExStyle = pBody->m_dwExStyle;
    // With a parent and no WS_POPUP, WS_CHILD is added. A popup, or a window without a parent, has
    // WS_CHILD removed even if the body's style had it.
    if (pCreateParam->m_pParentWnd != NULL && (pCreateParam->m_dwStyle & WS_POPUP) == 0)
        pCreateParam->m_dwStyle |= WS_CHILD;
    else
        pCreateParam->m_dwStyle &= ~WS_CHILD;
    // The font is made once per body and reused if the control is created again.
    if (pBody->m_hFont == NULL)
        pBody->m_hFont = CreateDefaultControlFont ();
    pCreateParam->m_hFont = pBody->m_hFont;
}

void CZorWinControl::AdjustCreateParam (CONTROL_CREATE_PARAM*)
{
}

// AfterCreate sets the font, restores the requested tab-stop and border bits, records visibility,
// and then tells the parent's receivers.
void CZorWinControl::AfterCreate (CONTROL_CREATE_PARAM* pCreateParam)
{
    CZWnd* pWnd = GetWnd ();
    HWND hWnd = pWnd->m_hWnd;
    if (pCreateParam->m_hFont != NULL)
        pWnd->SendFont (pCreateParam->m_hFont, TRUE);

    // For a child, these two bits are the tab stop and the border; Windows may
    // have changed them while creating the window.
    DWORD dwStyle = static_cast<DWORD> (::GetWindowLongW (hWnd, GWL_STYLE));
    if ((dwStyle & WS_CHILD) != 0)
    {
        const DWORD dwBits = WS_TABSTOP | WS_BORDER;
        // Every bit Windows reports is kept except these two, which come from the requested style.
        // For example, if WS_TABSTOP was requested and Windows reports WS_BORDER, the result has
        // WS_TABSTOP set and WS_BORDER cleared.
        DWORD dwWanted = (dwStyle & ~dwBits) | (pCreateParam->m_dwStyle & dwBits);
        if (dwWanted != dwStyle)
        {
            // Both send messages to the window (style changes, frame).
            AfxCallWindows ([&] { return ::SetWindowLongW (hWnd, GWL_STYLE, static_cast<LONG> (dwWanted)); });
            AfxCallWindows ([&] {
                return ::SetWindowPos (hWnd, NULL, 0, 0, 0, 0,
                                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            });
            dwStyle = dwWanted;
        }
    }
    // Visibility is read from the corrected style, as Windows set it.
    pWnd->m_blVisible = (dwStyle & WS_VISIBLE) != 0;

    CZorWinControl* pParent = pCreateParam->m_pParentWndObject;
    if (pParent != NULL)
    {
        ZorAssert (pParent->IsKindOf (CZorWinControl::sGetRuntimeClass ()),
                   "P_IS_ZOR_INSTANCE_OF (pCreateParam->m_pParentWndObject, CZorWinControl)", "zpkg_w_mfc_ui_base",
                   408);
        // Create fills m_pParentWndObject only for a parent that has a window; this check also
        // covers callers of CreateFromParam.
        if (pParent->GetSafeHwnd () != NULL)
        {
            int nCtrlID = pCreateParam->m_nCtrlID;
            // Each receiver gets its own target and tag, with this control as the source, plus the
            // parent and the control ID.
            m_slotCreatedInParent.Fire ([this, pParent, nCtrlID] (FN_CREATED_IN_PARENT_RECEIVER fn,
                                                                  CZorObject* pTarget, int nTag) {
                return fn (pTarget, this, nTag, pParent, nCtrlID);
            });
        }
    }
}

// The base class handles no message and returns 0.
int CZorWinControl::OnWindowMessage (UINT, WPARAM, LPARAM, LRESULT*)
{
    return 0;
}

void CZorWinControl::ConnectListener ()
{
}

void CZorWinControl::DisconnectListener ()
{
}

// The base class has no listener to connect, so it always reports 0.
int CZorWinControl::IsListenerConnected () const
{
    return 0;
}

void CZorWinControl::OnBeforeAssign ()
{
    // The body about to be given up must stop reporting to this object.
    DisconnectListener ();
}

// Reading must follow the order WriteToStream uses: the base object first, then the value text. A
// failed stream is left untouched.
void CZorWinControl::ReadFromStream (CZorBaseInputStream& stream)
{
    if (IsStreamFailed (stream))
        return;
    CZorObject::ReadFromStream (stream);
    m_strValueText.ReadFromStream (stream);
}

void CZorWinControl::WriteToStream (CZorBaseOutputStream& stream)
{
    if (IsStreamFailed (stream))
        return;
    CZorObject::WriteToStream (stream);
    m_strValueText.WriteToStream (stream);
}

// The parent is used only when its window exists; otherwise the control is created with no parent,
// and FillCreateParam then clears WS_CHILD.
int CZorWinControl::Create (CZorWinControl* pParent, int x, int y, int nWidth, int nHeight, int nCtrlID,
                            int nGroupNumber)
{
    CONTROL_CREATE_PARAM param = {};
    CZWnd* pParentWnd = pParent != NULL ? pParent->GetWnd () : NULL;
    if (pParentWnd != NULL && pParentWnd->m_hWnd != NULL)
    {
        param.m_pParentWnd = pParentWnd;
        param.m_pParentWndObject = pParent;
    }
    param.m_nX = x;
    param.m_nY = y;
    param.m_nWidth = nWidth;
    param.m_nHeight = nHeight;
    param.m_nCtrlID = nCtrlID;
    param.nGroupNumber = nGroupNumber;
    // FillCreateParam replaces this with the body's text before the window is made.
    param.m_szText = L"";
    return CreateFromParam (&param);
}

// Before creation, the text is kept in the body for FillCreateParam. After creation, it goes
// straight to the window, and the body's copy stays as it was.
void CZorWinControl::SetText (const CWString& strText)
{
    CMfcWndObject* pBody = GetWndObject ();
    if (!ZorAssert (pBody != NULL && pBody->m_pWnd != NULL,
                    "P_IS_INSTANCE_OF (m_pRefObject, CMfcWndObject) && GetWnd () != NULL", "zpkg_w_mfc_ui_base",
                    512))
        return;
    HWND hWnd = pBody->m_pWnd->m_hWnd;
    if (hWnd != NULL)
    {
        pBody->m_pWnd->SetWindowText (strText.GetText ());
        // Forms repaint their caption themselves.
        if (!IsKindOf (rg_ZuJianBuJuQi::sGetRuntimeClass ()))
            ::InvalidateRect (hWnd, NULL, TRUE);
        return;
    }
    pBody->m_strText = strText;
}

int CZorWinControl::ShowMessageBox (const CWString& strText, UINT nType, const CWString& strCaption)
{
    CZWnd* pWnd = GetWnd ();
    if (!ZOR_ASSERT (pWnd != NULL, "zpkg_w_mfc_ui_base", 560))
        return 0;
    // The message box takes the focus, so the focused window is remembered and refocused
    // afterwards if it still exists.
    HWND hFocus = ::GetFocus ();
    int nResult = pWnd->MessageBox (strText.GetText (), strCaption.GetText (), nType);
    if (hFocus != NULL && ::IsWindow (hFocus))
        AfxCallWindows ([hFocus] { return ::SetFocus (hFocus); });
    return nResult;
}

void CZorWinControl::CopyContent (const CZorWinControl& other)
{
    CZorRefObject::CopyContent (other);
    // The value text is copied after the base content, matching the order IsEqualContent compares.
    m_strValueText = other.m_strValueText;
}

int CZorWinControl::IsEqualContent (const CZorWinControl& other) const
{
    // The conditional operator binds more loosely than &&, so the whole && decides between 1 and
    // 0. The value texts must match character for character under wcscmp.
    return CZorRefObject::IsEqualContent (other) &&
                   wcscmp (m_strValueText.GetText (), other.m_strValueText.GetText ()) == 0
               ? 1
               : 0;
}
}
