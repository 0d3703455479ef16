// Reset gives a main window the fresh bodies of a default one and keeps what
// is its own: its event receiver and the click receivers of its buttons. On a
// window that exists, Reset, Assign and CopyFrom give the window up.
#include "live_window.h"

#include "zor_test_support.h"

namespace copytest
{
namespace
{
namespace ui = rg_zorvane_MFCJieMian_base;

TEST (Reset, AWindowlessMainWindowGetsFreshBodiesAndNoWindow)
{
    zortest::CAssertCapture capture;
    // The live block count and the thread's window count are taken before the object exists and
    // are compared at the end: Reset must leak no memory and create no window.
    const INT64 npBlocksBefore = g_objZorApp.GetMemManager ()->GetLiveBlockCount ();
    const size_t nWindowsBefore = CountThreadWindows ();

    rg_my_main_window* pWindow = ZorNewObject<rg_my_main_window> ();
    pWindow->m_strValueText = L"窗口";
    pWindow->m_objButton1.m_strValueText = L"一";
    pWindow->m_objButton2.m_strValueText = L"二";
    const WINDOW_STATE stBefore = CaptureState (*pWindow);

    pWindow->Reset ();

    const WINDOW_STATE stAfter = CaptureState (*pWindow);
    // Each of the three new bodies must be fresh, distinct from all three old ones and from each
    // other, and held only by this window.
    for (CRefObject* pBody : {stAfter.pBody, stAfter.pButton1Body, stAfter.pButton2Body})
    {
        ASSERT_NE (nullptr, pBody);
        EXPECT_NE (stBefore.pBody, pBody);
        EXPECT_NE (stBefore.pButton1Body, pBody);
        EXPECT_NE (stBefore.pButton2Body, pBody);
        EXPECT_EQ (1, pBody->GetRefCount ());
    }
    EXPECT_NE (stAfter.pBody, stAfter.pButton1Body);
    EXPECT_NE (stAfter.pButton1Body, stAfter.pButton2Body);
    EXPECT_EQ (nullptr, stAfter.hWnd);
    EXPECT_EQ (nullptr, stAfter.hButton1);
    EXPECT_EQ (nullptr, pWindow->m_objButton2.GetSafeHwnd ());
    EXPECT_TRUE (stAfter.aryElements.empty ());
    // The body carries the default caption meant for a window created later, while every value
    // text is empty again.
    EXPECT_STREQ (L"我的主窗口", pWindow->GetWndObject ()->m_strText.GetText ());
    EXPECT_TRUE (pWindow->m_strValueText.IsEmptyText ());
    EXPECT_TRUE (pWindow->m_objButton1.m_strValueText.IsEmptyText ());
    EXPECT_TRUE (pWindow->m_objButton2.m_strValueText.IsEmptyText ());

    // Its own receiver and click registration stay; no listener is left
    // behind, neither this object's nor the destroyed temporary's.
    EXPECT_EQ (stBefore.pEventReceiver, pWindow->m_pEventReceiver);
    EXPECT_EQ (pWindow, pWindow->m_pEventReceiver->m_pZorObject);
    // Button 2's click slot still names this window's receiver, the thunk and tag 0, so clicks on
    // a window created later would still be routed here.
    EXPECT_EQ (pWindow->m_pEventReceiver, pWindow->m_objButton2.m_slotClick.PeekReceiver ());
    EXPECT_EQ (&rg_my_main_window::OnButtonClickedThunk, pWindow->m_objButton2.m_slotClick.GetReceiverFunction ());
    EXPECT_EQ (0, pWindow->m_objButton2.m_slotClick.GetTag ());
    EXPECT_EQ (0, stAfter.nFormListener);
    EXPECT_EQ (0, stAfter.nButton1Listener);
    EXPECT_EQ (0, stAfter.nButton2Listener);
    EXPECT_EQ (nullptr, dynamic_cast<ui::CZWnd_WinForm*> (pWindow->GetWnd ())->m_pFormListener);
    EXPECT_EQ (nullptr, dynamic_cast<ui::CZWnd_Button*> (pWindow->m_objButton1.GetWnd ())->m_pListener);
    EXPECT_EQ (nullptr, dynamic_cast<ui::CZWnd_Button*> (pWindow->m_objButton2.GetWnd ())->m_pListener);

    // Reset on a windowless object must not create a window.
    EXPECT_EQ (nWindowsBefore, CountThreadWindows ());
    pWindow->DeleteSelf ();
    // After the deletion the live block count is back at its start, so nothing of the old bodies
    // or of the temporary is left.
    EXPECT_EQ (npBlocksBefore, g_objZorApp.GetMemManager ()->GetLiveBlockCount ());
    EXPECT_TRUE (capture.Reports ().empty ());
}

// Assign, Reset and CopyFrom on a main window whose window exists: each gives
// the window up with its bodies.
class ReplacingALiveWindow : public LiveMainWindow, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp () override
    {
        // Counted before the base SetUp, so the window and its objects are part of what must be
        // freed by the end.
        m_npBlocksBefore = g_objZorApp.GetMemManager ()->GetLiveBlockCount ();
        LiveMainWindow::SetUp ();
    }

