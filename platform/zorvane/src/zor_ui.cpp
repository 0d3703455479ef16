/*
 * Wraps MFC windows in reference-counted control objects: each CZorWinControl holds a
 * CMfcWndObject body that owns the CZWnd, the style, text kept until creation, and a font, and
 * frees them in OnFinalRelease. Creation starts in CreateFromParam, which picks a window class,
 * and runs through CreateWindowFromParam. That method calls the overridable FillCreateParam and
 * AdjustCreateParam, creates the window and finishes in AfterCreate. Containers, forms and buttons
 * point a field of their window object back at themselves through three small templates, so window
 * messages reach the control. CreateTopLevel builds the main form and runs a replaceable hook
 * first.
 */
#include <wchar.h>

#include "zorvane/zor_app.h"
#include "zorvane/zor_stream.h"
#include "zorvane/zor_testing.h"
#include "zorvane/zor_ui.h"

namespace rg_zorvane_MFCJieMian_base
{
namespace
{
// Window class name registered by RegisterContainerClass and used for every container window,
// forms included, since forms inherit the container's CreateFromParam.
const wchar_t kContainerClassName[] = L"ZorvaneWinContainer";
// Caption a form gets in FillCreateParam when its text is NULL or empty.
const wchar_t kDefaultFormCaption[] = L"Zorvane应用程序";
// Resource ID of the icon used for the container class and set on top-level forms by SetAppIcons.
const int kAppIconId = 100;
// The style that every control starts with.
const DWORD kControlStyle = WS_VISIBLE | WS_CLIPSIBLINGS;

// Called at the start of CreateTopLevel when non-NULL; ZorTestSetBeforeCreateTopLevelHook swaps
// it.
PFN_ZOR_BEFORE_CREATE_TOP_LEVEL_HOOK g_pfnBeforeCreateTopLevel = NULL;

// Registers the class on the first call only; the function-local static caches the atom, so a
// failed registration (atom 0) is never retried and every later call also returns NULL, which
// makes CreateWindowFromParam return 0.
const wchar_t* RegisterContainerClass ()
{
    static const ATOM s_atom = [] {
        HINSTANCE hInstance = ::GetModuleHandleW (NULL);
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof (wc);
        wc.style = CS_DBLCLKS;
        // The window is attached to its object with its first message.
        wc.lpfnWndProc = &AfxWndProc;
        wc.hInstance = hInstance;
        // LR_SHARED leaves the icon owned by the system, so nothing here frees it; LR_DEFAULTSIZE
        // with zero sizes asks for the default icon size.
        wc.hIcon = static_cast<HICON> (::LoadImageW (hInstance, MAKEINTRESOURCEW (kAppIconId), IMAGE_ICON, 0, 0,
                                                     LR_DEFAULTSIZE | LR_SHARED));
        wc.hCursor = ::LoadCursorW (NULL, MAKEINTRESOURCEW (32512) /* IDC_ARROW */);
        // Win32 takes a system color index plus one in place of a brush handle; this paints the
        // background in the button-face color.
        wc.hbrBackground = reinterpret_cast<HBRUSH> (COLOR_BTNFACE + 1);
        wc.lpszClassName = kContainerClassName;
        return ::RegisterClassExW (&wc);
    }();
    return s_atom != 0 ? kContainerClassName : NULL;
}

// 9 points of the face of DEFAULT_GUI_FONT at the screen's resolution.
HFONT CreateDefaultControlFont ()
{
    LOGFONTW lf = {};
    HGDIOBJ hStock = ::GetStockObject (DEFAULT_GUI_FONT);
    // Returns NULL when the stock font cannot be read; FillCreateParam then keeps m_hFont NULL,
    // AfterCreate sends no font, and the next creation tries again.
    if (!ZorAssert (hStock != NULL && ::GetObjectW (hStock, sizeof (lf), &lf) == sizeof (lf),
                    "GetObject (GetStockObject (DEFAULT_GUI_FONT), sizeof (LOGFONT), &lf) == sizeof (LOGFONT)",
                    "zpkg_w_mfc_ui_base", 151))
        return NULL;
    HDC hdc = ::GetDC (NULL);
    // Falls back to 96 dpi when no screen DC can be had.
    int nDpi = hdc != NULL ? ::GetDeviceCaps (hdc, LOGPIXELSY) : 96;
    if (hdc != NULL)
        ::ReleaseDC (NULL, hdc);
    // A negative height asks for the character height rather than the cell height. At 96 dpi
    // 9*96/72 = 12, so lfHeight is -12; at 120 dpi it is -15, at 144 dpi -18.
    lf.lfHeight = -(9 * nDpi / 72);
    return ::CreateFontIndirectW (&lf);
}

// Loads the same icon resource at the system's large and small icon sizes; a size that fails to
// load is skipped and that icon of the window is left as it was.
void SetAppIcons (HWND hWnd)
{
    HINSTANCE hInstance = ::GetModuleHandleW (NULL);
    HANDLE hBig = ::LoadImageW (hInstance, MAKEINTRESOURCEW (kAppIconId), IMAGE_ICON, ::GetSystemMetrics (SM_CXICON),
                                ::GetSystemMetrics (SM_CYICON), LR_SHARED);
    HANDLE hSmall = ::LoadImageW (hInstance, MAKEINTRESOURCEW (kAppIconId), IMAGE_ICON,
                                  ::GetSystemMetrics (SM_CXSMICON), ::GetSystemMetrics (SM_CYSMICON), LR_SHARED);
    if (hBig != NULL)
        ::SendMessageW (hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM> (hBig));
    if (hSmall != NULL)
        ::SendMessageW (hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM> (hSmall));
}

// A control's listener link: the field of its MFC window object that names
// the interface to which that window reports.
template <class WND, class LISTENER>
void ConnectListenerField (CZWnd* pWnd, LISTENER* WND::*pmListener, LISTENER* pListener)
{
    // dynamic_cast gives NULL both for a NULL pWnd and for a window that is not a WND, so those
    // are left untouched.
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

// Returns 1 only when the window is a WND and its field holds exactly pListener; a window of
// another type counts as not connected.
template <class WND, class LISTENER>
int IsListenerFieldConnected (CZWnd* pWnd, LISTENER* WND::*pmListener, const LISTENER* pListener)
{
    WND* p = dynamic_cast<WND*> (pWnd);
    return p != NULL && p->*pmListener == pListener ? 1 : 0;
}
}

// ---- Menus -----------------------------------------------------------------

CRefZorMenu::~CRefZorMenu ()
{
    // The menu handle belongs to this object and is destroyed with it.
    if (m_hMenu != NULL)
        ::DestroyMenu (m_hMenu);
}

ZOR_IMPLEMENT_RUNTIME_CLASS (rg_CaiChanLei, CZorRefObject, "rg_zorvane_MFCJieMian_base::rg_CaiChanLei",
                             "zpkg_w_mfc_ui_base", 70)

rg_CaiChanLei& rg_CaiChanLei::SetEmpty ()
{
    CZorObject::SetEmpty ();
    return *this;
}

CRefZorMenu* rg_CaiChanLei::GetMenuRefObject () const
{
    // Returns NULL when empty or when the referenced object is not a CRefZorMenu.
    if (IsEmpty ())
        return NULL;
    return dynamic_cast<CRefZorMenu*> (m_pRefObject);
}

// ---- Window bodies ---------------------------------------------------------

CMfcWndObject::CMfcWndObject (CZWnd* pWnd, DWORD dwStyle)
    : m_pWnd (pWnd), m_dwStyle (dwStyle), m_dwExStyle (0), m_hFont (NULL)
{
}

CMfcWndObject::~CMfcWndObject ()
{
}

// Runs when the last reference is released: destroys the window if it still exists, deletes the
// CZWnd, then frees the font and the stored text.
void CMfcWndObject::OnFinalRelease ()
{
    if (m_pWnd != NULL)
    {
        // IsWindow guards against a handle that no longer names a live window, so DestroyWindow is
        // only called on a real one.
        if (m_pWnd->m_hWnd != NULL && ::IsWindow (m_pWnd->m_hWnd))
            m_pWnd->DestroyWindow ();
        // The body owns the CZWnd; this is the only place in this file that deletes it.
        delete m_pWnd;
        m_pWnd = NULL;
    }
    // Only now: the window used it until it was destroyed.
    if (m_hFont != NULL)
    {
        ::DeleteObject (m_hFont);
        m_hFont = NULL;
    }
    // Drops the text that was kept for a window not yet created.
    m_strText.Empty ();
}

// ---- CZorWinControl --------------------------------------------------------

ZOR_IMPLEMENT_RUNTIME_CLASS (CZorWinControl, CZorRefObject, "rg_zorvane_MFCJieMian_base::CZorWinControl",
                             "zpkg_w_mfc_ui_base", 120)

CZorWinControl::CZorWinControl () : CZorWinControl (new CZWnd, kControlStyle)
{
}

// Every control keeps its window through a new CMfcWndObject body, which takes ownership of pWnd.
CZorWinControl::CZorWinControl (CZWnd* pWnd, DWORD dwStyle) : CZorRefObject (new CMfcWndObject (pWnd, dwStyle))
{
}

// Starts with a fresh body and a new CZWnd of its own before CopyContent copies the other
// control's content.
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
    // NULL when the reference holds no body or a body of another type.
    return dynamic_cast<CMfcWndObject*> (m_pRefObject);
}

CZWnd* CZorWinControl::GetWnd () const
{
    CMfcWndObject* pBody = GetWndObject ();
    return pBody != NULL ? pBody->m_pWnd : NULL;
}

// NULL at any missing link: no body, no CZWnd, or a window not yet created.
HWND CZorWinControl::GetSafeHwnd () const
{
    CZWnd* pWnd = GetWnd ();
    return pWnd != NULL ? pWnd->m_hWnd : NULL;
}

// With a NULL class CreateWindowFromParam stops after recording the group number, so a plain
// CZorWinControl never gets a window and this returns 0.
int CZorWinControl::CreateFromParam (CONTROL_CREATE_PARAM* pCreateParam)
{
    // A bare control has no window class of its own.
    return CreateWindowFromParam (pCreateParam, NULL);
}

// Common creation path for every control type. Returns 1 on success and 0 for a NULL parameter
// block, a missing CZWnd, a window that already exists, a NULL class name or a failed CreateEx.
int CZorWinControl::CreateWindowFromParam (CONTROL_CREATE_PARAM* pCreateParam, const wchar_t* szClassName)
{
    if (!ZorAssert (pCreateParam != NULL, "pCreateParam != NULL", "zpkg_w_mfc_ui_base", 330))
        return 0;
    CZWnd* pWnd = GetWnd ();
    if (!ZorAssert (pWnd != NULL, "pWnd != NULL", "zpkg_w_mfc_ui_base", 331))
        return 0;
    // The group number is stored even when creation stops below, so a repeat call or a classless
    // control still updates it.
    pWnd->m_nGroupNumber = pCreateParam->nGroupNumber;
    // A control is created at most once; a second call returns 0 and leaves the existing window
    // alone.
    if (pWnd->m_hWnd != NULL || szClassName == NULL)
        return 0;

    // Fill must come first: the form's AdjustCreateParam reads the style and extended style that
    // fill sets.
    FillCreateParam (pCreateParam);
    AdjustCreateParam (pCreateParam);

    HWND hWndParent = pCreateParam->m_pParentWnd != NULL ? pCreateParam->m_pParentWnd->m_hWnd : NULL;
    HMENU hMenuOrID = NULL;
    // CreateWindowEx reads hMenu as the control ID for a child and as a menu for other windows, so
    // a child gets m_nCtrlID and the menu is used only otherwise; a top-level form with m_pZorMenu
    // gets its menu bar this way.
    if (hWndParent != NULL && (pCreateParam->m_dwStyle & WS_CHILD) != 0)
        hMenuOrID = reinterpret_cast<HMENU> (static_cast<INT_PTR> (pCreateParam->m_nCtrlID));
    else if (pCreateParam->m_pZorMenu != NULL)
        hMenuOrID = pCreateParam->m_pZorMenu->m_hMenu;

    // CreateEx sends WM_CREATE before it returns, so any listener link set in FillCreateParam is
    // already in place when the window reports its creation.
    if (!pWnd->CreateEx (pCreateParam->m_dwExStyle, szClassName, pCreateParam->m_szText, pCreateParam->m_dwStyle,
                         pCreateParam->m_nX, pCreateParam->m_nY, pCreateParam->m_nWidth, pCreateParam->m_nHeight,
                         hWndParent, hMenuOrID))
        return 0;

    AfterCreate (pCreateParam);
    return 1;
}

// Copies the body's stored text and styles, then decides WS_CHILD: set when there is a parent
// window and WS_POPUP is off, cleared otherwise. A control with the default WS_VISIBLE |
// WS_CLIPSIBLINGS becomes a child under a parent and a top-level window without one.
void CZorWinControl::FillCreateParam (CONTROL_CREATE_PARAM* pCreateParam)
{
    // Assumes a body exists; CreateWindowFromParam only calls this after finding a CZWnd through
    // it.
    CMfcWndObject* pBody = GetWndObject ();
    pCreateParam->m_szText = pBody->m_strText.GetText ();
    pCreateParam->m_dwStyle = pBody->m_dwStyle;
    pCreateParam->m_dwExStyle = pBody->m_dwExStyle;
    if (pCreateParam->m_pParentWnd != NULL && (pCreateParam->m_dwStyle & WS_POPUP) == 0)
        pCreateParam->m_dwStyle |= WS_CHILD;
    else
        pCreateParam->m_dwStyle &= ~WS_CHILD;
    // The font is created once per body and reused on later creations; OnFinalRelease deletes it.
    if (pBody->m_hFont == NULL)
        pBody->m_hFont = CreateDefaultControlFont ();
    pCreateParam->m_hFont = pBody->m_hFont;
}

// Subclass hook to change size or position after FillCreateParam; does nothing here.
void CZorWinControl::AdjustCreateParam (CONTROL_CREATE_PARAM*)
{
}

// Applies the font, puts back the tab stop and border bits the caller asked for on child windows,
// records visibility, then tells the created-in-parent receivers.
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
        // Example: if the window now has WS_BORDER but the request had only WS_TABSTOP, dwWanted
        // drops WS_BORDER and adds WS_TABSTOP; every other bit stays as the window has it.
        DWORD dwWanted = (dwStyle & ~dwBits) | (pCreateParam->m_dwStyle & dwBits);
        // SWP_FRAMECHANGED makes Windows recalculate the frame so a changed border shows; the
        // other flags keep position, size, Z order and activation as they are.
        if (dwWanted != dwStyle)
        {
            ::SetWindowLongW (hWnd, GWL_STYLE, static_cast<LONG> (dwWanted));
            ::SetWindowPos (hWnd, NULL, 0, 0, 0, 0,
                            SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            dwStyle = dwWanted;
        }
    }
    // Follows the final style, so a control created without WS_VISIBLE is recorded as hidden.
    pWnd->m_blVisible = (dwStyle & WS_VISIBLE) != 0;

