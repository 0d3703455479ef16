// What becomes of a C++ exception that a window procedure throws: it comes
// out of the framework's Windows call that led into the procedure, on that
// thread and at once, the first one of the call and nothing later; a window
// whose creation failed is gone, also when an earlier exception waits; a
// message box in between is ended, however many nested calls the exception
// came through; a paint that failed is not asked for again; a second,
// unrelated exception ends the process; and the handle map survives running
// out of memory.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <utility>
#include <wchar.h>

#include "handle_map_watch.h"
#include "mfc/mfc.h"
#include "loop_deadline.h"
#include "own_window_class.h"
#include "test_thread.h"

namespace
{
// Out of memory on demand: the next allocation of the arming thread fails.
thread_local bool t_blFailNextAllocation = false;
}

void* operator new (std::size_t nSize)
{
    if (t_blFailNextAllocation)
    {
        t_blFailNextAllocation = false;
        throw std::bad_alloc ();
    }
    void* p = std::malloc (nSize != 0 ? nSize : 1);
    if (p == NULL)
        throw std::bad_alloc ();
    return p;
}

void operator delete (void* p) noexcept
{
    std::free (p);
}

void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}

namespace
{
const wchar_t kOwnClass[] = L"WindowsCallTestClass";
const DWORD kBoundMs = 5000;

// Throws the given value at the given messages: once each, or every time.
class CThrowingWnd : public CWnd
{
public:
    LRESULT WindowProc (UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (m_hFirstWindow == NULL)
            m_hFirstWindow = m_hWnd;
        m_nCalls[message]++;
        auto it = m_mapThrowAt.find (message);
        if (it != m_mapThrowAt.end ())
        {
            int nValue = it->second;
            if (!m_blEveryTime)
                m_mapThrowAt.erase (it);
            throw nValue;
        }
        return CWnd::WindowProc (message, wParam, lParam);
    }

    std::map<UINT, int> m_mapThrowAt;
    bool m_blEveryTime = false;
    std::map<UINT, int> m_nCalls;
    // The window as its first message saw it.
    HWND m_hFirstWindow = NULL;
};

BOOL CreateTopLevel (CWnd& objWnd, DWORD dwStyle = WS_OVERLAPPEDWINDOW)
{
    return objWnd.CreateEx (0, kOwnClass, L"windows call test", dwStyle, 10, 10, 200, 100, NULL, NULL);
}

// What a call threw: the int, or -1 for nothing.
template <class FN>
int ThrownBy (FN fn)
{
    try
    {
        fn ();
    }
    catch (int n)
    {
        return n;
    }
    return -1;
}

class WindowsCallTest : public ::testing::Test
{
protected:
    void SetUp () override { ASSERT_TRUE (mfctest::RegisterOwnClass (kOwnClass)); }

    mfctest::CHandleMapWatch m_watch;
};

using zortest::CEvent;
using zortest::CTestThread;

const UINT kThrowingMessage = WM_APP + 1;


// A thread with a window whose object throws nValue at kThrowingMessage; it
// then waits in fnWait, which is to throw that value when a message sent
// from another thread fails.
class CWindowOwnerThread
{
public:
    CWindowOwnerThread (int nValue, std::function<void ()> fnWait)
        : m_hWnd (NULL), m_nThrown (-1), m_thread ([this, nValue, fnWait] {
              CThrowingWnd objWnd;
              objWnd.m_mapThrowAt[kThrowingMessage] = nValue;
              if (CreateTopLevel (objWnd))
                  m_hWnd = objWnd.m_hWnd;
              m_evReady.Set ();
              if (m_hWnd == NULL)
                  return;
              m_nThrown = ThrownBy (fnWait);
              m_evThrown.Set ();
              objWnd.DestroyWindow ();
          })
    {
    }

    // The window once it exists, or NULL.
    HWND WaitForWindow () { return m_evReady.Wait (kBoundMs) ? m_hWnd : NULL; }
    bool WaitThrown (DWORD dwTimeoutMs) { return m_evThrown.Wait (dwTimeoutMs); }
    // What fnWait threw, once the thread has ended.
    int Join ()
    {
        EXPECT_TRUE (m_thread.Join ());
        return m_nThrown;
    }

private:
    CEvent m_evReady, m_evThrown;
    HWND m_hWnd;
    int m_nThrown;
    CTestThread m_thread; // last: it uses the members above
};
}

