// A loop of Windows' own that a test enters is meant to end by itself; should
// it still run after the bound, it is ended from another thread, so that no
// test waits for a person.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "test_thread.h"

namespace mfctest
{
const DWORD kLoopDeadlineMs = 5000;

// Ends a loop on this thread that still runs after the bound, as none is
// meant to: a quit with a code of its own.
class CLoopDeadline
{
public:
    static const WPARAM kQuitCode = 0xDEAD;

    CLoopDeadline ()
        : m_dwThread (::GetCurrentThreadId ()), m_blHadToEnd (false), m_thread ([this] {
              if (m_evStopped.Wait (kLoopDeadlineMs))
                  return;
              m_blHadToEnd = true;
              ::PostThreadMessageW (m_dwThread, WM_QUIT, kQuitCode, 0);
          })
    {
    }

    // Whether the loop had to be ended.
    bool Stop ()
    {
        m_evStopped.Set ();
        EXPECT_TRUE (m_thread.Join ());
        return m_blHadToEnd;
    }

private:
    DWORD m_dwThread;
    bool m_blHadToEnd;
    zortest::CEvent m_evStopped;
    zortest::CTestThread m_thread; // last: it uses the members above
};
}
