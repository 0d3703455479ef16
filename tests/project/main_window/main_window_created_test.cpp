// What happens while the main window's window is created: OnCreated binds,
// captions and creates the designed button, in that order and once per
// creation, reaching the binding through the virtual table; and where the
// window is placed when the work area is smaller than the screen.
#include "main_window_fixture.h"

namespace
{
using mainwindowtest::MainWindowTest;
using rg_zorvane_app::rg_my_main_window;

const int kOwnTag = 55;

// What OnCreated had done when it reached the binding.
struct AT_BIND
{
    int nCalls;
    std::wstring strPendingCaption;
    HWND hButton;
    HWND hMain;
};
AT_BIND g_atBind;

// What the designed button's window was made with.
struct AT_BUTTON_CREATE
{
    int nCalls;
    int nBindCalls;
    int nTag;
    std::wstring strCaption;
};
AT_BUTTON_CREATE g_atButton;
const rg_my_main_window* g_pWatched = NULL;

// Replaces the binding of the designed button with one of its own.
class CRebindingMainWindow : public rg_my_main_window
{
public:
    int BindButton1Click () override
    {
        g_atBind.nCalls++;
        g_atBind.strPendingCaption = m_objButton1.GetWndObject ()->m_strText.GetText ();
        g_atBind.hButton = m_objButton1.GetSafeHwnd ();
        g_atBind.hMain = GetSafeHwnd ();
        m_objButton1.SetClickReceiver (&rg_my_main_window::OnButtonClickedThunk, m_pEventReceiver, kOwnTag);
        return 1;
    }
};

LRESULT CALLBACK WatchDesignedButton (int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_CREATEWND && g_pWatched != NULL)
    {
        const CREATESTRUCTW* pcs = reinterpret_cast<CBT_CREATEWNDW*> (lParam)->lpcs;
        if (pcs->hMenu == reinterpret_cast<HMENU> (101) && pcs->hwndParent != NULL)
        {
            g_atButton.nCalls++;
            g_atButton.nBindCalls = g_atBind.nCalls;
            g_atButton.nTag = g_pWatched->m_objButton1.m_slotClick.GetTag ();
            g_atButton.strCaption = pcs->lpszName != NULL ? pcs->lpszName : L"";
        }
    }
    return ::CallNextHookEx (NULL, nCode, wParam, lParam);
}

TEST_F (MainWindowTest, EachCreationBindsThenCaptionsThenCreatesTheDesignedButton)
{
    CRebindingMainWindow* pWindow = ZorNewObject<CRebindingMainWindow> ();
    m_pWindow = pWindow;
    g_atBind = {};
    g_atButton = {};
    g_pWatched = pWindow;
    HHOOK hHook = ::SetWindowsHookExW (WH_CBT, &WatchDesignedButton, NULL, ::GetCurrentThreadId ());
    ASSERT_NE (nullptr, hHook);

    for (int nCreation = 1; nCreation <= 2; nCreation++)
    {
        SCOPED_TRACE (nCreation);
        HWND hWnd = OpenWindow ();
        ASSERT_NE (nullptr, hWnd);
        // The derived binding ran, once per creation, inside WM_CREATE.
        EXPECT_EQ (nCreation, g_atBind.nCalls);
        EXPECT_EQ (hWnd, g_atBind.hMain);
        EXPECT_EQ (nullptr, g_atBind.hButton);
        if (nCreation == 1)
        {
            EXPECT_EQ (L"", g_atBind.strPendingCaption);
        }
        // Bound and captioned before the button's window was made.
        EXPECT_EQ (nCreation, g_atButton.nCalls);
        EXPECT_EQ (nCreation, g_atButton.nBindCalls);
        EXPECT_EQ (kOwnTag, g_atButton.nTag);
        EXPECT_EQ (L"动态生成组件", g_atButton.strCaption);
        EXPECT_NE (nullptr, pWindow->m_objButton1.GetSafeHwnd ());
        EXPECT_EQ (kOwnTag, pWindow->m_objButton1.m_slotClick.GetTag ());
        CloseWindow ();
    }
    ::UnhookWindowsHookEx (hHook);
    g_pWatched = NULL;
    DestroyWindowObject ();
}

// Sets the work area for as long as it lives.
class CWorkArea
{
public:
    explicit CWorkArea (const RECT& rcWork)
    {
        m_blKept = ::SystemParametersInfoW (SPI_GETWORKAREA, 0, &m_rcKept, 0) != FALSE;
        m_blSet = m_blKept && ::SystemParametersInfoW (SPI_SETWORKAREA, 0, const_cast<RECT*> (&rcWork), 0) != FALSE;
    }
    ~CWorkArea ()
    {
        if (m_blSet)
            ::SystemParametersInfoW (SPI_SETWORKAREA, 0, &m_rcKept, 0);
    }
    bool IsSet () const { return m_blSet; }

private:
    RECT m_rcKept = {};
    bool m_blKept = false;
    bool m_blSet = false;
};

TEST_F (MainWindowTest, CentredOnTheWholeScreenNotOnASmallerWorkArea)
{
    const int nScreenW = ::GetSystemMetrics (SM_CXSCREEN);
    const int nScreenH = ::GetSystemMetrics (SM_CYSCREEN);
    // Off centre, so that centring on it would move the window.
    const RECT rcWork = {200, 100, nScreenW - 500, nScreenH - 300};
    RECT rcWindow = {};
    {
        CWorkArea objWorkArea (rcWork);
        ASSERT_TRUE (objWorkArea.IsSet ());
        RECT rcNow = {};
        ASSERT_TRUE (::SystemParametersInfoW (SPI_GETWORKAREA, 0, &rcNow, 0));
        ASSERT_TRUE (::EqualRect (&rcWork, &rcNow)) << "the work area did not change";

        NewWindowObject ();
        HWND hWnd = OpenWindow ();
        ASSERT_NE (nullptr, hWnd);
        ::GetWindowRect (hWnd, &rcWindow);
        CloseWindow ();
        DestroyWindowObject ();
    }
    const int nWidth = rcWindow.right - rcWindow.left;
    const int nHeight = rcWindow.bottom - rcWindow.top;
    EXPECT_EQ ((nScreenW - nWidth) / 2, rcWindow.left);
    EXPECT_EQ ((nScreenH - nHeight) / 2, rcWindow.top);
    EXPECT_NE (rcWork.left + (rcWork.right - rcWork.left - nWidth) / 2, rcWindow.left);
}
}