TEST_F (WindowsCallTest, AFailedCreationMessageLeavesNoWindowAndNoMapEntry)
{
    // WM_NCCREATE and WM_CREATE make Windows refuse the window; after the
    // others the window exists until CreateEx destroys it.
    for (UINT message : {WM_NCCREATE, WM_CREATE, WM_NCCALCSIZE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_WINDOWPOSCHANGED})
    {
        SCOPED_TRACE (testing::Message () << "message 0x" << std::hex << message);
        CThrowingWnd objWnd;
        objWnd.m_mapThrowAt[message] = 7;
        EXPECT_EQ (7, ThrownBy ([&] { CreateTopLevel (objWnd, WS_OVERLAPPEDWINDOW | WS_VISIBLE); }));
        ASSERT_NE (nullptr, objWnd.m_hFirstWindow);
        EXPECT_FALSE (::IsWindow (objWnd.m_hFirstWindow));
        EXPECT_EQ (nullptr, objWnd.m_hWnd);
        EXPECT_EQ (nullptr, CWnd::FromHandlePermanent (objWnd.m_hFirstWindow));
        // Nothing waits for a later call.
        EXPECT_EQ (-1, ThrownBy ([&] { ASSERT_TRUE (CreateTopLevel (objWnd)); }));
        EXPECT_EQ (-1, ThrownBy ([&] { objWnd.DestroyWindow (); }));
    }
}

TEST_F (WindowsCallTest, TheFirstExceptionOfACallWinsOverOneInTheCleanUpThatFollows)
{
    CThrowingWnd objWnd;
    objWnd.m_mapThrowAt[WM_CREATE] = 1;
    // Sent while Windows cleans up the refused window.
    objWnd.m_mapThrowAt[WM_NCDESTROY] = 2;
    EXPECT_EQ (1, ThrownBy ([&] { CreateTopLevel (objWnd); }));
    EXPECT_EQ (1, objWnd.m_nCalls[WM_NCDESTROY]);
    EXPECT_EQ (nullptr, objWnd.m_hWnd);
    EXPECT_EQ (-1, ThrownBy ([&] { objWnd.SetWindowText (L"later"); }));
}

namespace
{
// A subclass of another library's that keeps WM_NCDESTROY to itself.
LRESULT CALLBACK KeepNcDestroy (HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCDESTROY)
        return ::DefWindowProcW (hWnd, message, wParam, lParam);
    return AfxWndProc (hWnd, message, wParam, lParam);
}

// Refuses its window at WM_NCCREATE or WM_CREATE, as a window may; the
// window's WM_NCDESTROY may then bypass it.
class CRefusingWnd : public CThrowingWnd
{
public:
    CRefusingWnd (UINT message, bool blSubclassed) : m_message (message), m_blSubclassed (blSubclassed) {}
    BOOL OnWndMsg (UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        if (message != m_message)
            return CThrowingWnd::OnWndMsg (message, wParam, lParam, pResult);
        if (m_blSubclassed)
            ::SetWindowLongPtrW (m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR> (&KeepNcDestroy));
        *pResult = message == WM_CREATE ? -1 : FALSE;
        return TRUE;
    }

private:
    UINT m_message;
    bool m_blSubclassed;
};
}

TEST_F (WindowsCallTest, AWindowRefusedAfterItsObjectWasAttachedLeavesNoMapEntry)
{
    struct CASE
    {
        const char* szName;
        UINT message;
        bool blSubclassed;
    };
    const CASE cases[] = {
        {"WM_NCCREATE", WM_NCCREATE, false},
        {"WM_CREATE", WM_CREATE, false},
        {"WM_CREATE, WM_NCDESTROY not reaching the object", WM_CREATE, true},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE (c.szName);
        CRefusingWnd objWnd (c.message, c.blSubclassed);
        EXPECT_FALSE (CreateTopLevel (objWnd));
        ASSERT_NE (nullptr, objWnd.m_hFirstWindow) << "no message reached the object";
        EXPECT_EQ (nullptr, objWnd.m_hWnd);
        EXPECT_EQ (nullptr, CWnd::FromHandlePermanent (objWnd.m_hFirstWindow));
    }
}

