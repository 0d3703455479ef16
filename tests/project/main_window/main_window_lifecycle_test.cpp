// The main window object from construction through its window, clicks on its
// designed button, the closing of the window and its own destruction.
#include "end_mark.h"
#include "main_window_fixture.h"

namespace
{
using mainwindowtest::GetChildWindows;
using mainwindowtest::GetWindowTextString;
using mainwindowtest::kReceiverRefsOwnerAndBothButtons;
using mainwindowtest::kReceiverRefsOwnerAndSecondButton;
using mainwindowtest::MainWindowTest;
using mainwindowtest::ReceiverRefsWithAddedButtons;
using rg_zorvane_app::rg_my_main_window;
using rg_zorvane_MFCJieMian_base::rg_button3;
using zortest::MarkEndOf;

TEST_F (MainWindowTest, NewObjectHasNoWindowAndRoutesOnlyTheSecondButton)
{
    rg_my_main_window* pWindow = NewWindowObject ();
    EXPECT_EQ (nullptr, pWindow->GetSafeHwnd ());
    EXPECT_EQ (0, pWindow->m_aryDynamicObjects.GetCount ());
    EXPECT_STREQ (L"我的主窗口", pWindow->GetWndObject ()->m_strText.GetText ());

    CZorEventObjectPointer* pHandle = pWindow->m_pEventReceiver;
    ASSERT_NE (nullptr, pHandle);
    EXPECT_EQ (pWindow, pHandle->m_pZorObject);
    EXPECT_EQ (kReceiverRefsOwnerAndSecondButton, pHandle->m_npRefCount);

    EXPECT_EQ (&rg_my_main_window::OnButtonClickedThunk, pWindow->m_objButton2.m_slotClick.GetReceiverFunction ());
    EXPECT_EQ (pHandle, pWindow->m_objButton2.m_slotClick.PeekReceiver ());
    EXPECT_EQ (0, pWindow->m_objButton2.m_slotClick.GetTag ());

    EXPECT_EQ (nullptr, pWindow->m_objButton1.m_slotClick.GetReceiverFunction ());
    EXPECT_EQ (nullptr, pWindow->m_objButton1.m_slotClick.PeekReceiver ());
    EXPECT_EQ (0, pWindow->m_objButton1.m_slotClick.GetTag ());

    DestroyWindowObject ();
}

TEST_F (MainWindowTest, CreatedWindowHasTheDesignedSizeCaptionAndButton)
{
    rg_my_main_window* pWindow = NewWindowObject ();
    HWND hWnd = OpenWindow ();
    ASSERT_NE (nullptr, hWnd);
    EXPECT_EQ (static_cast<CWnd*> (pWindow->GetWnd ()), g_objZorMfcApp.m_pMainWnd);

    RECT rc = {};
    ::GetClientRect (hWnd, &rc);
    EXPECT_EQ (500, rc.right - rc.left);
    EXPECT_EQ (300, rc.bottom - rc.top);
    EXPECT_EQ (L"我的主窗口", GetWindowTextString (hWnd));

    EXPECT_EQ (kReceiverRefsOwnerAndBothButtons, pWindow->m_pEventReceiver->m_npRefCount);
    EXPECT_EQ (pWindow->m_pEventReceiver, pWindow->m_objButton1.m_slotClick.PeekReceiver ());
    // Known by identity, so only the stored tag shows a wrong one.
    EXPECT_EQ (&rg_my_main_window::OnButtonClickedThunk, pWindow->m_objButton1.m_slotClick.GetReceiverFunction ());
    EXPECT_EQ (0, pWindow->m_objButton1.m_slotClick.GetTag ());
    std::vector<HWND> aryChildren = GetChildWindows (hWnd);
    ASSERT_EQ (1u, aryChildren.size ());
    EXPECT_EQ (pWindow->m_objButton1.GetSafeHwnd (), aryChildren[0]);
    EXPECT_EQ (L"动态生成组件", GetWindowTextString (aryChildren[0]));

    CloseWindow ();
    DestroyWindowObject ();
}

TEST_F (MainWindowTest, EachClickOnTheDesignedButtonAddsOneButton)
{
    rg_my_main_window* pWindow = NewWindowObject ();
    HWND hWnd = OpenWindow ();
    ASSERT_NE (nullptr, hWnd);
    HWND hButton1 = pWindow->m_objButton1.GetSafeHwnd ();
    for (int n = 1; n <= 3; n++)
    {
        SCOPED_TRACE (n);
        ::SendMessageW (hButton1, BM_CLICK, 0, 0);
        EXPECT_EQ (ReceiverRefsWithAddedButtons (n), pWindow->m_pEventReceiver->m_npRefCount);
        EXPECT_EQ (n, pWindow->m_aryDynamicObjects.GetCount ());
        EXPECT_EQ (static_cast<size_t> (1 + n), GetChildWindows (hWnd).size ());
    }
    CloseWindow ();
    DestroyWindowObject ();
}

// The ids of the destroyed controls, in the order of their ends.
std::vector<int> g_aryDestroyedProbes;

// Every window made while the hook is set is counted and refused, so that a
// receiver function that ran (a new button, a message box) shows and never blocks.
int g_nWindowsAttempted = 0;
HHOOK g_hCbtHook = NULL;

LRESULT CALLBACK RefuseNewWindows (int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_CREATEWND)
    {
        g_nWindowsAttempted++;
        return 1;
    }
    return ::CallNextHookEx (g_hCbtHook, nCode, wParam, lParam);
}

