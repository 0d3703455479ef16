// Forms: CZorWinForm, the top-level window, and its window object, which
// reports WM_CREATE and consults the form before each message is dispatched.
#include "mfc/mfc_app.h"
#include "zorvane/zor_testing.h"
#include "zor_ui_common.h"

namespace rg_zorvane_MFCJieMian_base
{
namespace
{
// This caption is used by a form whose text is NULL or empty at creation.
const wchar_t kDefaultFormCaption[] = L"Zorvane应用程序";

// It is NULL unless ZorTestSetBeforeCreateTopLevelHook sets it; CreateTopLevel calls it before
// anything else.
PFN_ZOR_BEFORE_CREATE_TOP_LEVEL_HOOK g_pfnBeforeCreateTopLevel = NULL;

// The same icon resource is loaded at the system's large and small icon sizes. LR_SHARED leaves
// the handles to the system, and a size that fails to load is skipped.
void SetAppIcons (CWnd* pWnd)
{
    HINSTANCE hInstance = ::GetModuleHandleW (NULL);
    HANDLE hBig = ::LoadImageW (hInstance, MAKEINTRESOURCEW (kAppIconId), IMAGE_ICON, ::GetSystemMetrics (SM_CXICON),
                                ::GetSystemMetrics (SM_CYICON), LR_SHARED);
    HANDLE hSmall = ::LoadImageW (hInstance, MAKEINTRESOURCEW (kAppIconId), IMAGE_ICON,
                                  ::GetSystemMetrics (SM_CXSMICON), ::GetSystemMetrics (SM_CYSMICON), LR_SHARED);
    if (hBig != NULL)
        pWnd->SendMessage (WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM> (hBig));
    if (hSmall != NULL)
        pWnd->SendMessage (WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM> (hSmall));
}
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
    // The qualified call runs this class's version, which works on the window's m_pFormListener
    // field.
    CZorWinForm::DisconnectListener ();
}

void CZorWinForm::FillCreateParam (CONTROL_CREATE_PARAM* pCreateParam)
{
    CZorWinControl::FillCreateParam (pCreateParam);
    // WS_CHILD is removed even when a parent was given, so a form is always a top-level window.
    pCreateParam->m_dwStyle &= ~WS_CHILD;
    pCreateParam->m_dwExStyle |= WS_EX_CONTROLPARENT;
    // The listener is connected before the window exists, so the form's OnWndCreate receives
    // WM_CREATE.
    if (!IsListenerConnected ())
        ConnectListener ();
    // Fixed border, control box and minimize box; no maximize box.
    pCreateParam->m_dwStyle |= WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    // A NULL or empty text gets the default caption.
    if (pCreateParam->m_szText == NULL || pCreateParam->m_szText[0] == L'\0')
        pCreateParam->m_szText = kDefaultFormCaption;
}

void CZorWinForm::AdjustCreateParam (CONTROL_CREATE_PARAM* pCreateParam)
{
    // If either dimension is CW_USEDEFAULT, both are replaced: by the outer size of the default
    // client area, or by 0 when that area is smaller than 1x1 or AdjustWindowRectEx fails.
    if (pCreateParam->m_nWidth == CW_USEDEFAULT || pCreateParam->m_nHeight == CW_USEDEFAULT)
    {
        int nClientWidth = GetDefaultClientWidth ();
        int nClientHeight = GetDefaultClientHeight ();
        pCreateParam->m_nWidth = 0;
        pCreateParam->m_nHeight = 0;
        if (nClientWidth >= 1 && nClientHeight >= 1)
        {
            RECT rc = {0, 0, nClientWidth, nClientHeight};
            // The menu row counts only for a window without a parent, matching
            // CreateWindowFromParam's choice of menu.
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
    // For example, with a screen 1920 wide and a width of 516, x = (1920 - 516) / 2 = 702.
    if (pCreateParam->m_nY == CW_USEDEFAULT)
        pCreateParam->m_nY = (::GetSystemMetrics (SM_CYSCREEN) - pCreateParam->m_nHeight) / 2;
}

void CZorWinForm::ConnectListener ()
{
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

// Returning 1 makes PreTranslateMessage return FALSE, so every message is dispatched as usual.
int CZorWinForm::OnPreTranslateMessage (MSG*)
{
    return 1;
}

int CZorWinForm::OnWndCreate ()
{
    return rg_ZuJianBuJuQi::OnWndCreate ();
}

int CZorWinForm::OnWndPreTranslateMessage (MSG* pMsg)
{
    return OnPreTranslateMessage (pMsg);
}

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
    // -1 places the form in no group.
    param.nGroupNumber = -1;
    param.m_szText = L"";
    param.m_pZorMenu = pZorMenu;
    // If creation fails, the icons, the showing and the main-window setting are all skipped.
    if (!CreateFromParam (&param))
        return 0;

    CZWnd* pWnd = GetWnd ();
    SetAppIcons (pWnd);
    pWnd->ShowWindow (SW_SHOWNORMAL);
    pWnd->UpdateWindow ();

    // The form's window becomes the application's main window.
    CWinApp* pApp = AfxGetApp ();
    if (pApp != NULL)
        pApp->m_pMainWnd = pWnd;
    return 1;
}

// ---- The window object -----------------------------------------------------

void CZWnd_WinForm::NotifyWndCreate ()
{
    // A connected form listener takes precedence over the container's listener.
    if (m_pFormListener != NULL)
        m_pFormListener->OnWndCreate ();
    else
        CZWnd_Container::NotifyWndCreate ();
}

BOOL CZWnd_WinForm::PreTranslateMessage (MSG* pMsg)
{
    // Only a listener result of 0 makes the message count as handled. Any other result, or no
    // listener, lets it be dispatched.
    return m_pFormListener != NULL && m_pFormListener->OnWndPreTranslateMessage (pMsg) == 0;
}
}

// The previous hook is returned so the caller can restore it; passing NULL removes the hook.
PFN_ZOR_BEFORE_CREATE_TOP_LEVEL_HOOK ZorTestSetBeforeCreateTopLevelHook (PFN_ZOR_BEFORE_CREATE_TOP_LEVEL_HOOK pfnHook)
{
    PFN_ZOR_BEFORE_CREATE_TOP_LEVEL_HOOK pfnPrev = rg_zorvane_MFCJieMian_base::g_pfnBeforeCreateTopLevel;
    rg_zorvane_MFCJieMian_base::g_pfnBeforeCreateTopLevel = pfnHook;
    return pfnPrev;
}