    CZorWinControl* pParent = pCreateParam->m_pParentWndObject;
    if (pParent != NULL)
    {
        // Only asserts; the event below still fires if the check fails.
        ZorAssert (pParent->IsKindOf (CZorWinControl::sGetRuntimeClass ()),
                   "P_IS_ZOR_INSTANCE_OF (pCreateParam->m_pParentWndObject, CZorWinControl)", "zpkg_w_mfc_ui_base",
                   408);
        // No event when the parent control has no window.
        if (pParent->GetSafeHwnd () != NULL)
        {
            int nCtrlID = pCreateParam->m_nCtrlID;
            // Each receiver gets its target, this control, its tag, the parent control and the
            // control ID; the result of Fire is ignored.
            m_slotCreatedInParent.Fire ([this, pParent, nCtrlID] (FN_CREATED_IN_PARENT_RECEIVER fn,
                                                                  CZorObject* pTarget, int nTag) {
                return fn (pTarget, this, nTag, pParent, nCtrlID);
            });
        }
    }
}

// A bare control has no listener field in its window; subclasses that have one override these
// three methods.
void CZorWinControl::ConnectListener ()
{
}

void CZorWinControl::DisconnectListener ()
{
}

// With no field, nothing is ever connected.
int CZorWinControl::IsListenerConnected () const
{
    return 0;
}