int g_nClickAnswerAtEnd = -1;

// The reference the test takes on the handle to watch it past the object.
const INT64 kThisTestsRef = 1;

void ClickDesignedButtonOf (void* pvWindow)
{
    g_nClickAnswerAtEnd = static_cast<rg_my_main_window*> (pvWindow)->m_objButton1.FireClickEvent ();
}

TEST_F (MainWindowTest, DestroyingAfterCloseFreesMembersInOrderAndDeletesTheHandle)
{
    rg_my_main_window* pWindow = NewWindowObject ();
    HWND hWnd = OpenWindow ();
    ASSERT_NE (nullptr, hWnd);
    HWND hButton1 = pWindow->m_objButton1.GetSafeHwnd ();
    ::SendMessageW (hButton1, BM_CLICK, 0, 0);
    ::SendMessageW (hButton1, BM_CLICK, 0, 0);
    ASSERT_EQ (2, pWindow->m_aryDynamicObjects.GetCount ());

    g_aryDestroyedProbes.clear ();
    MarkEndOf (&pWindow->m_objButton1, 1, &g_aryDestroyedProbes);
    for (INT64 i = 0; i < 2; i++)
    {
        CZorWrapperObject* pWrapper = static_cast<CZorWrapperObject*> (pWindow->m_aryDynamicObjects.GetAt (i));
        MarkEndOf (static_cast<rg_button3*> (pWrapper->GetZorObjectAs (rg_button3::sGetRuntimeClass ())),
                   static_cast<int> (10 + i), &g_aryDestroyedProbes);
    }
    // When the first member goes, the window's handle must be detached: a
    // click on the designed button, which still lives, then reaches nothing.
    g_nClickAnswerAtEnd = -1;
    MarkEndOf (&pWindow->m_objButton2, 2, &g_aryDestroyedProbes, &ClickDesignedButtonOf, pWindow);

    CZorEventObjectPointer* pHandle = pWindow->m_pEventReceiver;
    pHandle->AddRef ();
    CloseWindow ();
    EXPECT_EQ (ReceiverRefsWithAddedButtons (2) + kThisTestsRef, pHandle->m_npRefCount);

    g_nWindowsAttempted = 0;
    g_hCbtHook = ::SetWindowsHookExW (WH_CBT, &RefuseNewWindows, NULL, ::GetCurrentThreadId ());
    ASSERT_NE (nullptr, g_hCbtHook);
    {
        zortest::CAssertCapture objDuringDestruction;
        pWindow->DeleteSelf ();
        m_pWindow = NULL;
        ::UnhookWindowsHookEx (g_hCbtHook);
        g_hCbtHook = NULL;
        // The send refused on the thread that detached the handle.
        EXPECT_EQ ((std::vector<std::wstring> {L"运行时校验失败(\"zor_classes\", 291): FALSE"}),
                   objDuringDestruction.Reports ());
    }

    EXPECT_EQ (0, g_nClickAnswerAtEnd);
    EXPECT_EQ (0, g_nWindowsAttempted);
    // The second button, then the added ones as they were made, then the first.
    EXPECT_EQ ((std::vector<int> {2, 10, 11, 1}), g_aryDestroyedProbes);
    // Only this test's reference is left on the detached handle.
    EXPECT_EQ (kThisTestsRef, pHandle->m_npRefCount);
    EXPECT_EQ (nullptr, pHandle->m_pZorObject);
    pHandle->Release ();
    EXPECT_EQ (m_npLiveBlocks, g_objZorApp.GetMemManager ()->GetLiveBlockCount ());
}
}
