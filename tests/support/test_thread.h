// Threads of a test that are waited for within a bounded time, and the
// events they signal each other with.
#pragma once

#include <windows.h>

#include <functional>

namespace zortest
{
const DWORD kThreadWaitMs = 10000;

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
    bool Join (DWORD dwTimeoutMs = kThreadWaitMs);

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
    bool Wait (DWORD dwTimeoutMs = kThreadWaitMs) { return ::WaitForSingleObject (m_hEvent, dwTimeoutMs) == WAIT_OBJECT_0; }
    bool IsSet () { return Wait (0); }
    HANDLE GetHandle () const { return m_hEvent; }

private:
    HANDLE m_hEvent;
};
}