void CZorWinControl::OnBeforeAssign ()
{
    // The body about to be given up must stop reporting to this object.
    DisconnectListener ();
}

// Nothing is read once the stream has failed; otherwise the base content comes first and then the
// value text, the same order WriteToStream uses.
void CZorWinControl::ReadFromStream (CZorBaseInputStream& stream)
{
    if (IsStreamFailed (stream))
        return;
    CZorObject::ReadFromStream (stream);
    m_strValueText.ReadFromStream (stream);
}

// Must keep the same order as ReadFromStream, or stored data will not read back.
void CZorWinControl::WriteToStream (CZorBaseOutputStream& stream)
{
    if (IsStreamFailed (stream))
        return;
    CZorObject::WriteToStream (stream);
    m_strValueText.WriteToStream (stream);
}

// The parent is used only when it already has a window; otherwise the control is created without
// one and FillCreateParam clears WS_CHILD.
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
    // FillCreateParam replaces this with the body's stored text.
    param.m_szText = L"";
    return CreateFromParam (&param);
}

// Before creation the text is only kept in the body and becomes the window text in
// FillCreateParam; after creation it goes straight to the window and the stored text is left as it
// was.
void CZorWinControl::SetText (const CWString& strText)
{
    CMfcWndObject* pBody = GetWndObject ();
    // Does nothing when the body or its CZWnd is missing.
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
    if (!ZorAssert (pWnd != NULL, "pWnd != NULL", "zpkg_w_mfc_ui_base", 560))
        return 0;
    HWND hFocus = ::GetFocus ();
    // The owner is this control's window, which is NULL before creation.
    int nResult = ::MessageBoxW (pWnd->m_hWnd, strText.GetText (), strCaption.GetText (), nType);
    // The box takes the focus; the saved window may have been destroyed while it was up, so
    // IsWindow is checked before giving the focus back.
    if (hFocus != NULL && ::IsWindow (hFocus))
        ::SetFocus (hFocus);
    return nResult;
}

