// The main window when Windows refuses the designed button's window, and an
// added button whose window Windows refuses.
#include "click_handler_fixture.h"

namespace
{
using namespace clickhandlertest;

// Counts creations the hooks refused; each test resets it.
int g_nButtonsRefused = 0;

// Returning nonzero for HCBT_CREATEWND makes the window's creation fail. At that point wParam is
// the handle of the window being created, so its class can be read. The class name is matched
// without regard to case.
LRESULT CALLBACK RefuseButtonWindows (int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_CREATEWND)
    {
        wchar_t szClass[32] = L"";
        ::GetClassNameW (reinterpret_cast<HWND> (wParam), szClass, 32);
        if (_wcsicmp (szClass, L"Button") == 0)
        {
            g_nButtonsRefused++;
            return 1;
        }
    }
    return ::CallNextHookEx (NULL, nCode, wParam, lParam);
}

TEST_F (ClickHandlerTest, MainWindowOpensWithoutTheButtonThatWindowsRefused)
{
    // The object is made without Open, so the hook can be in place when the top-level window and
    // its children are created.
    NewObject ();
    g_nButtonsRefused = 0;
    int nCreated = 0;
    {
        CThreadCbtHook objHook (&RefuseButtonWindows);
        ASSERT_TRUE (objHook.IsSet ());
        nCreated = m_pWindow->CreateTopLevel (CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL);
    }
    // Runs the messages the creation left queued before anything is checked.
    zortest::PumpMessages ();
    // Set by hand because Open was not used, so TearDown still closes the window.
    m_hWnd = m_pWindow->GetSafeHwnd ();

    EXPECT_EQ (nCreated, 1);
    // Only one button window was attempted: the one child the main window creates.
    EXPECT_EQ (g_nButtonsRefused, 1);
    ASSERT_TRUE (::IsWindow (m_hWnd));
    EXPECT_TRUE (::IsWindowVisible (m_hWnd));
    EXPECT_TRUE (GetChildWindows (m_hWnd).empty ());
    EXPECT_EQ (m_pWindow->m_objButton1.GetSafeHwnd (), nullptr);
    // It keeps its caption and its click receiver for a later creation.
    EXPECT_STREQ (m_pWindow->m_objButton1.GetWndObject ()->m_strText.GetText (), L"动态生成组件");
    EXPECT_EQ (m_pWindow->m_objButton1.m_slotClick.PeekReceiver (), m_pWindow->m_pEventReceiver);
    // The refused button still holds its receiver reference.
    EXPECT_EQ (m_pWindow->m_pEventReceiver->GetRefCount (), kReceiverRefsOwnerAndBothButtons);
    EXPECT_TRUE (m_objCapture.Reports ().empty ());
}

// Matches by control ID rather than class, so the designed button is still created.
LRESULT CALLBACK RefuseAddedButtonWindows (int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_CREATEWND &&
        reinterpret_cast<CBT_CREATEWNDW*> (lParam)->lpcs->hMenu == reinterpret_cast<HMENU> (kAddedId))
    {
        g_nButtonsRefused++;
        return 1;
    }
    return ::CallNextHookEx (NULL, nCode, wParam, lParam);
}

TEST_F (ClickHandlerTest, AnAddedButtonThatWindowsRefusedStaysWithItsCaptionReceiverAndTag)
{
    ASSERT_NO_FATAL_FAILURE (Open ());
    g_nButtonsRefused = 0;
    {
        CThreadCbtHook objHook (&RefuseAddedButtonWindows);
        ASSERT_TRUE (objHook.IsSet ());
        ::SendMessageW (m_hDesigned, BM_CLICK, 0, 0);
    }
    EXPECT_EQ (g_nButtonsRefused, 1);
    ASSERT_EQ (m_pWindow->m_aryDynamicObjects.GetCount (), 1);
    rg_button3* pAdded = GetAddedButton (m_pWindow, 0);
    ASSERT_NE (pAdded, nullptr);
    EXPECT_EQ (pAdded->GetSafeHwnd (), nullptr);
    EXPECT_EQ (GetChildWindows (m_hWnd).size (), 1u);
    EXPECT_STREQ (pAdded->GetWndObject ()->m_strText.GetText (), L"动态按钮");
    EXPECT_EQ (pAdded->m_slotClick.GetReceiverFunction (), &rg_my_main_window::OnButtonClickedThunk);
    EXPECT_EQ (pAdded->m_slotClick.PeekReceiver (), m_pWindow->m_pEventReceiver);
    EXPECT_EQ (pAdded->m_slotClick.GetTag (), 101);
    // The button stays connected as a listener even without a window.
    EXPECT_EQ (pAdded->IsListenerConnected (), 1);
    EXPECT_EQ (m_pWindow->m_pEventReceiver->GetRefCount (), ReceiverRefsWithAddedButtons (1));

    // A later creation shows the kept caption.
    ASSERT_EQ (pAdded->Create (m_pWindow, 0, 50, 100, 50, kAddedId, -1), 1);
    wchar_t szText[32] = L"";
    ::GetWindowTextW (pAdded->GetSafeHwnd (), szText, 32);
    EXPECT_STREQ (szText, L"动态按钮");
    EXPECT_EQ (::GetParent (pAdded->GetSafeHwnd ()), m_hWnd);
    EXPECT_TRUE (m_objCapture.Reports ().empty ());
}
}
