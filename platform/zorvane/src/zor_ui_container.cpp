// Containers: CZorWinContainer, the component layouter rg_ZuJianBuJuQi, and
// their window object, which reports WM_CREATE.
#include "zor_ui_common.h"

namespace rg_zorvane_MFCJieMian_base
{
namespace
{
const wchar_t kContainerClassName[] = L"ZorvaneWinContainer";

// The first call registers the class and caches the atom in a static; a failure is cached too, so
// every later call returns NULL and container creation returns 0.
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
        // LR_SHARED leaves the icon owned by the system, so nothing here frees it.
        wc.hIcon = static_cast<HICON> (::LoadImageW (hInstance, MAKEINTRESOURCEW (kAppIconId), IMAGE_ICON, 0, 0,
                                                     LR_DEFAULTSIZE | LR_SHARED));
        wc.hCursor = ::LoadCursorW (NULL, MAKEINTRESOURCEW (32512) /* IDC_ARROW */);
        // A system color index plus one stands in for a brush: the button-face color.
        wc.hbrBackground = reinterpret_cast<HBRUSH> (COLOR_BTNFACE + 1);
        wc.lpszClassName = kContainerClassName;
        return ::RegisterClassExW (&wc);
    }();
    return s_atom != 0 ? kContainerClassName : NULL;
}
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
    // A NULL class name from a failed registration makes this return 0.
    return CreateWindowFromParam (pCreateParam, RegisterContainerClass ());
}

// 0 means no default client size, so a form given CW_USEDEFAULT gets width and height 0.
int CZorWinContainer::GetDefaultClientWidth ()
{
    return 0;
}

int CZorWinContainer::GetDefaultClientHeight ()
{
    return 0;
}

// Subclass hook run at window creation before the created slot fires; empty here.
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
    // Unlinks this object so the window stops calling into it after destruction.
    rg_ZuJianBuJuQi::DisconnectListener ();
}

void rg_ZuJianBuJuQi::ConnectListener ()
{
    // No effect when the window is not a CZWnd_Container.
    ConnectListenerField (GetWnd (), &CZWnd_Container::m_pListener, static_cast<IContainerEventListener*> (this));
}

void rg_ZuJianBuJuQi::DisconnectListener ()
{
    // Clears the field only when it still points at this object.
    DisconnectListenerField (GetWnd (), &CZWnd_Container::m_pListener, static_cast<IContainerEventListener*> (this));
}

int rg_ZuJianBuJuQi::IsListenerConnected () const
{
    return IsListenerFieldConnected (GetWnd (), &CZWnd_Container::m_pListener, static_cast<const IContainerEventListener*> (this));
}

// OnCreated runs before the created slot fires, so receivers see its work; the result of Fire is
// returned.
int rg_ZuJianBuJuQi::OnWndCreate ()
{
    OnCreated ();
    return m_slotCreated.Fire (
        [this] (FN_EVENT_RECEIVER fn, CZorObject* pTarget, int nTag) { return fn (pTarget, this, nTag); });
}

// ---- The window object -----------------------------------------------------

BOOL CZWnd_Container::OnWndMsg (UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_CREATE)
    {
        // Default runs the standard WM_CREATE handling first; a -1 from it aborts the creation and
        // the listener is never told.
        if (Default () == -1)
        {
            *pResult = -1;
            return TRUE;
        }
        // Whatever the listener did, the creation goes on.
        NotifyWndCreate ();
        *pResult = 0;
        // A result of 0 lets CreateWindowEx go on.
        return TRUE;
    }
    // Every other message takes the usual CZWnd path.
    return CZWnd::OnWndMsg (message, wParam, lParam, pResult);
}

void CZWnd_Container::NotifyWndCreate ()
{
    // With no listener linked the creation goes unreported; the return value of OnWndCreate is not
    // used.
    if (m_pListener != NULL)
        m_pListener->OnWndCreate ();
}
}
