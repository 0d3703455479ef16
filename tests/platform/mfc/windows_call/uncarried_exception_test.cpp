// Exceptions that no call of the framework throws: a call made while one
// waits throws nothing of its own; one caught with no call on the stack ends
// the process at once; one caught in clean-up while another unwinds is
// dropped for that one.
#include <gtest/gtest.h>
#include <windows.h>

#include "child_process.h"
#include "handle_map_watch.h"
#include "hooked_wnd.h"

using mfctest::CHILD_REPORT;
using mfctest::CHILD_RUN;
using mfctest::CHookedWnd;

namespace
{
const DWORD kBoundMs = 5000;

class UncarriedExceptionTest : public ::testing::Test
{
protected:
    mfctest::CHandleMapWatch m_watch;
};
}

TEST_F (UncarriedExceptionTest, ACallMadeWhileAnExceptionWaitsThrowsNothingOfItsOwn)
{
    // After these the window exists until CreateEx destroys it.
    for (UINT message : {WM_SIZE, WM_SHOWWINDOW})
    {
        SCOPED_TRACE (testing::Message () << "message 0x" << std::hex << message);
        CHookedWnd objWnd;
        bool blThrow = true;
        // What the framework call in WM_DESTROY gave: -1 for nothing thrown.
        int nThrownInDestroy = -2;
        BOOL blTextSet = FALSE;
        objWnd.m_fnOnMessage = [&] (UINT msg, WPARAM, LPARAM) {
            if (msg == message && blThrow)
            {
                blThrow = false;
                throw 5;
            }
            if (msg == WM_DESTROY)
            {
                try
                {
                    blTextSet = objWnd.SetWindowText (L"in clean-up");
                    nThrownInDestroy = -1;
                }
                catch (int n)
                {
                    nThrownInDestroy = n;
                }
            }
            return false;
        };
        int nThrown = -1;
        try
        {
            objWnd.CreateTopLevel (WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        }
        catch (int n)
        {
            nThrown = n;
        }
        EXPECT_EQ (5, nThrown);
        EXPECT_EQ (-1, nThrownInDestroy) << "thrown by SetWindowText in WM_DESTROY (-2: no WM_DESTROY came)";
        EXPECT_TRUE (blTextSet);
        EXPECT_EQ (nullptr, objWnd.m_hWnd);
        // Thrown once: nothing waits for a later call.
        CHookedWnd objLater;
        EXPECT_NO_THROW ({
            EXPECT_TRUE (objLater.CreateTopLevel ());
            EXPECT_TRUE (objLater.DestroyWindow ());
        });
    }
}

namespace
{
const UINT kThrowingMessage = WM_APP + 1;
const int kThrownWithNoCall = 31;
enum
{
    kSent,
    kDispatched
};
}

// In a child process: a message reaches a window object that fails through
// Windows alone, with no call of the framework that could throw it.
TEST_F (UncarriedExceptionTest, DISABLED_ChildAProcedureFailsWithNoCallOnTheStack)
{
    CHILD_REPORT* pReport = mfctest::GetChildReport ();
    ASSERT_NE (nullptr, pReport);
    mfctest::NoteTerminate ();
    CHookedWnd objWnd;
    objWnd.m_fnOnMessage = [] (UINT message, WPARAM, LPARAM) {
        if (message == kThrowingMessage)
            throw kThrownWithNoCall;
        return false;
    };
    ASSERT_TRUE (objWnd.CreateTopLevel ());
    if (pReport->nCase == kSent)
        ::SendMessageW (objWnd.m_hWnd, kThrowingMessage, 0, 0);
    else
    {
        ::PostMessageW (objWnd.m_hWnd, kThrowingMessage, 0, 0);
        MSG msg;
        while (::PeekMessageW (&msg, NULL, 0, 0, PM_REMOVE))
            ::DispatchMessageW (&msg);
    }
    pReport->blReturned = true;
}

TEST_F (UncarriedExceptionTest, AnExceptionWithNoCallToCarryItEndsTheProcessAtOnce)
{
    struct CASE
    {
        const char* szName;
        int nCase;
    };
    const CASE cases[] = {{"sent by SendMessageW", kSent}, {"posted, dispatched by DispatchMessageW", kDispatched}};
    for (const CASE& c : cases)
    {
        SCOPED_TRACE (c.szName);
        CHILD_RUN run =
            mfctest::RunChildTest ("UncarriedExceptionTest.DISABLED_ChildAProcedureFailsWithNoCallOnTheStack", c.nCase, kBoundMs);
        ASSERT_TRUE (run.blEnded);
        EXPECT_EQ (mfctest::kTerminatedExitCode, run.dwExitCode);
        EXPECT_TRUE (run.report.blTerminated);
        EXPECT_EQ (kThrownWithNoCall, run.report.nTerminateValue);
        EXPECT_FALSE (run.report.blReturned) << "the Windows call returned";
    }
}

namespace
{
const int kUnwinding = 11;
const int kThrownInDestroy = 12;
}

// In a child process: a window object is destroyed while another exception
// unwinds, and a window procedure fails in the destruction.
TEST_F (UncarriedExceptionTest, DISABLED_ChildAWindowObjectDestroyedWhileAnotherExceptionUnwinds)
{
    CHILD_REPORT* pReport = mfctest::GetChildReport ();
    ASSERT_NE (nullptr, pReport);
    mfctest::NoteTerminate ();
    HWND hChild = NULL;
    try
    {
        // Destroyed after the parent object, so its own object is whole when
        // the parent's destruction takes its window along.
        CHookedWnd objChild;
        objChild.m_fnOnMessage = [] (UINT message, WPARAM, LPARAM) {
            if (message == WM_DESTROY)
                throw kThrownInDestroy;
            return false;
        };
        CHookedWnd objParent;
        ASSERT_TRUE (objParent.CreateTopLevel ());
        ASSERT_TRUE (objChild.CreateEx (0, mfctest::kHookedClass, L"child", WS_CHILD | WS_VISIBLE, 0, 0, 60, 20,
                                        objParent.m_hWnd, reinterpret_cast<HMENU> (static_cast<INT_PTR> (1))));
        hChild = objChild.m_hWnd;
        throw kUnwinding;
    }
    catch (int n)
    {
        pReport->nCaught = n;
    }
    pReport->blWindowLeft = hChild != NULL && ::IsWindow (hChild);
}

TEST_F (UncarriedExceptionTest, AWindowObjectDestroyedWhileAnotherExceptionUnwindsLetsThatOneArrive)
{
    CHILD_RUN run = mfctest::RunChildTest (
        "UncarriedExceptionTest.DISABLED_ChildAWindowObjectDestroyedWhileAnotherExceptionUnwinds", 0, kBoundMs);
    ASSERT_TRUE (run.blEnded);
    EXPECT_FALSE (run.report.blTerminated) << "std::terminate with " << run.report.nTerminateValue;
    EXPECT_EQ (0u, run.dwExitCode);
    EXPECT_EQ (kUnwinding, run.report.nCaught);
    EXPECT_FALSE (run.report.blWindowLeft);
}