    INT64 m_npBlocksBefore = 0;
};

TEST_P (ReplacingALiveWindow, DestroysTheWindowEndsTheLoopAndEmptiesTheArray)
{
    zortest::CAssertCapture capture;
    ClickDesignedButton ();
    ClickDesignedButton ();
    ASSERT_EQ (2, m_pWindow->m_aryDynamicObjects.GetCount ());
    const std::vector<HWND> aryWindows = {m_hWnd, m_pWindow->m_objButton1.GetSafeHwnd (),
                                          DynamicButtonAt (*m_pWindow, 0), DynamicButtonAt (*m_pWindow, 1)};
    for (HWND hWnd : aryWindows)
        ASSERT_TRUE (::IsWindow (hWnd));
    // The MFC application must treat this window as its main window, which is why destroying it
    // posts WM_QUIT.
    ASSERT_EQ (static_cast<CWnd*> (m_pWindow->GetWnd ()), g_objZorMfcApp.m_pMainWnd);
    CZorEventObjectPointer* pEventReceiver = m_pWindow->m_pEventReceiver;
    // The receiver's count includes a share for each of the two added buttons; the helper gives
    // the expected number.
    ASSERT_EQ (zortest::ReceiverRefsWithAddedButtons (2), pEventReceiver->GetRefCount ());
    // Any earlier quit message is removed, so the one checked below can only come from the
    // replacement.
    zortest::DrainQuitMessages ();

    {
        // The default source lives only in this block, so its destruction also happens before the
        // checks.
        rg_my_main_window objDefault;
        // 0 assigns from the default, 1 calls Reset, and any other value calls CopyFrom, which
        // must answer 1.
        switch (GetParam ())
        {
        case 0:
            m_pWindow->Assign (objDefault);
            break;
        case 1:
            m_pWindow->Reset ();
            break;
        default:
            EXPECT_EQ (1, m_pWindow->CopyFrom (objDefault));
            break;
        }
    }

    // Every window captured above must be destroyed: the main window, its first button and both
    // added buttons.
    for (HWND hWnd : aryWindows)
        EXPECT_FALSE (::IsWindow (hWnd));
    EXPECT_EQ (nullptr, m_pWindow->GetSafeHwnd ());
    EXPECT_EQ (nullptr, g_objZorMfcApp.m_pMainWnd);
    MSG msg;
    // Taking the quit message off the queue here also keeps it from ending a later box.
    EXPECT_TRUE (::PeekMessageW (&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) << "no quit message posted";
    EXPECT_EQ (0, m_pWindow->m_aryDynamicObjects.GetCount ());
    // The added buttons' registrations went with them.
    EXPECT_EQ (pEventReceiver, m_pWindow->m_pEventReceiver);
    EXPECT_EQ (m_pWindow, pEventReceiver->m_pZorObject);
    // With the added buttons gone, only the owner and both designed buttons hold the receiver.
    EXPECT_EQ (zortest::kReceiverRefsOwnerAndBothButtons, pEventReceiver->GetRefCount ());

    m_pWindow->DeleteSelf ();
    // Cleared so that TearDown does not delete it again.
    m_pWindow = NULL;
    EXPECT_EQ (m_npBlocksBefore, g_objZorApp.GetMemManager ()->GetLiveBlockCount ());
    EXPECT_TRUE (capture.Reports ().empty ());
}

std::string ReplacementName (const ::testing::TestParamInfo<int>& info)
{
    const char* aryNames[] = {"Assign", "Reset", "CopyFrom"};
    return aryNames[info.param];
}

INSTANTIATE_TEST_SUITE_P (ThroughEachOperation, ReplacingALiveWindow, ::testing::Values (0, 1, 2), ReplacementName);
}
}
