// Helpers for the event tests: a receiver function that records its calls,
// and threads that are waited for within a bounded time.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "zor_test_support.h"
#include "zorvane/zorvane.h"

namespace eventtest
{
const DWORD kWaitMs = 10000;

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

// A thread that runs one function. Join fails when it does not end in time;
// the function object is then kept, since the thread may still run it.
class CTestThread
{
public:
    explicit CTestThread (std::function<void ()> fnBody);
    ~CTestThread ();
    CTestThread (const CTestThread&) = delete;
    CTestThread& operator= (const CTestThread&) = delete;

    // True when the thread has ended within the time.
    bool Join (DWORD dwTimeoutMs = kWaitMs);

private:
    static DWORD WINAPI ThreadMain (void* pv);

    std::function<void ()>* m_pfnBody;
    HANDLE m_hThread;
    bool m_blEnded;
};

// A manual-reset event, closed with the object.
class CEvent
{
public:
    CEvent () : m_hEvent (::CreateEventW (NULL, TRUE, FALSE, NULL)) {}
    ~CEvent () { ::CloseHandle (m_hEvent); }
    CEvent (const CEvent&) = delete;
    CEvent& operator= (const CEvent&) = delete;

    void Set () { ::SetEvent (m_hEvent); }
    bool Wait (DWORD dwTimeoutMs = kWaitMs) { return ::WaitForSingleObject (m_hEvent, dwTimeoutMs) == WAIT_OBJECT_0; }
    bool IsSet () { return Wait (0); }

private:
    HANDLE m_hEvent;
};
}
