// The application instance keeps one startup object: every further one is
// reported and left unregistered, and deleting it leaves the first in place.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "zcls_rg_startup_class.h"
#include "zor_test_support.h"

namespace
{
using rg_zorvane_app::rg_startup_class;

// The report that a second startup object raises; each case below must produce it exactly once.
const wchar_t kSecondStartupReport[] = L"运行时校验失败(\"zor_classes\", 13): g_objZorApp.m_pZorAppObject == NULL";

TEST (StartupObject, ASecondOneIsReportedAndTheFirstStaysRegistered)
{
    // Requires that no earlier test left a startup object registered.
    ASSERT_EQ (nullptr, g_objZorApp.m_pZorAppObject);
    rg_startup_class* pFirst = static_cast<rg_startup_class*> (rg_startup_class::sCreateObject ());
    ASSERT_NE (nullptr, pFirst);
    ASSERT_EQ (static_cast<CZorObject*> (pFirst), g_objZorApp.m_pZorAppObject);

    // Each makes a second startup object, checks it while it lives and ends it.
    struct CASE
    {
        const char* szWhat;
        std::function<void (rg_startup_class&)> fnRun;
    };
    // Checks a second object while it lives: it must be a distinct object of the same runtime
    // class, and the first must still be the registered one.
    auto fnCheckSecond = [pFirst] (CZorObject* pSecond) {
        ASSERT_NE (nullptr, pSecond);
        EXPECT_NE (static_cast<CZorObject*> (pFirst), pSecond);
        EXPECT_EQ (rg_startup_class::sGetRuntimeClass (), pSecond->GetRuntimeClass ());
        EXPECT_EQ (static_cast<CZorObject*> (pFirst), g_objZorApp.m_pZorAppObject);
    };
    // One made on the heap is checked, then deleted.
    auto fnCheckAndDeleteSecond = [&] (CZorObject* pSecond) {
        fnCheckSecond (pSecond);
        if (pSecond != NULL)
            pSecond->DeleteSelf ();
    };
    const CASE aryCases[] = {
        {"copy constructor",
         [&] (rg_startup_class& objFirst) {
             // The stack copy is checked and then destroyed at the end of the lambda, which must
             // not unregister the first.
             rg_startup_class objCopy (objFirst);
             fnCheckSecond (&objCopy);
         }},
        {"Clone", [&] (rg_startup_class& objFirst) { fnCheckAndDeleteSecond (objFirst.Clone ()); }},
        {"CreateNew", [&] (rg_startup_class& objFirst) { fnCheckAndDeleteSecond (objFirst.CreateNew ()); }},
        {"Reset",
         [] (rg_startup_class& objFirst) {
             // Reset also raises the report once; the main window member must come out of it with
             // a new body.
             CRefObject* pBodyBefore = objFirst.m_objMainWindow.GetRefObject ();
             objFirst.Reset ();
             EXPECT_NE (pBodyBefore, objFirst.m_objMainWindow.GetRefObject ());
         }},
    };
    for (const CASE& c : aryCases)
    {
        SCOPED_TRACE (c.szWhat);
        zortest::CAssertCapture capture;
        c.fnRun (*pFirst);
        ASSERT_EQ (1u, capture.Reports ().size ());
        EXPECT_EQ (kSecondStartupReport, capture.Reports ()[0]);
        // Whatever the case, the first object stays registered after the second is gone.
        EXPECT_EQ (static_cast<CZorObject*> (pFirst), g_objZorApp.m_pZorAppObject);
    }

    pFirst->DeleteSelf ();
    EXPECT_EQ (nullptr, g_objZorApp.m_pZorAppObject);
}

TEST (StartupObject, ACopyOfTheStartupObjectSharesTheMainWindowBodies)
{
    zortest::CAssertCapture capture;
    rg_startup_class* pFirst = static_cast<rg_startup_class*> (rg_startup_class::sCreateObject ());
    ASSERT_NE (nullptr, pFirst);
    pFirst->m_objMainWindow.m_strValueText = L"主";
    // Cloning raises the one report that the end of the test expects.
    rg_startup_class* pClone = static_cast<rg_startup_class*> (pFirst->Clone ());
    ASSERT_NE (nullptr, pClone);
    EXPECT_EQ (pFirst->m_objMainWindow.GetRefObject (), pClone->m_objMainWindow.GetRefObject ());
    EXPECT_EQ (pFirst->m_objMainWindow.m_objButton1.GetRefObject (),
               pClone->m_objMainWindow.m_objButton1.GetRefObject ());
    EXPECT_STREQ (L"主", pClone->m_objMainWindow.m_strValueText.GetText ());
    // The clone shares the main window's bodies and value text but gives its own main window a
    // receiver of its own.
    EXPECT_NE (pFirst->m_objMainWindow.m_pEventReceiver, pClone->m_objMainWindow.m_pEventReceiver);

    // CopyFrom takes startup objects only.
    EXPECT_EQ (0, pClone->CopyFrom (pFirst->m_objMainWindow));
    EXPECT_EQ (1, pClone->CopyFrom (*pFirst));
    EXPECT_EQ (pFirst->m_objMainWindow.GetRefObject (), pClone->m_objMainWindow.GetRefObject ());

    pClone->DeleteSelf ();
    // Deleting the clone leaves the first registered, and only deleting the first clears the slot.
    EXPECT_EQ (static_cast<CZorObject*> (pFirst), g_objZorApp.m_pZorAppObject);
    pFirst->DeleteSelf ();
    EXPECT_EQ (nullptr, g_objZorApp.m_pZorAppObject);
    // Only the Clone above raised a report; the CopyFrom calls raised none.
    ASSERT_EQ (1u, capture.Reports ().size ());
    EXPECT_EQ (kSecondStartupReport, capture.Reports ()[0]);
}
}
