// Helpers for the event tests: a receiver function that records its calls,
// and the shared test threads.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "test_thread.h"
#include "zor_test_support.h"
#include "zorvane/zorvane.h"

namespace eventtest
{
const DWORD kWaitMs = zortest::kThreadWaitMs;

// What the last call of RecordingReceiver saw.
struct RECEIVED_CALL
{
    volatile LONG nCalls;
    CZorObject* pReceiver;
    CZorObject* pSource;
    int nTag;
};
extern RECEIVED_CALL g_objReceived;

void ResetReceived ();
// Records the call; answers 100 + tag.
int RecordingReceiver (CZorObject* pReceiver, CZorObject* pSource, int nTag);
// Any other function, to tell replacements apart.
int OtherReceiver (CZorObject* pReceiver, CZorObject* pSource, int nTag);

// Captures the runtime-check reports of each test and checks that every
// handle and button the test made has given its memory back.
class EventsTest : public ::testing::Test
{
protected:
    void SetUp () override
    {
        ResetReceived ();
        m_npLiveBlocks = g_objZorApp.GetMemManager ()->GetLiveBlockCount ();
    }
    void TearDown () override { EXPECT_EQ (m_npLiveBlocks, g_objZorApp.GetMemManager ()->GetLiveBlockCount ()); }

    zortest::CAssertCapture m_objCapture;
    INT64 m_npLiveBlocks = 0;
};

using zortest::CEvent;
using zortest::CTestThread;
}
