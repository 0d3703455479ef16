// A loop of Windows' own (a box) or of another library's runs between a
// window procedure that failed and the framework's call that is to throw: the
// loop is asked to end. A quit of the program's own outlives it; a loop that
// will not end is asked again, then the exception ends the process.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "child_process.h"
#include "loop_deadline.h"
#include "handle_map_watch.h"
#include "hooked_wnd.h"
#include "test_thread.h"

using mfctest::CHILD_REPORT;
using mfctest::CHILD_RUN;
using mfctest::CHookedWnd;
using mfctest::CLoopDeadline;

namespace
{
const DWORD kBoundMs = 5000;
const UINT_PTR kTimerId = 1;

class LoopEndTest : public ::testing::Test
{
protected:
    mfctest::CHandleMapWatch m_watch;
};

}

TEST_F (LoopEndTest, AQuitOfTheProgramsOwnOutlivesTheLoopThatAnExceptionEnds)
{
    struct CASE
    {
        const char* szName;
        // Enters the loop of Windows' own.
        std::function<void (CHookedWnd&)> fnEnter;
    };
    const CASE cases[] = {
        {"message box", [] (CHookedWnd& objWnd) { objWnd.MessageBox (L"ended by a failure", L"loop end test", MB_OK); }},
        // Wine's move loop takes the quit to end on and does not post it again.
        {"move loop", [] (CHookedWnd& objWnd) { objWnd.SendMessage (WM_SYSCOMMAND, SC_MOVE, 0); }},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE (c.szName);
        CHookedWnd objWnd;
        // Inside the loop the program asks to end, then fails.
        objWnd.m_fnOnMessage = [&objWnd] (UINT message, WPARAM wParam, LPARAM) {
            if (message != WM_TIMER || wParam != kTimerId)
                return false;
            ::KillTimer (objWnd.m_hWnd, kTimerId);
            ::PostQuitMessage (7);
            throw 4;
        };
        ASSERT_TRUE (objWnd.CreateTopLevel (WS_OVERLAPPEDWINDOW | WS_VISIBLE));
        ::SetForegroundWindow (objWnd.m_hWnd);
        ::SetTimer (objWnd.m_hWnd, kTimerId, 100, NULL);

        CLoopDeadline deadline;
        int nThrown = -1;
        try
        {
            c.fnEnter (objWnd);
        }
        catch (int n)
        {
            nThrown = n;
        }
        EXPECT_FALSE (deadline.Stop ()) << "the loop waited for a person";
        EXPECT_EQ (4, nThrown);
        MSG msg;
        ASSERT_TRUE (::PeekMessageW (&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the program's quit is lost";
        EXPECT_EQ (7u, msg.wParam);
        EXPECT_FALSE (::PeekMessageW (&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) << "a second quit";
        EXPECT_TRUE (objWnd.DestroyWindow ());
    }
}

namespace
{
const UINT kRunLoop = WM_APP + 1;
const int kThrownInLoop = 42;
}

// In a child process: a window procedure runs a loop of its own that takes
// every quit and knows no menu; a procedure that it dispatches to fails.
TEST_F (LoopEndTest, DISABLED_ChildALoopThatEndsOnNothing)
{
    CHILD_REPORT* pReport = mfctest::GetChildReport ();
    ASSERT_NE (nullptr, pReport);
    mfctest::NoteTerminate ();
    CHookedWnd objWnd;
    objWnd.m_fnOnMessage = [&objWnd, pReport] (UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_TIMER && wParam == kTimerId)
        {
            ::KillTimer (objWnd.m_hWnd, kTimerId);
            throw kThrownInLoop;
        }
        if (message != kRunLoop)
            return false;
        ::SetTimer (objWnd.m_hWnd, kTimerId, 10, NULL);
        // Gives up only long after the parent's bound.
        DWORD dwStart = ::GetTickCount ();
        while (::GetTickCount () - dwStart < 2 * kBoundMs)
        {
            MSG msg;
            while (::PeekMessageW (&msg, NULL, 0, 0, PM_REMOVE))
            {
                if (msg.message != WM_QUIT)
                    ::DispatchMessageW (&msg);
                else if (pReport->nQuitsSeen++ == 0)
                    pReport->dwFirstQuitTick = ::GetTickCount ();
            }
            ::MsgWaitForMultipleObjects (0, NULL, FALSE, 10, QS_ALLINPUT);
        }
        return true;
    };
    ASSERT_TRUE (objWnd.CreateTopLevel ());
    objWnd.SendMessage (kRunLoop);
    pReport->blReturned = true;
}

TEST_F (LoopEndTest, ALoopThatEndsOnNothingIsAskedThreeTimesThenTheExceptionEndsTheProcess)
{
    CHILD_RUN run = mfctest::RunChildTest ("LoopEndTest.DISABLED_ChildALoopThatEndsOnNothing", 0, kBoundMs);
    ASSERT_TRUE (run.blEnded) << "the loop still ran after " << kBoundMs << " ms";
    EXPECT_EQ (mfctest::kTerminatedExitCode, run.dwExitCode);
    EXPECT_TRUE (run.report.blTerminated);
    EXPECT_EQ (kThrownInLoop, run.report.nTerminateValue) << "std::terminate without the exception";
    EXPECT_FALSE (run.report.blReturned);
    // Asked at the wake and at two timer periods after it; the end comes at
    // the third.
    EXPECT_EQ (3, run.report.nQuitsSeen);
    EXPECT_GE (run.report.dwTerminateTick - run.report.dwFirstQuitTick, 250u);
}