void CZorWinControl::CopyContent (const CZorWinControl& other)
{
    CZorRefObject::CopyContent (other);
    // Adds the value text to what the base class copies.
    m_strValueText = other.m_strValueText;
}

int CZorWinControl::IsEqualContent (const CZorWinControl& other) const
{
    // Equal only when the base content matches and the value texts compare equal character by
    // character; returns 1 or 0.
    return CZorRefObject::IsEqualContent (other) &&
                   wcscmp (m_strValueText.GetText (), other.m_strValueText.GetText ()) == 0
               ? 1
               : 0;
}

// ---- Containers ------------------------------------------------------------

ZOR_IMPLEMENT_RUNTIME_CLASS (CZorWinContainer, CZorWinControl, "rg_zorvane_MFCJieMian_base::CZorWinContainer",
                             "zpkg_w_mfc_ui_base", 620)

CZorWinContainer::CZorWinContainer () : CZorWinContainer (new CZWnd_Container, kControlStyle)
{
}

CZorWinContainer::CZorWinContainer (CZWnd_Container* pWnd, DWORD dwStyle) : CZorWinControl (pWnd, dwStyle)
{
}

CZorWinContainer::CZorWinContainer (const CZorWinContainer& other) : CZorWinContainer ()
{
    CopyContent (other);
}