TEST_F (WindowsCallTest, APaintThatThrowsWhileABoxIsUpEndsTheBoxAndIsNotAskedForAgain)
{
    CThrowingWnd objWnd;
    ASSERT_TRUE (CreateTopLevel (objWnd, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    ::UpdateWindow (objWnd.m_hWnd);
    objWnd.m_mapThrowAt[WM_PAINT] = 3;
    objWnd.m_blEveryTime = true;
    objWnd.m_nCalls.clear ();
    ::InvalidateRect (objWnd.m_hWnd, NULL, TRUE);

    // Should the box stay up, it is closed after the bound: nobody is meant to.
    mfctest::CLoopDeadline deadline;
    int nThrown = ThrownBy ([&] { objWnd.MessageBox (L"box over a window that cannot paint", L"test", MB_OK); });
    EXPECT_FALSE (deadline.Stop ()) << "the box waited to be closed";
    EXPECT_EQ (3, nThrown) << objWnd.m_nCalls[WM_PAINT] << " paints";

    // The window's update region went with the failed paint.
    DWORD dwStart = ::GetTickCount ();
    int nThrownSince = 0;
    while (::GetTickCount () - dwStart < 300)
    {
        MSG msg;
        try
        {
            while (AfxCallWindows ([&] { return ::PeekMessageW (&msg, NULL, 0, 0, PM_REMOVE); }))
                AfxCallWindows ([&] { return ::DispatchMessageW (&msg); });
        }
        catch (int)
        {
            nThrownSince++;
        }
        ::Sleep (10);
    }
    // The first paint; at most one more where the box covered the window.
    EXPECT_LE (objWnd.m_nCalls[WM_PAINT], 2);
    EXPECT_LE (nThrownSince, 1);
    objWnd.m_mapThrowAt.clear ();
    EXPECT_TRUE (objWnd.DestroyWindow ());
}

TEST_F (WindowsCallTest, AnExceptionCaughtInASentMessageComesOutOfTheOwnersLoopAtOnce)
{
    CWindowOwnerThread objOwner (5, [] {
        CWinApp objApp;
        objApp.Run ();
    });
    HWND hOwned = objOwner.WaitForWindow ();
    ASSERT_NE (nullptr, hOwned);
    // The owner's loop is idle inside GetMessageW by now.
    ::Sleep (200);
    DWORD_PTR dwResult = 0;
    ::SendMessageTimeoutW (hOwned, kThrowingMessage, 0, 0, SMTO_NORMAL, kBoundMs, &dwResult);
    bool blThrown = objOwner.WaitThrown (2000);
    EXPECT_TRUE (blThrown) << "the loop did not throw before a posted message came";
    if (!blThrown)
        ::PostMessageW (hOwned, WM_NULL, 0, 0);
    EXPECT_EQ (5, objOwner.Join ());
}

TEST_F (WindowsCallTest, AnExceptionIsKeptForTheThreadWhoseProcedureCaughtIt)
{
    CEvent evSent;
    // One call that takes sent messages until this thread is done.
    CWindowOwnerThread objOwner (6, [&] {
        AfxCallWindows ([&] {
            MSG msg;
            HANDLE hSent = evSent.GetHandle ();
            while (::MsgWaitForMultipleObjects (1, &hSent, FALSE, kBoundMs, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1)
                ::PeekMessageW (&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            return 0;
        });
    });
    HWND hOwned = objOwner.WaitForWindow ();
    ASSERT_NE (nullptr, hOwned);
    DWORD_PTR dwResult = 0;
    ASSERT_TRUE (::SendMessageTimeoutW (hOwned, kThrowingMessage, 0, 0, SMTO_NORMAL, kBoundMs, &dwResult));
    // While it waits over there, a call here throws what it caught itself,
    // and nothing else.
    CThrowingWnd objFailingHere;
    objFailingHere.m_mapThrowAt[WM_CREATE] = 8;
    EXPECT_EQ (8, ThrownBy ([&] { CreateTopLevel (objFailingHere); }));
    CThrowingWnd objHere;
    EXPECT_EQ (-1, ThrownBy ([&] {
                   ASSERT_TRUE (CreateTopLevel (objHere));
                   objHere.SetWindowText (L"here");
                   objHere.DestroyWindow ();
               }));
    evSent.Set ();
    EXPECT_EQ (6, objOwner.Join ());
}

TEST_F (WindowsCallTest, RunningOutOfMemoryWhileAttachingLeavesTheMapUsable)
{
    // Nothing of its own allocates: the control's messages to it must not take
    // the failure meant for the attaching.
    CWnd objParent;
    ASSERT_TRUE (CreateTopLevel (objParent));
    struct CASE
    {
        const char* szName;
        const wchar_t* szClass;
        HWND hParent;
        DWORD dwStyle;
    };
    const CASE cases[] = {
        {"own class, with its first message", kOwnClass, NULL, WS_OVERLAPPEDWINDOW | WS_VISIBLE},
        {"system control, subclassed after creation", L"BUTTON", objParent.m_hWnd, WS_CHILD | WS_VISIBLE},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE (c.szName);
        CWnd objWnd;
        bool blOutOfMemory = false;
        t_blFailNextAllocation = true;
        try
        {
            objWnd.CreateEx (0, c.szClass, L"out of memory", c.dwStyle, 0, 0, 80, 30, c.hParent,
                             c.hParent != NULL ? reinterpret_cast<HMENU> (static_cast<INT_PTR> (9)) : NULL);
        }
        catch (const std::bad_alloc&)
        {
            blOutOfMemory = true;
        }
        t_blFailNextAllocation = false;
        EXPECT_TRUE (blOutOfMemory);
        EXPECT_EQ (nullptr, objWnd.m_hWnd);
        EXPECT_EQ (nullptr, ::FindWindowExW (c.hParent, NULL, c.szClass, L"out of memory")) << "a window is left";

        // Another thread can still look windows up, and this one attach them.
        EXPECT_EQ (&objParent, mfctest::FromHandleOnAnotherThread (objParent.m_hWnd));
        ASSERT_TRUE (objWnd.CreateEx (0, c.szClass, L"later", c.dwStyle, 0, 0, 80, 30, c.hParent, NULL));
        EXPECT_EQ (&objWnd, CWnd::FromHandlePermanent (objWnd.m_hWnd));
        EXPECT_TRUE (objWnd.DestroyWindow ());
    }
    EXPECT_TRUE (objParent.DestroyWindow ());
}

TEST_F (WindowsCallTest, AnExceptionInsideALoopOfWindowsOwnEndsTheLoopAndComesOut)
{
    struct CASE
    {
        const char* szName;
        WPARAM wCommand;
        LPARAM lParam;
    };
    const CASE cases[] = {
        {"move loop", SC_MOVE, 0},
        {"size loop", SC_SIZE | WMSZ_BOTTOMRIGHT, 0},
        {"system menu", SC_KEYMENU, ' '},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE (c.szName);
        CThrowingWnd objWnd;
        ASSERT_TRUE (CreateTopLevel (objWnd, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
        ::SetForegroundWindow (objWnd.m_hWnd);
        objWnd.m_mapThrowAt[WM_TIMER] = 9;
        // Fires inside the loop, which dispatches it.
        ::SetTimer (objWnd.m_hWnd, 1, 100, NULL);

        // Should the loop go on, it is ended after the bound by the keyboard.
        CEvent evReturned;
        bool blHadToEnd = false;
        DWORD dwTestThread = ::GetCurrentThreadId ();
        CTestThread objSafety ([&] {
            if (evReturned.Wait (kBoundMs))
                return;
            blHadToEnd = true;
            ::PostThreadMessageW (dwTestThread, WM_KEYDOWN, VK_ESCAPE, 0);
            ::PostThreadMessageW (dwTestThread, WM_QUIT, 0, 0);
        });
        int nThrown = ThrownBy ([&] { objWnd.SendMessage (WM_SYSCOMMAND, c.wCommand, c.lParam); });
        evReturned.Set ();
        EXPECT_TRUE (objSafety.Join ());
        ::KillTimer (objWnd.m_hWnd, 1);
        EXPECT_FALSE (blHadToEnd) << "the loop waited for a person";
        EXPECT_EQ (9, nThrown);
        EXPECT_GE (objWnd.m_nCalls[WM_TIMER], 1);
        // The quit that ended the loop is gone with it.
        MSG msg;
        EXPECT_FALSE (::PeekMessageW (&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
        EXPECT_TRUE (objWnd.DestroyWindow ());
    }
}

namespace
{
const UINT kNestMessage = WM_APP + 2;
const UINT kStartNestingMessage = WM_APP + 3;
const int kNestedThrow = 4;

// kNestMessage with n > 0 sends itself n - 1 through the framework; at 0 it
// throws. kStartNestingMessage starts that with kNestLevels.
class CNestingWnd : public CWnd
{
public:
    static const int kNestLevels = 3;
    LRESULT WindowProc (UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kStartNestingMessage)
            return SendMessage (kNestMessage, kNestLevels);
        if (message == kNestMessage)
        {
            if (wParam == 0)
                throw kNestedThrow;
            return SendMessage (kNestMessage, wParam - 1);
        }
        return CWnd::WindowProc (message, wParam, lParam);
    }
};

}

TEST_F (WindowsCallTest, AnExceptionKeptAgainAtEachLevelOfNestedCallsStillComesOutOfTheBox)
{
    CNestingWnd objWnd;
    ASSERT_TRUE (CreateTopLevel (objWnd));
    // Dispatched by the box's own loop.
    ASSERT_TRUE (::PostMessageW (objWnd.m_hWnd, kStartNestingMessage, 0, 0));
    mfctest::CLoopDeadline deadline;
    int nThrown = ThrownBy ([&] { objWnd.MessageBox (L"box over nested calls that fail", L"test", MB_OK); });
    EXPECT_FALSE (deadline.Stop ()) << "the box waited to be closed";
    EXPECT_EQ (kNestedThrow, nThrown);
    EXPECT_EQ (-1, ThrownBy ([&] { objWnd.DestroyWindow (); }));
}

TEST_F (WindowsCallTest, ACreationThatFailsWhileAnEarlierExceptionWaitsIsNoSuccess)
{
    CThrowingWnd objFirst;
    ASSERT_TRUE (CreateTopLevel (objFirst));
    objFirst.m_mapThrowAt[kThrowingMessage] = 1;
    HWND hFirst = objFirst.m_hWnd;
    CThrowingWnd objSecond;
    objSecond.m_mapThrowAt[WM_SIZE] = 2;
    BOOL blCreated = TRUE;
    // A plain send inside a framework call: its exception waits for that call
    // while the code goes on.
    int nThrown = ThrownBy ([&] {
        AfxCallWindows ([&] {
            ::SendMessageW (hFirst, kThrowingMessage, 0, 0);
            blCreated = CreateTopLevel (objSecond, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
            return 0;
        });
    });
    EXPECT_EQ (1, nThrown);
    EXPECT_EQ (1, objSecond.m_nCalls[WM_SIZE]) << "no failure in the creation";
    EXPECT_FALSE (blCreated);
    EXPECT_EQ (nullptr, objSecond.m_hWnd);
    ASSERT_NE (nullptr, objSecond.m_hFirstWindow);
    EXPECT_FALSE (::IsWindow (objSecond.m_hFirstWindow));
    EXPECT_EQ (nullptr, CWnd::FromHandlePermanent (objSecond.m_hFirstWindow));
    EXPECT_TRUE (objFirst.DestroyWindow ());
}

namespace
{
const int kTerminatedExit = 42;

[[noreturn]] void ReportTerminate ()
{
    try
    {
        std::exception_ptr exc = std::current_exception ();
        if (exc)
            std::rethrow_exception (exc);
        std::fprintf (stderr, "terminated without an exception\n");
    }
    catch (int n)
    {
        std::fprintf (stderr, "terminated with %d\n", n);
    }
    catch (...)
    {
        std::fprintf (stderr, "terminated with another exception\n");
    }
    std::fflush (stderr);
    std::_Exit (kTerminatedExit);
}

// Two windows fail, each for its own reason, before the box's call can
// throw the first: the second must not vanish.
void FailInTwoWindowsUnderABox ()
{
    std::set_terminate (&ReportTerminate);
    CThrowingWnd objFirst, objSecond;
    if (!CreateTopLevel (objFirst) || !CreateTopLevel (objSecond))
        return;
    objFirst.m_mapThrowAt[kThrowingMessage] = 1;
    objSecond.m_mapThrowAt[kThrowingMessage] = 2;
    ::PostMessageW (objFirst.m_hWnd, kThrowingMessage, 0, 0);
    ::PostMessageW (objSecond.m_hWnd, kThrowingMessage, 0, 0);
    mfctest::CLoopDeadline deadline;
    int nThrown = ThrownBy ([&] { objFirst.MessageBox (L"box over two failures", L"test", MB_OK); });
    deadline.Stop ();
    std::fprintf (stderr, "the box's call threw %d\n", nThrown);
    std::fflush (stderr);
    std::_Exit (0);
}
}

TEST_F (WindowsCallTest, ASecondUnrelatedExceptionWhileOneWaitsEndsTheProcess)
{
    EXPECT_EXIT (FailInTwoWindowsUnderABox (), testing::ExitedWithCode (kTerminatedExit), "terminated with 2");
}
