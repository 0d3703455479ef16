// A clone of a shown main window is a second set of handles on its windows
// and buttons: clicks keep reaching the source, and the clone goes without
// taking anything from the screen.
#include "live_window.h"

#include "window_query.h"
#include "zor_test_support.h"

namespace copytest
{
namespace
{
TEST_F (LiveMainWindow, CloneSharesTheButtonsWhileClicksStillReachTheSource)
{
    // Each failed runtime check during the test becomes a report, and the last line requires that
    // there are none.
    zortest::CAssertCapture capture;
    for (int i = 0; i < 3; i++)
        ClickDesignedButton ();
    // Three added buttons give the clone three wrappers whose copies can be told apart from the
    // source's.
    ASSERT_EQ (3, m_pWindow->m_aryDynamicObjects.GetCount ());
    const WINDOW_STATE stSource = CaptureState (*m_pWindow);

    // The clone shares the reference bodies of the window and of both designed buttons, as the
    // next three checks show.
    rg_my_main_window* pClone = static_cast<rg_my_main_window*> (m_pWindow->Clone ());
    ASSERT_NE (nullptr, pClone);
    EXPECT_EQ (m_pWindow->GetRefObject (), pClone->GetRefObject ());
    EXPECT_EQ (m_pWindow->m_objButton1.GetRefObject (), pClone->m_objButton1.GetRefObject ());
    EXPECT_EQ (m_pWindow->m_objButton2.GetRefObject (), pClone->m_objButton2.GetRefObject ());

    ASSERT_EQ (3, pClone->m_aryDynamicObjects.GetCount ());
    for (INT64 i = 0; i < 3; i++)
    {
        SCOPED_TRACE (i);
        // Each array element of the clone is a new wrapper object, yet it wraps the same button as
        // the source's element, so each holder is counted by both windows, hence 2.
        EXPECT_NE (stSource.aryElements[i], pClone->m_aryDynamicObjects.GetAt (i));
        EXPECT_EQ (stSource.aryWrapped[i], WrapperAt (*pClone, i)->GetZorObjectPointer ());
        EXPECT_EQ (2, WrapperAt (*m_pWindow, i)->GetHolder ()->GetRefCount ());
    }

    // The clone gets an event receiver of its own that points back at the clone, while the
    // source's receiver still points at the source.
    ASSERT_NE (nullptr, pClone->m_pEventReceiver);
    EXPECT_NE (m_pWindow->m_pEventReceiver, pClone->m_pEventReceiver);
    EXPECT_EQ (pClone, pClone->m_pEventReceiver->m_pZorObject);
    EXPECT_EQ (m_pWindow, m_pWindow->m_pEventReceiver->m_pZorObject);
    // The shared windows keep reporting to the source's controls.
    EXPECT_EQ (1, m_pWindow->IsListenerConnected ());
    EXPECT_EQ (1, m_pWindow->m_objButton1.IsListenerConnected ());
    EXPECT_EQ (0, pClone->IsListenerConnected ());
    EXPECT_EQ (0, pClone->m_objButton1.IsListenerConnected ());

    // A click on a button reached through the clone opens the greeting owned by the source window,
    // so the source is the one that handles it.
    ExpectOneGreetingBox (ClickAndCollectBoxes (DynamicButtonAt (*pClone, 1)), m_hWnd);
    ClickDesignedButton ();
    // The button added after cloning goes only into the source's array: 4 against the clone's 3.
    EXPECT_EQ (4, m_pWindow->m_aryDynamicObjects.GetCount ());
    EXPECT_EQ (3, pClone->m_aryDynamicObjects.GetCount ());

    // Deleting the clone must leave the shared windows on screen; pumping messages lets anything
    // posted by the deletion run before the state is compared.
    pClone->DeleteSelf ();
    zortest::PumpMessages ();
    ExpectSameState (stSource, [&] {
        // The fourth button is the one added above.
        WINDOW_STATE st = CaptureState (*m_pWindow);
        st.aryElements.resize (3);
        st.aryWrapped.resize (3);
        return st;
    }());
    EXPECT_TRUE (::IsWindowVisible (m_hWnd));
    EXPECT_EQ (L"我的主窗口", winquery::GetWindowTextString (m_hWnd));
    EXPECT_EQ (L"动态生成组件", winquery::GetWindowTextString (stSource.hButton1));
    for (INT64 i = 0; i < 3; i++)
    {
        SCOPED_TRACE (i);
        // With the clone gone, each holder is counted once again.
        EXPECT_EQ (1, WrapperAt (*m_pWindow, i)->GetHolder ()->GetRefCount ());
        HWND hButton = DynamicButtonAt (*m_pWindow, i);
        EXPECT_TRUE (::IsWindow (hButton));
        EXPECT_TRUE (::IsWindowVisible (hButton));
        EXPECT_EQ (m_hWnd, ::GetParent (hButton));
    }
    // One child beyond the added buttons: 4 added plus 1 gives 5, and the next added button makes
    // 6.
    EXPECT_EQ (5u, CountChildWindows (m_hWnd));

    ClickDesignedButton ();
    EXPECT_EQ (5, m_pWindow->m_aryDynamicObjects.GetCount ());
    EXPECT_EQ (6u, CountChildWindows (m_hWnd));
    // After the clone is gone, the source still handles clicks on its first added button.
    ExpectOneGreetingBox (ClickAndCollectBoxes (DynamicButtonAt (*m_pWindow, 0)), m_hWnd);
    EXPECT_TRUE (capture.Reports ().empty ());
}

TEST_F (LiveMainWindow, AssigningACloneFromADefaultWindowLeavesTheSourceButtons)
{
    zortest::CAssertCapture capture;
    ClickDesignedButton ();
    ClickDesignedButton ();
    ASSERT_EQ (2, m_pWindow->m_aryDynamicObjects.GetCount ());
    const WINDOW_STATE stSource = CaptureState (*m_pWindow);

    rg_my_main_window* pClone = static_cast<rg_my_main_window*> (m_pWindow->Clone ());
    ASSERT_NE (nullptr, pClone);
    CZorEventObjectPointer* pCloneReceiver = pClone->m_pEventReceiver;
    // Source and clone share the window body, so it counts 2 before the assignment.
    EXPECT_EQ (2, m_pWindow->GetRefObject ()->GetRefCount ());
    {
        // Assigning this default window to the clone moves the clone onto the default's bodies and
        // empties its array, while the clone keeps its own receiver.
        rg_my_main_window objDefault;
        *pClone = objDefault;

        EXPECT_EQ (0, pClone->m_aryDynamicObjects.GetCount ());
        EXPECT_EQ (objDefault.GetRefObject (), pClone->GetRefObject ());
        EXPECT_EQ (objDefault.m_objButton1.GetRefObject (), pClone->m_objButton1.GetRefObject ());
        EXPECT_EQ (objDefault.m_objButton2.GetRefObject (), pClone->m_objButton2.GetRefObject ());
        EXPECT_EQ (pCloneReceiver, pClone->m_pEventReceiver);
        EXPECT_EQ (pClone, pClone->m_pEventReceiver->m_pZorObject);
    }
    // The source holds its bodies alone again; its buttons lost only a share.
    EXPECT_EQ (1, m_pWindow->GetRefObject ()->GetRefCount ());
    EXPECT_EQ (1, m_pWindow->m_objButton1.GetRefObject ()->GetRefCount ());
    ExpectSameState (stSource, CaptureState (*m_pWindow));
    for (INT64 i = 0; i < 2; i++)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (1, WrapperAt (*m_pWindow, i)->GetHolder ()->GetRefCount ());
        EXPECT_TRUE (::IsWindow (DynamicButtonAt (*m_pWindow, i)));
    }
    EXPECT_TRUE (::IsWindowVisible (m_hWnd));
    EXPECT_EQ (3u, CountChildWindows (m_hWnd));

    // Deleting the clone after the assignment touches nothing of the source: its window stays and
    // its added buttons still answer clicks.
    pClone->DeleteSelf ();
    EXPECT_TRUE (::IsWindow (m_hWnd));
    ExpectOneGreetingBox (ClickAndCollectBoxes (DynamicButtonAt (*m_pWindow, 1)), m_hWnd);
    ClickDesignedButton ();
    EXPECT_EQ (3, m_pWindow->m_aryDynamicObjects.GetCount ());
    EXPECT_TRUE (capture.Reports ().empty ());
}
}
}