CZorWinContainer::~CZorWinContainer ()
{
    MarkDestroying ();
}

int CZorWinContainer::CreateFromParam (CONTROL_CREATE_PARAM* pCreateParam)
{
    // A failed registration passes NULL, and creation then returns 0.
    return CreateWindowFromParam (pCreateParam, RegisterContainerClass ());
}

// 0 means no default client size; the form's AdjustCreateParam then sets width and height to 0.
int CZorWinContainer::GetDefaultClientWidth ()
{
    return 0;
}

int CZorWinContainer::GetDefaultClientHeight ()
{
    return 0;
}

// Runs at window creation before the created slot fires; empty here.
void CZorWinContainer::OnCreated ()
{
}

ZOR_IMPLEMENT_RUNTIME_CLASS (rg_ZuJianBuJuQi, CZorWinContainer, "rg_zorvane_MFCJieMian_base::rg_ZuJianBuJuQi",
                             "zpkg_w_mfc_ui_base", 680)

rg_ZuJianBuJuQi::rg_ZuJianBuJuQi () : rg_ZuJianBuJuQi (new CZWnd_Container, kControlStyle)
{
}

rg_ZuJianBuJuQi::rg_ZuJianBuJuQi (CZWnd_Container* pWnd, DWORD dwStyle) : CZorWinContainer (pWnd, dwStyle)
{
}

