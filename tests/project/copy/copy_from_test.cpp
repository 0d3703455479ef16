// CopyFrom takes only main windows; a main window assigned from itself keeps
// what it holds but no longer hears its own window.
#include <functional>

#include "live_window.h"

#include "zcls_rg_startup_class.h"
#include "zor_test_support.h"

namespace copytest
{
namespace
{
namespace ui = rg_zorvane_MFCJieMian_base;

TEST_F (LiveMainWindow, CopyFromAnotherKindOfObjectChangesNothing)
{
    ClickDesignedButton ();
    // A value text set before the snapshot shows whether a refused CopyFrom writes anything into
    // the window.
    m_pWindow->m_strValueText = L"保持";
    const WINDOW_STATE stBefore = CaptureState (*m_pWindow);
    // Both listeners are connected beforehand, so a refused CopyFrom that disconnected them would
    // show in the comparison.
    ASSERT_EQ (1, stBefore.nFormListener);
    ASSERT_EQ (1, stBefore.nButton1Listener);

    // Each case names a class other than the main window and makes one on the heap; std::function
    // lets lambdas of differing types share one array.
    struct CASE
    {
        const char* szWhat;
        std::function<CZorObject* ()> fnMake;
    };
    const CASE aryCases[] = {
        {"rg_button3", [] { return static_cast<CZorObject*> (ZorNewObject<ui::rg_button3> ()); }},
        {"CZorObjectArray", [] { return static_cast<CZorObject*> (ZorNewObject<CZorObjectArray> ()); }},
        {"CZorWinForm", [] { return static_cast<CZorObject*> (ZorNewObject<ui::CZorWinForm> ()); }},
        {"startup object", [] { return rg_zorvane_app::rg_startup_class::sCreateObject (); }},
    };
    // For every kind, CopyFrom must answer 0 and leave each captured field and the visible window
    // as they were.
    for (const CASE& c : aryCases)
    {
        SCOPED_TRACE (c.szWhat);
        zortest::CAssertCapture capture;
        CZorObject* pOther = c.fnMake ();
        ASSERT_NE (nullptr, pOther);
        EXPECT_EQ (0, m_pWindow->CopyFrom (*pOther));
        ExpectSameState (stBefore, CaptureState (*m_pWindow));
        EXPECT_TRUE (::IsWindowVisible (m_hWnd));
        pOther->DeleteSelf ();
        // The startup object registers itself with the application, so after its deletion the slot
        // must be empty again; the other kinds must leave it empty throughout.
        EXPECT_EQ (nullptr, g_objZorApp.m_pZorAppObject);
        EXPECT_TRUE (capture.Reports ().empty ());
    }
    // The designed button still adds a button after all the refused copies.
    ClickDesignedButton ();
    EXPECT_EQ (2, m_pWindow->m_aryDynamicObjects.GetCount ());
}

TEST_F (LiveMainWindow, CopyFromAnotherMainWindowSharesItsBodies)
{
    zortest::CAssertCapture capture;
    ClickDesignedButton ();
    m_pWindow->m_strValueText = L"源";
    const WINDOW_STATE stSource = CaptureState (*m_pWindow);

    // A heap target whose own receiver is kept across the copy, as a check below shows.
    rg_my_main_window* pTarget = ZorNewObject<rg_my_main_window> ();
    CZorEventObjectPointer* pTargetReceiver = pTarget->m_pEventReceiver;
    // Copying from a main window answers 1 and shares the source's bodies, window handle, value
    // text and array contents.
    EXPECT_EQ (1, pTarget->CopyFrom (*m_pWindow));

    EXPECT_EQ (m_pWindow->GetRefObject (), pTarget->GetRefObject ());
    EXPECT_EQ (m_pWindow->m_objButton1.GetRefObject (), pTarget->m_objButton1.GetRefObject ());
    EXPECT_EQ (m_pWindow->m_objButton2.GetRefObject (), pTarget->m_objButton2.GetRefObject ());
    EXPECT_EQ (m_hWnd, pTarget->GetSafeHwnd ());
    EXPECT_STREQ (L"源", pTarget->m_strValueText.GetText ());
    ASSERT_EQ (1, pTarget->m_aryDynamicObjects.GetCount ());
    EXPECT_EQ (stSource.aryWrapped[0], WrapperAt (*pTarget, 0)->GetZorObjectPointer ());
    EXPECT_EQ (pTargetReceiver, pTarget->m_pEventReceiver);
    ExpectSameState (stSource, CaptureState (*m_pWindow));

    // Deleting the target releases its shares without disturbing the source's window or listeners.
    pTarget->DeleteSelf ();
    ExpectSameState (stSource, CaptureState (*m_pWindow));
    ClickDesignedButton ();
    EXPECT_EQ (2, m_pWindow->m_aryDynamicObjects.GetCount ());
    EXPECT_TRUE (capture.Reports ().empty ());
}

// A class of its own that adds nothing: still a main window.
class CDerivedMainWindow : public rg_my_main_window
{
};

// Uses plain stack objects with no window opened, showing that CopyFrom accepts an object of a
// subclass of the main window class.
TEST (CopyFrom, TakesAWindowOfADerivedClass)
{
    zortest::CAssertCapture capture;
    CDerivedMainWindow objDerived;
    objDerived.m_strValueText = L"派生";
    rg_my_main_window objTarget;
    EXPECT_EQ (1, objTarget.CopyFrom (objDerived));
    EXPECT_EQ (objDerived.GetRefObject (), objTarget.GetRefObject ());
    EXPECT_EQ (objDerived.m_objButton2.GetRefObject (), objTarget.m_objButton2.GetRefObject ());
    EXPECT_STREQ (L"派生", objTarget.m_strValueText.GetText ());
    EXPECT_TRUE (capture.Reports ().empty ());
}

// Runs the self-assignment test once each for Assign, operator= and CopyFrom, chosen by the
// parameter 0, 1 or 2.
class SelfAssignment : public LiveMainWindow, public ::testing::WithParamInterface<int>
{
};

TEST_P (SelfAssignment, KeepsBodiesAndArrayButDisconnectsTheWindow)
{
    ClickDesignedButton ();
    ASSERT_EQ (1, m_pWindow->m_aryDynamicObjects.GetCount ());
    const WINDOW_STATE stBefore = CaptureState (*m_pWindow);
    ASSERT_EQ (1, stBefore.nButton2Listener);
    {
        zortest::CAssertCapture capture;
        // Parameter 0 calls Assign, 1 the assignment operator, which must return the object
        // itself, and any other value CopyFrom, which must answer 1.
        switch (GetParam ())
        {
        case 0:
            m_pWindow->Assign (*m_pWindow);
            break;
        case 1:
            EXPECT_EQ (m_pWindow, &(*m_pWindow = *m_pWindow));
            break;
        default:
            EXPECT_EQ (1, m_pWindow->CopyFrom (*m_pWindow));
            break;
        }
        // Each way of assigning from itself raises exactly one runtime-check report, with the same
        // text.
        ASSERT_EQ (1u, capture.Reports ().size ());
        EXPECT_EQ (L"运行时校验失败(\"zor_array\", 667): FALSE", capture.Reports ()[0]);
    }

    // From here a failed check is taken as a report, never a real box that
    // would hold the test thread until the suite's timeout.
    zortest::CAssertCapture capture;
    // Self-assignment keeps the handles, bodies, array and value text; only the three listener
    // counts drop to 0.
    WINDOW_STATE stExpected = stBefore;
    stExpected.nFormListener = 0;
    stExpected.nButton1Listener = 0;
    stExpected.nButton2Listener = 0;
    ExpectSameState (stExpected, CaptureState (*m_pWindow));
    // The steps below read element 0.
    ASSERT_EQ (1, m_pWindow->m_aryDynamicObjects.GetCount ()) << "the assignment emptied the array";
    // The bodies are still held once: assigning from itself neither adds nor drops a share.
    EXPECT_EQ (1, m_pWindow->GetRefObject ()->GetRefCount ());
    EXPECT_EQ (1, WrapperAt (*m_pWindow, 0)->GetHolder ()->GetRefCount ());
    EXPECT_TRUE (::IsWindowVisible (m_hWnd));

    // With the form's listener gone, the designed button no longer adds a button, so the count
    // stays 1 and the children stay 2.
    ClickDesignedButton ();
    EXPECT_EQ (1, m_pWindow->m_aryDynamicObjects.GetCount ());
    EXPECT_EQ (2u, CountChildWindows (m_hWnd));
    // The added button's listener is its own, so it still reaches the window.
    ExpectOneGreetingBox (ClickAndCollectBoxes (DynamicButtonAt (*m_pWindow, 0)), m_hWnd);
    EXPECT_TRUE (capture.Reports ().empty ());
}

// Turns the parameter into the suffix of the test name; it indexes the array directly, so it
// relies on the values 0 to 2 given below.
std::string OperationName (const ::testing::TestParamInfo<int>& info)
{
    const char* aryNames[] = {"Assign", "OperatorAssign", "CopyFrom"};
    return aryNames[info.param];
}

INSTANTIATE_TEST_SUITE_P (ThroughEachOperation, SelfAssignment, ::testing::Values (0, 1, 2), OperationName);
}
}
