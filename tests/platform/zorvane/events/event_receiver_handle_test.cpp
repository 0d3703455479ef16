// The event receiver handle: its count, nested sends, and Detach against
// sends in progress on its own and on another thread.
#include "event_test_support.h"

#include <string>
#include <vector>

namespace
{
using eventtest::CEvent;
using eventtest::CTestThread;
using eventtest::EventsTest;
using eventtest::g_objReceived;
using rg_zorvane_MFCJieMian_base::rg_button3;

const wchar_t kReportSendAfterDetach[] = L"运行时校验失败(\"zor_classes\", 291): FALSE";

CZorEventObjectPointer* NewHandle (CZorObject* pTarget)
{
    return ZorNewObject<CZorEventObjectPointer> (pTarget);
}

TEST_F (EventsTest, NewHandleHoldsOneReferenceAndItsTarget)
{
    CZorObject objTarget;
    CZorEventObjectPointer* pHandle = NewHandle (&objTarget);
    EXPECT_EQ (1, pHandle->m_npRefCount);
    EXPECT_EQ (&objTarget, pHandle->m_pZorObject);
    EXPECT_EQ (0, pHandle->m_npNumSendingEvents);
    // The owner's reference is the only one: Detach deletes the handle.
    pHandle->Detach ();
    EXPECT_TRUE (m_objCapture.Reports ().empty ());
}

TEST_F (EventsTest, NestedSendsCountUpAndDownAndThenFreeTheSendingLock)
{
    CZorObject objTarget;
    CZorEventObjectPointer* pHandle = NewHandle (&objTarget);
    struct STEP
    {
        bool blBegin;
        INT64 npSending;
        INT64 npRefs;
    };
    // Each send holds a reference of its own, which EndSendEvent gives back.
    const STEP arySteps[] = {{true, 1, 2}, {true, 2, 3}, {false, 1, 2}, {true, 2, 3}, {false, 1, 2}, {false, 0, 1}};
    for (const STEP& step : arySteps)
    {
        if (step.blBegin)
        {
            pHandle->AddRef ();
            EXPECT_EQ (1, pHandle->BeginSendEvent ());
        }
        else
        {
            pHandle->EndSendEvent ();
        }
        EXPECT_EQ (step.npSending, pHandle->m_npNumSendingEvents);
        EXPECT_EQ (step.npRefs, pHandle->m_npRefCount);
    }

    // No send is in progress any more, so another thread's send begins.
    int nOtherThread = -1;
    CTestThread thread ([&] {
        pHandle->AddRef ();
        nOtherThread = pHandle->BeginSendEvent ();
        if (nOtherThread == 1)
            pHandle->EndSendEvent ();
        else
            pHandle->Release ();
    });
    ASSERT_TRUE (thread.Join ());
    EXPECT_EQ (1, nOtherThread);

    pHandle->Detach ();
    EXPECT_TRUE (m_objCapture.Reports ().empty ());
}

// A receiver function that holds its send open until it is let go.
struct BLOCKING_SEND
{
    CEvent objEntered;
    CEvent objRelease;
    volatile LONG nOrder;
    LONG nReceiverDone;
    LONG nDetachDone;
    CZorObject* pTargetSeen;
};
BLOCKING_SEND* g_pBlockingSend = NULL;

int BlockingReceiver (CZorObject* pReceiver, CZorObject*, int nTag)
{
    g_pBlockingSend->pTargetSeen = pReceiver;
    g_pBlockingSend->objEntered.Set ();
    g_pBlockingSend->objRelease.Wait ();
    g_pBlockingSend->nReceiverDone = ::InterlockedIncrement (&g_pBlockingSend->nOrder);
    return nTag;
}

TEST_F (EventsTest, DetachOnAnotherThreadWaitsUntilTheSendInProgressEnds)
{
    BLOCKING_SEND send = {};
    g_pBlockingSend = &send;
    CZorObject objTarget;
    CZorEventObjectPointer* pHandle = NewHandle (&objTarget);
    {
        rg_button3 objButton;
        objButton.SetClickReceiver (&BlockingReceiver, pHandle, 7);

        int nFired = -1;
        CTestThread sender ([&] { nFired = objButton.FireClickEvent (); });
        ASSERT_TRUE (send.objEntered.Wait ());
        EXPECT_EQ (1, pHandle->m_npNumSendingEvents);

        CEvent objDetachStarting;
        CEvent objDetached;
        CTestThread detacher ([&] {
            objDetachStarting.Set ();
            pHandle->Detach ();
            send.nDetachDone = ::InterlockedIncrement (&send.nOrder);
            objDetached.Set ();
        });
        ASSERT_TRUE (objDetachStarting.Wait ());
        // While the receiver runs, Detach has not come back and the target stays.
        EXPECT_FALSE (objDetached.Wait (500));
        EXPECT_EQ (&objTarget, pHandle->m_pZorObject);

        send.objRelease.Set ();
        ASSERT_TRUE (sender.Join ());
        ASSERT_TRUE (detacher.Join ());
        EXPECT_EQ (7, nFired);
        EXPECT_EQ (&objTarget, send.pTargetSeen);
        EXPECT_LT (send.nReceiverDone, send.nDetachDone);
        EXPECT_EQ (nullptr, pHandle->m_pZorObject);
        EXPECT_EQ (0, pHandle->m_npNumSendingEvents);
        // The click slot's reference is the last.
        EXPECT_EQ (1, pHandle->m_npRefCount);
    }
    g_pBlockingSend = NULL;
    EXPECT_TRUE (m_objCapture.Reports ().empty ());
}

// A receiver function that detaches its own handle and then goes on.
struct DETACHING_SEND
{
    CZorEventObjectPointer* pHandle;
    int nCalls;
    bool blTargetClearedInside;
    bool blWentOn;
};
DETACHING_SEND g_objDetachingSend = {};

int DetachingReceiver (CZorObject*, CZorObject*, int nTag)
{
    g_objDetachingSend.nCalls++;
    g_objDetachingSend.pHandle->Detach ();
    g_objDetachingSend.blTargetClearedInside = g_objDetachingSend.pHandle->m_pZorObject == NULL;
    g_objDetachingSend.blWentOn = true;
    return nTag;
}

TEST_F (EventsTest, DetachInsideASendOnTheSameThreadDoesNotWait)
{
    CZorObject objTarget;
    CZorEventObjectPointer* pHandle = NewHandle (&objTarget);
    g_objDetachingSend = {pHandle, 0, false, false};
    {
        rg_button3 objButton;
        objButton.SetClickReceiver (&DetachingReceiver, pHandle, 5);

        int nFirst = -1;
        int nSecond = -1;
        std::vector<std::wstring> aryReportsOfThatThread;
        CTestThread sender ([&] {
            nFirst = objButton.FireClickEvent ();
            nSecond = objButton.FireClickEvent ();
            aryReportsOfThatThread = m_objCapture.Reports ();
        });
        // A Detach that waited for its own thread's send would never return.
        ASSERT_TRUE (sender.Join ());
        EXPECT_EQ (5, nFirst);
        EXPECT_TRUE (g_objDetachingSend.blTargetClearedInside);
        EXPECT_TRUE (g_objDetachingSend.blWentOn);
        // The detaching thread's later send is refused with a report.
        EXPECT_EQ (0, nSecond);
        EXPECT_EQ (std::vector<std::wstring> {kReportSendAfterDetach}, aryReportsOfThatThread);

        m_objCapture.Clear ();
        EXPECT_EQ (0, objButton.FireClickEvent ());
        EXPECT_TRUE (m_objCapture.Reports ().empty ());
        EXPECT_EQ (1, g_objDetachingSend.nCalls);
        EXPECT_EQ (0, pHandle->m_npNumSendingEvents);
        EXPECT_EQ (1, pHandle->m_npRefCount);
    }
}

TEST_F (EventsTest, SendsAfterDetachAreRefusedOnEveryThread)
{
    CZorObject objTarget;
    CZorEventObjectPointer* pHandle = NewHandle (&objTarget);
    rg_button3 objButton;
    objButton.SetClickReceiver (&eventtest::RecordingReceiver, pHandle, 3);
    ASSERT_EQ (103, objButton.FireClickEvent ());
    EXPECT_EQ (&objTarget, g_objReceived.pReceiver);
    EXPECT_EQ (&objButton, g_objReceived.pSource);
    EXPECT_EQ (3, g_objReceived.nTag);

    pHandle->Detach ();
    EXPECT_EQ (1, pHandle->m_npRefCount);
    EXPECT_TRUE (m_objCapture.Reports ().empty ());

    // On the detaching thread: a report, nothing called.
    EXPECT_EQ (0, objButton.FireClickEvent ());
    EXPECT_EQ (std::vector<std::wstring> {kReportSendAfterDetach}, m_objCapture.Reports ());

    // On any other thread: refused without a report.
    m_objCapture.Clear ();
    int nOther = -1;
    CTestThread other ([&] { nOther = objButton.FireClickEvent (); });
    ASSERT_TRUE (other.Join ());
    EXPECT_EQ (0, nOther);
    EXPECT_TRUE (m_objCapture.Reports ().empty ());

    EXPECT_EQ (1, g_objReceived.nCalls);
    EXPECT_EQ (1, pHandle->m_npRefCount);
}
}