rg_ZuJianBuJuQi::rg_ZuJianBuJuQi (const rg_ZuJianBuJuQi& other) : rg_ZuJianBuJuQi ()
{
    CopyContent (other);
}

rg_ZuJianBuJuQi::~rg_ZuJianBuJuQi ()
{
    MarkDestroying ();
    // Unlinks this level's field so the window stops calling into a destroyed object; a virtual
    // call in a destructor never reaches subclasses anyway, and the qualified name makes the
    // target plain.
    rg_ZuJianBuJuQi::DisconnectListener ();
}

void rg_ZuJianBuJuQi::ConnectListener ()
{
    // Points the container window's m_pListener at this object; no effect when the window is not a
    // CZWnd_Container.
    ConnectListenerField (GetWnd (), &CZWnd_Container::m_pListener, static_cast<IContainerEventListener*> (this));
}

void rg_ZuJianBuJuQi::DisconnectListener ()
{
    // Clears the field only when it still points at this object, so another object's link is kept.
    DisconnectListenerField (GetWnd (), &CZWnd_Container::m_pListener, static_cast<IContainerEventListener*> (this));
}

int rg_ZuJianBuJuQi::IsListenerConnected () const
{
    return IsListenerFieldConnected (GetWnd (), &CZWnd_Container::m_pListener, static_cast<const IContainerEventListener*> (this));
}

// Called when the container window is created; OnCreated runs before the created slot fires, and
// the result of Fire is returned.
int rg_ZuJianBuJuQi::OnWndCreate ()
{
    OnCreated ();
    return m_slotCreated.Fire (
        [this] (FN_EVENT_RECEIVER fn, CZorObject* pTarget, int nTag) { return fn (pTarget, this, nTag); });
}

// ---- Forms -----------------------------------------------------------------

ZOR_IMPLEMENT_RUNTIME_CLASS (CZorWinForm, rg_ZuJianBuJuQi, "rg_zorvane_MFCJieMian_base::CZorWinForm",
                             "zpkg_w_mfc_ui_base", 760)

CZorWinForm::CZorWinForm () : rg_ZuJianBuJuQi (new CZWnd_WinForm, kControlStyle)
{
}

