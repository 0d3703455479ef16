// Equality of the program's objects, which compares members by identity, and
// the new default objects that CreateNew makes.
#include <gtest/gtest.h>

#include <string>

#include "startup_object.h"
#include "zcls_rg_startup_class.h"
#include "zor_test_support.h"

namespace
{
using rg_zorvane_app::rg_my_main_window;
using rg_zorvane_app::rg_startup_class;

// Returns the caption stored in a control's body, which a window created from it would show, or a
// marker when the control has no body.
std::wstring PendingCaption (const rg_zorvane_MFCJieMian_base::CZorWinControl& objControl)
{
    rg_zorvane_MFCJieMian_base::CMfcWndObject* pBody = objControl.GetWndObject ();
    return pBody != NULL ? std::wstring (pBody->m_strText.GetText ()) : std::wstring (L"<no body>");
}

TEST (Equality, AnObjectEqualsItselfAndNoOtherObject)
{
    zortest::CAssertCapture capture;
    rg_my_main_window objWindow;
    identitytest::CRegisteredStartupObject objStartup;

    // An object is equal to itself at all three levels: IsEqual, IsEqualContent and
    // IsMembersEqual.
    EXPECT_EQ (1, objWindow.IsEqual (objWindow));
    EXPECT_EQ (1, objWindow.IsEqualContent (objWindow));
    EXPECT_EQ (1, objWindow.IsMembersEqual (objWindow));
    EXPECT_EQ (1, objStartup.Get ().IsEqual (objStartup.Get ()));

    // Main window against startup object: the class test answers, both ways.
    EXPECT_EQ (0, objWindow.IsEqual (objStartup.Get ()));
    EXPECT_EQ (0, objStartup.Get ().IsEqual (objWindow));
    // Neither a startup object nor its own main window member counts as equal to the other.
    EXPECT_EQ (0, objStartup.Get ().IsEqual (objStartup.Get ().m_objMainWindow));
    EXPECT_EQ (0, objStartup.Get ().m_objMainWindow.IsEqual (objStartup.Get ()));
    EXPECT_TRUE (capture.Reports ().empty ());
}

TEST (Equality, AWindowDoesNotEqualItsCloneThoughTheirValuesAgree)
{
    zortest::CAssertCapture capture;
    rg_my_main_window objWindow;
    objWindow.m_strValueText = L"值";
    // The clone shares bodies and value text with the source, yet IsEqual must still tell the two
    // apart.
    rg_my_main_window* pClone = static_cast<rg_my_main_window*> (objWindow.Clone ());
    ASSERT_NE (nullptr, pClone);

    // Same marks, data word, body and value text: the control level agrees...
    EXPECT_EQ (objWindow.GetRefObject (), pClone->GetRefObject ());
    // The qualified call runs the control class's version and bypasses any override in the main
    // window class.
    EXPECT_EQ (1, objWindow.CZorWinControl::IsEqualContent (*pClone));
    // ...but the members are other objects.
    EXPECT_EQ (0, objWindow.IsMembersEqual (*pClone));
    // IsEqual fails in both directions once the members differ.
    EXPECT_EQ (0, objWindow.IsEqual (*pClone));
    EXPECT_EQ (0, pClone->IsEqual (objWindow));
    pClone->DeleteSelf ();
    EXPECT_TRUE (capture.Reports ().empty ());
}

TEST (Equality, CreateNewMakesDistinctDefaultWindowsAndLeavesTheFirstAlone)
{
    zortest::CAssertCapture capture;
    // The live block count is taken before the block and checked after it, so the two CreateNew
    // results and the stack window must all be freed.
    const INT64 npBlocksBefore = g_objZorApp.GetMemManager ()->GetLiveBlockCount ();
    {
        rg_my_main_window objFirst;
        objFirst.m_strValueText = L"first";
        CRefObject* pBody = objFirst.GetRefObject ();
        CRefObject* pButton1Body = objFirst.m_objButton1.GetRefObject ();
        CRefObject* pButton2Body = objFirst.m_objButton2.GetRefObject ();
        CZorEventObjectPointer* pReceiver = objFirst.m_pEventReceiver;

        // Two calls on the same object must give two separate heap objects.
        CZorObject* aryNew[2] = {objFirst.CreateNew (), objFirst.CreateNew ()};
        ASSERT_NE (nullptr, aryNew[0]);
        ASSERT_NE (nullptr, aryNew[1]);
        EXPECT_NE (aryNew[0], aryNew[1]);
        for (CZorObject* p : aryNew)
        {
            EXPECT_NE (static_cast<CZorObject*> (&objFirst), p);
            EXPECT_EQ (objFirst.GetRuntimeClass (), p->GetRuntimeClass ());
            rg_my_main_window* pWindow = static_cast<rg_my_main_window*> (p);
            // Each new window is a default one: no window or button handle, an empty array, the
            // default caption, empty value text, a body of its own and a receiver pointing at
            // itself.
            EXPECT_EQ (nullptr, pWindow->GetSafeHwnd ());
            EXPECT_EQ (nullptr, pWindow->m_objButton1.GetSafeHwnd ());
            EXPECT_EQ (0, pWindow->m_aryDynamicObjects.GetCount ());
            EXPECT_EQ (L"我的主窗口", PendingCaption (*pWindow));
            EXPECT_TRUE (pWindow->m_strValueText.IsEmptyText ());
            EXPECT_NE (pBody, pWindow->GetRefObject ());
            ASSERT_NE (nullptr, pWindow->m_pEventReceiver);
            EXPECT_NE (pReceiver, pWindow->m_pEventReceiver);
            EXPECT_EQ (p, pWindow->m_pEventReceiver->m_pZorObject);
            // A fresh default window equals neither the source nor the other new one.
            EXPECT_EQ (0, objFirst.IsEqual (*p));
            EXPECT_EQ (0, p->IsEqual (objFirst));
        }
        EXPECT_EQ (0, aryNew[0]->IsEqual (*aryNew[1]));
        EXPECT_EQ (0, aryNew[1]->IsEqual (*aryNew[0]));

        // CreateNew leaves the source's bodies, receiver and value text as they were.
        EXPECT_EQ (pBody, objFirst.GetRefObject ());
        EXPECT_EQ (pButton1Body, objFirst.m_objButton1.GetRefObject ());
        EXPECT_EQ (pButton2Body, objFirst.m_objButton2.GetRefObject ());
        EXPECT_EQ (pReceiver, objFirst.m_pEventReceiver);
        EXPECT_EQ (&objFirst, pReceiver->m_pZorObject);
        EXPECT_STREQ (L"first", objFirst.m_strValueText.GetText ());

        // The new objects live on the heap and are deleted here, while objFirst goes at the end of
        // the block.
        aryNew[0]->DeleteSelf ();
        aryNew[1]->DeleteSelf ();
    }
    EXPECT_EQ (npBlocksBefore, g_objZorApp.GetMemManager ()->GetLiveBlockCount ());
    EXPECT_TRUE (capture.Reports ().empty ());
}
}
