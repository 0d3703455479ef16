// The click slot of a button: what SetClickReceiver stores, the references it
// holds, and what FireClickEvent then calls.
#include "event_test_support.h"

#include <string>
#include <vector>

namespace
{
using eventtest::EventsTest;
using eventtest::g_objReceived;
using rg_zorvane_MFCJieMian_base::CZWnd_Button;
using rg_zorvane_MFCJieMian_base::IButtonEventListener;
using rg_zorvane_MFCJieMian_base::rg_button3;

TEST_F (EventsTest, ClickReceiverReplacementKeepsOneReferencePerSlot)
{
    // These are the objects the handles point at; a fired click must hand exactly one of them to
    // the receiver as pReceiver.
    CZorObject aryTargets[2];
    // Each new handle starts with one reference, the test's own, so every count in the table below
    // is that one plus the slot's.
    CZorEventObjectPointer* aryHandles[2] = {ZorNewObject<CZorEventObjectPointer> (&aryTargets[0]),
                                             ZorNewObject<CZorEventObjectPointer> (&aryTargets[1])};
    {
        rg_button3 objButton;
        struct STEP
        {
            const char* szWhat;
            FN_EVENT_RECEIVER fnReceiver;
            int nHandle;
            int nTag;
            INT64 aryRefs[2];
            int nFired;
        };
        // Trace: step one gives handle 0 a slot reference (2,1) and fires 100+1=101; step two
        // keeps that reference (2,1) and fires 100+2+1000=1102; step three moves the reference to
        // handle 1 (1,2) and fires 103; step four drops it (1,1) and fires 0.
        const STEP arySteps[] = {
            {"first receiver", &eventtest::RecordingReceiver, 0, 1, {2, 1}, 101},
            {"same handle, new function and tag", &eventtest::OtherReceiver, 0, 2, {2, 1}, 1102},
            {"another handle", &eventtest::RecordingReceiver, 1, 3, {1, 2}, 103},
            {"no receiver clears the slot", NULL, -1, 4, {1, 1}, 0},
        };
        for (const STEP& step : arySteps)
        {
            SCOPED_TRACE (step.szWhat);
            // A handle index of -1 stands for passing no handle at all.
            CZorEventObjectPointer* pHandle = step.nHandle >= 0 ? aryHandles[step.nHandle] : NULL;
            objButton.SetClickReceiver (step.fnReceiver, pHandle, step.nTag);
            EXPECT_EQ (step.aryRefs[0], aryHandles[0]->m_npRefCount);
            EXPECT_EQ (step.aryRefs[1], aryHandles[1]->m_npRefCount);
            EXPECT_EQ (step.fnReceiver, objButton.m_slotClick.GetReceiverFunction ());
            EXPECT_EQ (pHandle, objButton.m_slotClick.PeekReceiver ());
            // With no handle stored, the slot reads back tag 0, not the tag that was passed in.
            EXPECT_EQ (pHandle != NULL ? step.nTag : 0, objButton.m_slotClick.GetTag ());

            // Clearing the record means the checks below see only this step's send.
            eventtest::ResetReceived ();
            EXPECT_EQ (step.nFired, objButton.FireClickEvent ());
            if (pHandle != NULL)
            {
                EXPECT_EQ (1, g_objReceived.nCalls);
                EXPECT_EQ (&aryTargets[step.nHandle], g_objReceived.pReceiver);
                EXPECT_EQ (&objButton, g_objReceived.pSource);
                EXPECT_EQ (step.nTag, g_objReceived.nTag);
            }
            else
            {
                EXPECT_EQ (0, g_objReceived.nCalls);
            }
        }
        // Reconnecting handle 1 gives the button's destructor a reference to release, which is
        // checked after the scope closes.
        objButton.SetClickReceiver (&eventtest::RecordingReceiver, aryHandles[1], 5);
        EXPECT_EQ (2, aryHandles[1]->m_npRefCount);
    }
    // The button's end released its slot's reference.
    EXPECT_EQ (1, aryHandles[1]->m_npRefCount);
    // Detach drops the test's own reference; TearDown then checks that no memory block stays live.
    aryHandles[0]->Detach ();
    aryHandles[1]->Detach ();
    EXPECT_TRUE (m_objCapture.Reports ().empty ());
}

TEST_F (EventsTest, ReceiverWithoutFunctionIsReportedAndDisconnectsTheButton)
{
    CZorObject objTarget;
    CZorEventObjectPointer* pHandle = ZorNewObject<CZorEventObjectPointer> (&objTarget);
    {
        rg_button3 objButton;
        // The button's window is inspected directly to see which listener its clicks go to.
        CZWnd_Button* pWnd = dynamic_cast<CZWnd_Button*> (objButton.GetWnd ());
        ASSERT_NE (nullptr, pWnd);
        objButton.SetClickReceiver (&eventtest::RecordingReceiver, pHandle, 1);
        ASSERT_EQ (static_cast<IButtonEventListener*> (&objButton), pWnd->m_pListener);

        // A NULL function passed with a non-NULL handle raises a runtime-check report instead of
        // clearing the slot.
        objButton.SetClickReceiver (NULL, pHandle, 4);
        EXPECT_EQ (std::vector<std::wstring> {L"运行时校验失败(\"zor_classes\", 612): fnReceiver != NULL"},
                   m_objCapture.Reports ());
        // The receiver is stored with the empty function.
        EXPECT_EQ (nullptr, objButton.m_slotClick.GetReceiverFunction ());
        EXPECT_EQ (pHandle, objButton.m_slotClick.PeekReceiver ());
        EXPECT_EQ (2, pHandle->m_npRefCount);
        // Clicks no longer reach the button, and firing calls nothing.
        EXPECT_EQ (nullptr, pWnd->m_pListener);
        EXPECT_EQ (0, objButton.IsListenerConnected ());
        EXPECT_EQ (0, objButton.FireClickEvent ());
        EXPECT_EQ (0, g_objReceived.nCalls);
        EXPECT_EQ (2, pHandle->m_npRefCount);
    }
    // Only the test's own reference is left once the button is gone, whether or not the function
    // was empty.
    EXPECT_EQ (1, pHandle->m_npRefCount);
    pHandle->Detach ();
}
}