CZorWinForm::CZorWinForm (const CZorWinForm& other) : CZorWinForm ()
{
    CopyContent (other);
}

CZorWinForm::~CZorWinForm ()
{
    MarkDestroying ();
    CZorWinForm::DisconnectListener ();
}

// Forms are always top-level: WS_CHILD is cleared even with a parent, WS_EX_CONTROLPARENT lets
// dialog navigation step into child controls, and the form listener is linked here so it is set
// before CreateEx.
void CZorWinForm::FillCreateParam (CONTROL_CREATE_PARAM* pCreateParam)
{
    CZorWinControl::FillCreateParam (pCreateParam);
    pCreateParam->m_dwStyle &= ~WS_CHILD;
    pCreateParam->m_dwExStyle |= WS_EX_CONTROLPARENT;
    // Links only once; IsListenerConnected checks the form field only.
    if (!IsListenerConnected ())
        ConnectListener ();
    // Fixed border, control box and minimize box; no maximize box.
    pCreateParam->m_dwStyle |= WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    // NULL or empty text gets the default caption.
    if (pCreateParam->m_szText == NULL || pCreateParam->m_szText[0] == L'\0')
        pCreateParam->m_szText = kDefaultFormCaption;
}

// When either size is CW_USEDEFAULT both are replaced, by the window size that fits the default
// client size, or by 0 when there is none or the adjustment fails. Example: a 416x339 window on a
// 1920x1080 screen gets x = (1920-416)/2 = 752 and y = (1080-339)/2 = 370.
void CZorWinForm::AdjustCreateParam (CONTROL_CREATE_PARAM* pCreateParam)
{
    if (pCreateParam->m_nWidth == CW_USEDEFAULT || pCreateParam->m_nHeight == CW_USEDEFAULT)
    {
        int nClientWidth = GetDefaultClientWidth ();
        int nClientHeight = GetDefaultClientHeight ();
        pCreateParam->m_nWidth = 0;
        pCreateParam->m_nHeight = 0;
        if (nClientWidth >= 1 && nClientHeight >= 1)
        {
            RECT rc = {0, 0, nClientWidth, nClientHeight};
            // The menu bar's height is counted only when there is no parent window and the menu
            // has a handle.
            BOOL blMenu = pCreateParam->m_pParentWnd == NULL && pCreateParam->m_pZorMenu != NULL &&
                          pCreateParam->m_pZorMenu->m_hMenu != NULL;
            if (::AdjustWindowRectEx (&rc, pCreateParam->m_dwStyle, blMenu, pCreateParam->m_dwExStyle))
            {
                pCreateParam->m_nWidth = rc.right - rc.left;
                pCreateParam->m_nHeight = rc.bottom - rc.top;
            }
        }
    }
    // Centred on the whole primary screen, taskbar included.
    if (pCreateParam->m_nX == CW_USEDEFAULT)
        pCreateParam->m_nX = (::GetSystemMetrics (SM_CXSCREEN) - pCreateParam->m_nWidth) / 2;
    if (pCreateParam->m_nY == CW_USEDEFAULT)
        pCreateParam->m_nY = (::GetSystemMetrics (SM_CYSCREEN) - pCreateParam->m_nHeight) / 2;
}

void CZorWinForm::ConnectListener ()
{
    // The form's link uses CZWnd_WinForm::m_pFormListener, not the container field.
    ConnectListenerField (GetWnd (), &CZWnd_WinForm::m_pFormListener, static_cast<IWinFormEventListener*> (this));
}

void CZorWinForm::DisconnectListener ()
{
    DisconnectListenerField (GetWnd (), &CZWnd_WinForm::m_pFormListener, static_cast<IWinFormEventListener*> (this));
}

int CZorWinForm::IsListenerConnected () const
{
    return IsListenerFieldConnected (GetWnd (), &CZWnd_WinForm::m_pFormListener, static_cast<const IWinFormEventListener*> (this));
}

