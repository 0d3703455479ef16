// The first calls of the program's record getters, made by many threads at
// once. This executable holds this one test, and nothing in it calls either
// getter before the threads are released, so the set-up itself is raced.
#include <gtest/gtest.h>

#include <string.h>

#include "name_hash_reference.h"
#include "zcls_rg_startup_class.h"
#include "zor_test_support.h"

namespace
{
using rg_zorvane_app::rg_my_main_window;
using rg_zorvane_app::rg_startup_class;

// Sixteen is even, so the alternation in CallGetters gives eight threads that start with each
// getter.
const int kThreadCount = 16;
// Each wait is bounded by this value, so a thread that never reaches the gate makes the test fail
// instead of hang.
const DWORD kWaitMs = 10000;

// Each thread writes only the slots at its own index. The test reads the arrays only after every
// thread has been joined.
struct FIRST_USE
{
    // Manual-reset and unsignalled at first. It is set once, by the thread whose increment brings
    // nReady to kThreadCount.
    HANDLE hAllReady;
    // Manual-reset, so the single SetEvent in the test releases every waiting thread at once and
    // leaves the gate open.
    HANDLE hGo;
    // Each thread counts itself in with InterlockedIncrement, so exactly one thread sees the total
    // of 16.
    volatile LONG nReady;
    const RUNTIME_CLASS_INFO* aryStartup[kThreadCount];
    const RUNTIME_CLASS_INFO* aryMainWindow[kThreadCount];
    // False when a thread's wait timed out. That thread still calls the getters, so this flag is
    // checked for every index.
    bool aryReleased[kThreadCount];
};

struct THREAD_ARG
{
    FIRST_USE* pShared;
    int nIndex;
};

DWORD WINAPI CallGetters (void* pv)
{
    THREAD_ARG* pArg = static_cast<THREAD_ARG*> (pv);
    FIRST_USE* pShared = pArg->pShared;
    if (::InterlockedIncrement (&pShared->nReady) == kThreadCount)
        ::SetEvent (pShared->hAllReady);
    // The outcome of the wait is stored before the calls, so a thread that ran early is recorded
    // as not released.
    pShared->aryReleased[pArg->nIndex] = ::WaitForSingleObject (pShared->hGo, kWaitMs) == WAIT_OBJECT_0;
    // Half the threads start with each getter, so both are raced.
    if (pArg->nIndex % 2 == 0)
    {
        pShared->aryStartup[pArg->nIndex] = rg_startup_class::sGetRuntimeClass ();
        pShared->aryMainWindow[pArg->nIndex] = rg_my_main_window::sGetRuntimeClass ();
    }
    else
    {
        pShared->aryMainWindow[pArg->nIndex] = rg_my_main_window::sGetRuntimeClass ();
        pShared->aryStartup[pArg->nIndex] = rg_startup_class::sGetRuntimeClass ();
    }
    return 0;
}

// ASSERT_NE in a void helper returns only from the helper, so on a null record the rest of the
// test still runs.
void ExpectRecord (const RUNTIME_CLASS_INFO* pinf, const char* szName, PFN_CREATE_OBJECT pfnCreate)
{
    ASSERT_NE (nullptr, pinf);
    EXPECT_STREQ (szName, pinf->m_szClassFullName);
    EXPECT_EQ (static_cast<INT64> (strlen (szName)), pinf->m_npClassFullNameLength);
    // The record's hash must equal the separate reference computation over the same text.
    EXPECT_EQ (zortest::ReferenceNameHash (szName), pinf->m_dwClassFullNameHash);
    EXPECT_EQ (pfnCreate, pinf->m_pfnCreateObject);
}

TEST (ClassRecordFirstUse, ConcurrentFirstCallsShareOneCompleteRecord)
{
    // Any check report raised while the threads build the records is gathered here and must be
    // absent at the end.
    zortest::CAssertCapture capture;
    // Zero-initialised, so nReady starts at 0 and every result slot at NULL.
    FIRST_USE shared = {};
    shared.hAllReady = ::CreateEventW (NULL, TRUE, FALSE, NULL);
    shared.hGo = ::CreateEventW (NULL, TRUE, FALSE, NULL);
    ASSERT_TRUE (shared.hAllReady != NULL && shared.hGo != NULL);

    THREAD_ARG aryArgs[kThreadCount];
    HANDLE aryThreads[kThreadCount];
    for (int i = 0; i < kThreadCount; i++)
    {
        // Each thread gets a pointer to its own element, which stays alive in this frame until the
        // threads are joined below.
        aryArgs[i] = {&shared, i};
        aryThreads[i] = ::CreateThread (NULL, 0, &CallGetters, &aryArgs[i], 0, NULL);
        ASSERT_NE (nullptr, aryThreads[i]);
    }
    // Released together once every thread waits at the gate.
    EXPECT_EQ (WAIT_OBJECT_0, ::WaitForSingleObject (shared.hAllReady, kWaitMs));
    ::SetEvent (shared.hGo);
    // All threads must finish before their handles are closed and their result slots are read.
    ASSERT_EQ (WAIT_OBJECT_0, ::WaitForMultipleObjects (kThreadCount, aryThreads, TRUE, kWaitMs));
    for (HANDLE h : aryThreads)
        ::CloseHandle (h);
    ::CloseHandle (shared.hAllReady);
    ::CloseHandle (shared.hGo);

    for (int i = 0; i < kThreadCount; i++)
    {
        SCOPED_TRACE (i);
        EXPECT_TRUE (shared.aryReleased[i]);
        // Slot 0 stands for all: every thread must have seen the same record address for each
        // class.
        EXPECT_EQ (shared.aryStartup[0], shared.aryStartup[i]);
        EXPECT_EQ (shared.aryMainWindow[0], shared.aryMainWindow[i]);
    }
    ExpectRecord (shared.aryStartup[0], "rg_zorvane_app::rg_startup_class", &rg_startup_class::sCreateObject);
    ExpectRecord (shared.aryMainWindow[0], "rg_zorvane_app::rg_my_main_window", &rg_my_main_window::sCreateObject);
    // 32 is 14 characters of namespace, 2 colons and 16 characters of class name, so the record's
    // length is checked against a fixed number as well as against strlen.
    EXPECT_EQ (32, shared.aryStartup[0]->m_npClassFullNameLength);
    // Later calls give the same record.
    EXPECT_EQ (shared.aryStartup[0], rg_startup_class::sGetRuntimeClass ());
    EXPECT_EQ (shared.aryMainWindow[0], rg_my_main_window::sGetRuntimeClass ());
    EXPECT_TRUE (capture.Reports ().empty ());
}
}
