// A handle map left locked stops every later window of the process, the
// test's own among them, for ever: these find it out within a bound and fail
// the test at once instead.
#pragma once

#include <windows.h>

#include "mfc/mfc_wnd.h"
#include "test_thread.h"

namespace mfctest
{
const DWORD kMapLockBoundMs = 3000;

// CWnd::FromHandlePermanent (hWnd) on a thread of its own. Should it not
// return within kMapLockBoundMs, the test fails and the process ends: no
// window can be made or handled any more.
CWnd* FromHandleOnAnotherThread (HWND hWnd);

// Looks a window up that way every 100 ms while it lives, so that a test
// stuck on the lock (its own thread waiting for it) ends too.
class CHandleMapWatch
{
public:
    CHandleMapWatch ();
    ~CHandleMapWatch ();
    CHandleMapWatch (const CHandleMapWatch&) = delete;
    CHandleMapWatch& operator= (const CHandleMapWatch&) = delete;

private:
    zortest::CEvent m_evStop;
    zortest::CTestThread m_thread; // last: it uses m_evStop
};
}
