/*
 * Detects a handle map left locked. FromHandleOnAnotherThread looks up a window on a new thread
 * and ends the whole process if the lookup takes longer than kMapLockBoundMs. CHandleMapWatch
 * repeats that lookup every 100 ms on its own thread until it is destroyed.
 */
#include "handle_map_watch.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace mfctest
{
CWnd* FromHandleOnAnotherThread (HWND hWnd)
{
    CWnd* pFound = NULL;
    zortest::CTestThread objReader ([&] { pFound = CWnd::FromHandlePermanent (hWnd); });
    if (!objReader.Join (kMapLockBoundMs))
    {
        ADD_FAILURE () << "the handle map stayed locked for " << kMapLockBoundMs << " ms; the tests cannot go on";
        std::fflush (stdout);
        ::TerminateProcess (::GetCurrentProcess (), 1);
    }
    return pFound;
}

CHandleMapWatch::CHandleMapWatch ()
    : m_thread ([this] {
          const DWORD kPeriodMs = 100;
          // Any window that is not in the map: the lookup takes the lock all the same.
          while (!m_evStop.Wait (kPeriodMs))
              FromHandleOnAnotherThread (::GetDesktopWindow ());
      })
{
}

CHandleMapWatch::~CHandleMapWatch ()
{
    // The stop is set before Join, so the loop ends within one period.
    m_evStop.Set ();
    m_thread.Join ();
}
}