int CZorWinForm::OnPreTranslateMessage (MSG*)
{
    // Default answer for every message; subclasses override OnPreTranslateMessage.
    return 1;
}

int CZorWinForm::OnWndCreate ()
{
    // Goes through the base so OnCreated and the created slot still run.
    return rg_ZuJianBuJuQi::OnWndCreate ();
}

int CZorWinForm::OnWndPreTranslateMessage (MSG* pMsg)
{
    return OnPreTranslateMessage (pMsg);
}

// Runs the hook, creates the form with no parent, ID 0 and group -1, then sets the icons, shows
// and paints it and makes it the application's main window. Returns 0 without showing anything
// when creation fails.
int CZorWinForm::CreateTopLevel (int x, int y, int nWidth, int nHeight, CRefZorMenu* pZorMenu)
{
    if (g_pfnBeforeCreateTopLevel != NULL)
        g_pfnBeforeCreateTopLevel ();

    CONTROL_CREATE_PARAM param = {};
    param.m_nX = x;
    param.m_nY = y;
    param.m_nWidth = nWidth;
    param.m_nHeight = nHeight;
    param.m_nCtrlID = 0;
    param.nGroupNumber = -1;
    // FillCreateParam replaces this with the stored text, or the default caption when that is
    // empty.
    param.m_szText = L"";
    param.m_pZorMenu = pZorMenu;
    if (!CreateFromParam (&param))
        return 0;

    HWND hWnd = GetSafeHwnd ();
    SetAppIcons (hWnd);
    ::ShowWindow (hWnd, SW_SHOWNORMAL);
    ::UpdateWindow (hWnd);

    CWinApp* pApp = AfxGetApp ();
    // As the main window, MFC ends the message loop when this window is destroyed.
    if (pApp != NULL)
        pApp->m_pMainWnd = GetWnd ();
    return 1;
}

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
    rg_AnNiuJiChuLei::DisconnectListener ();
}

int rg_AnNiuJiChuLei::CreateFromParam (CONTROL_CREATE_PARAM* pCreateParam)
{
    // Uses the system BUTTON class; the default style adds WS_TABSTOP and BS_MULTILINE.
    return CreateWindowFromParam (pCreateParam, L"BUTTON");
}

void rg_AnNiuJiChuLei::ConnectListener ()
{
    ConnectListenerField (GetWnd (), &CZWnd_Button::m_pListener, static_cast<IButtonEventListener*> (this));
}

void rg_AnNiuJiChuLei::DisconnectListener ()
{
    DisconnectListenerField (GetWnd (), &CZWnd_Button::m_pListener, static_cast<IButtonEventListener*> (this));
}

int rg_AnNiuJiChuLei::IsListenerConnected () const
{
    return IsListenerFieldConnected (GetWnd (), &CZWnd_Button::m_pListener, static_cast<const IButtonEventListener*> (this));
}

// Links the window to this object only while a receiver is set, so clicks reach this object only
// then; always returns 1.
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
    // Each receiver gets its target, this button as sender and its tag; returns what Fire returns.
    return m_slotClick.Fire (
        [this] (FN_EVENT_RECEIVER fn, CZorObject* pTarget, int nTag) { return fn (pTarget, this, nTag); });
}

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
}

// Returns the previous hook so a caller can put it back; NULL turns the hook off.
PFN_ZOR_BEFORE_CREATE_TOP_LEVEL_HOOK ZorTestSetBeforeCreateTopLevelHook (PFN_ZOR_BEFORE_CREATE_TOP_LEVEL_HOOK pfnHook)
{
    PFN_ZOR_BEFORE_CREATE_TOP_LEVEL_HOOK pfnPrev = rg_zorvane_MFCJieMian_base::g_pfnBeforeCreateTopLevel;
    rg_zorvane_MFCJieMian_base::g_pfnBeforeCreateTopLevel = pfnHook;
    return pfnPrev;
}
