/*
 * Provides helpers shared by the copy tests. CaptureState snapshots what a copy may change of a
 * main window, and ExpectSameState compares two snapshots field by field. The window helpers reach
 * the added buttons through the wrappers in the dynamic array. ClickAndCollectBoxes sends a click
 * and returns the message boxes that a closer recorded and shut while it ran. The fixture opens a
 * live main window in SetUp and, in TearDown, deletes it unless a test already did so and cleared
 * the pointer.
 */
#include "live_window.h"

#include "window_query.h"
#include "zor_test_support.h"

namespace copytest
{
namespace ui = rg_zorvane_MFCJieMian_base;

WINDOW_STATE CaptureState (const rg_my_main_window& objWindow)
{
    WINDOW_STATE st;
    st.hWnd = objWindow.GetSafeHwnd ();
    st.hButton1 = objWindow.m_objButton1.GetSafeHwnd ();
    st.pBody = objWindow.GetRefObject ();
    st.pButton1Body = objWindow.m_objButton1.GetRefObject ();
    st.pButton2Body = objWindow.m_objButton2.GetRefObject ();
    // One entry per array element, in order: the wrapper itself and the object it wraps, so a copy
    // that makes new wrappers for the same buttons differs only in the first list.
    for (INT64 i = 0; i < objWindow.m_aryDynamicObjects.GetCount (); i++)
    {
        st.aryElements.push_back (objWindow.m_aryDynamicObjects.GetAt (i));
        st.aryWrapped.push_back (WrapperAt (objWindow, i)->GetZorObjectPointer ());
    }
    st.nFormListener = objWindow.IsListenerConnected ();
    st.nButton1Listener = objWindow.m_objButton1.IsListenerConnected ();
    st.nButton2Listener = objWindow.m_objButton2.IsListenerConnected ();
    st.strValueText = objWindow.m_strValueText.GetText ();
    st.pEventReceiver = objWindow.m_pEventReceiver;
    return st;
}

void ExpectSameState (const WINDOW_STATE& stExpected, const WINDOW_STATE& stActual)
{
    EXPECT_EQ (stExpected.hWnd, stActual.hWnd);
    EXPECT_EQ (stExpected.hButton1, stActual.hButton1);
    EXPECT_EQ (stExpected.pBody, stActual.pBody);
    EXPECT_EQ (stExpected.pButton1Body, stActual.pButton1Body);
    EXPECT_EQ (stExpected.pButton2Body, stActual.pButton2Body);
    EXPECT_EQ (stExpected.aryElements, stActual.aryElements);
    EXPECT_EQ (stExpected.aryWrapped, stActual.aryWrapped);
    EXPECT_EQ (stExpected.nFormListener, stActual.nFormListener);
    EXPECT_EQ (stExpected.nButton1Listener, stActual.nButton1Listener);
    EXPECT_EQ (stExpected.nButton2Listener, stActual.nButton2Listener);
    EXPECT_EQ (stExpected.strValueText, stActual.strValueText);
    EXPECT_EQ (stExpected.pEventReceiver, stActual.pEventReceiver);
}

CZorWrapperObject* WrapperAt (const rg_my_main_window& objWindow, INT64 npIndex)
{
    return static_cast<CZorWrapperObject*> (objWindow.m_aryDynamicObjects.GetAt (npIndex));
}

HWND DynamicButtonAt (const rg_my_main_window& objWindow, INT64 npIndex)
{
    CZorObject* pButton = WrapperAt (objWindow, npIndex)->GetZorObjectPointer ();
    // A wrapper that holds nothing yields a null handle instead of a cast of a null pointer.
    return pButton != NULL ? static_cast<ui::CZorWinControl*> (pButton)->GetSafeHwnd () : NULL;
}

size_t CountChildWindows (HWND hWnd)
{
    return winquery::GetChildWindows (hWnd).size ();
}

size_t CountThreadWindows ()
{
    size_t nCount = 0;
    ::EnumThreadWindows (
        ::GetCurrentThreadId (),
        [] (HWND, LPARAM lParam) -> BOOL {
            (*reinterpret_cast<size_t*> (lParam))++;
            return TRUE;
        },
        reinterpret_cast<LPARAM> (&nCount));
    return nCount;
}

std::vector<SEEN_BOX> ClickAndCollectBoxes (HWND hButton)
{
    // A pending WM_QUIT would end the box before it shows.
    zortest::DrainQuitMessages ();
    // The closer must exist before the click, because SendMessageW returns only after the button's
    // handler, and a message box opened by that handler stays modal until it is closed.
    zortest::CBoxCloser objCloser;
    ::SendMessageW (hButton, BM_CLICK, 0, 0);
    return objCloser.GetBoxes ();
}

void ExpectOneGreetingBox (const std::vector<SEEN_BOX>& aryBoxes, HWND hOwner)
{
    ASSERT_EQ (1u, aryBoxes.size ());
    EXPECT_EQ (hOwner, aryBoxes[0].hOwner);
    EXPECT_EQ (L"你好，新按钮！", aryBoxes[0].strText);
    EXPECT_EQ (L"信息:", aryBoxes[0].strCaption);
}

void LiveMainWindow::SetUp ()
{
    zortest::DrainQuitMessages ();
    // NewObject and Open come from the base class; Open must answer 1 and leave both the main
    // window and its first button existing.
    ASSERT_NE (nullptr, NewObject ());
    ASSERT_EQ (1, Open ());
    ASSERT_TRUE (::IsWindow (m_hWnd));
    ASSERT_TRUE (::IsWindow (m_pWindow->m_objButton1.GetSafeHwnd ()));
}

void LiveMainWindow::TearDown ()
{
    // Tests that delete the window themselves set m_pWindow to NULL, so it is not deleted twice.
    if (m_pWindow != NULL)
        Delete ();
}
}
