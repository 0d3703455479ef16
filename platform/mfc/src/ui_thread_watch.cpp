#include <windows.h>

#include "ui_thread_watch.h"

namespace
{
// One watch thread per process, started with the first watch and kept.
struct UI_THREAD_WATCH
{
    SRWLOCK lock;
    // The watched thread, or 0 and NULL.
    DWORD dwThreadId;
    HANDLE hThread;
    // Tells the watch thread that the watched thread changed.
    HANDLE hChanged;
    bool blStarted;
};
UI_THREAD_WATCH g_watch = {SRWLOCK_INIT, 0, NULL, NULL, false};

// Only the calling thread's own watch ends.
void EndWatch (DWORD dwThreadId)
{
    HANDLE hThread = NULL;
    ::AcquireSRWLockExclusive (&g_watch.lock);
    if (g_watch.dwThreadId == dwThreadId)
    {
        hThread = g_watch.hThread;
        g_watch.hThread = NULL;
        g_watch.dwThreadId = 0;
        ::SetEvent (g_watch.hChanged);
    }
    ::ReleaseSRWLockExclusive (&g_watch.lock);
    if (hThread != NULL)
        ::CloseHandle (hThread);
}

DWORD WINAPI WatchUiThread (LPVOID)
{
    for (;;)
    {
        // A handle of its own to wait on: the watched thread's may be closed
        // meanwhile.
        HANDLE hThread = NULL;
        DWORD dwThreadId = 0;
        ::AcquireSRWLockShared (&g_watch.lock);
        if (g_watch.hThread != NULL &&
            ::DuplicateHandle (::GetCurrentProcess (), g_watch.hThread, ::GetCurrentProcess (), &hThread, SYNCHRONIZE,
                               FALSE, 0))
            dwThreadId = g_watch.dwThreadId;
        ::ReleaseSRWLockShared (&g_watch.lock);

        HANDLE ahWait[2] = {g_watch.hChanged, hThread};
        DWORD dwWaited = ::WaitForMultipleObjects (hThread != NULL ? 2 : 1, ahWait, FALSE, INFINITE);
        if (dwWaited == WAIT_OBJECT_0 + 1)
        {
            // An orderly end (a return, ExitThread) ended the watch before the
            // thread was gone; without one, the system ended the thread. An
            // ending process ends its other threads before its last one, so
            // it never gets here.
            ::AcquireSRWLockShared (&g_watch.lock);
            bool blEndedBySystem = g_watch.dwThreadId == dwThreadId;
            ::ReleaseSRWLockShared (&g_watch.lock);
            if (blEndedBySystem)
                ::TerminateProcess (::GetCurrentProcess (), static_cast<UINT> (STATUS_STACK_OVERFLOW));
        }
        if (hThread != NULL)
            ::CloseHandle (hThread);
        if (dwWaited == WAIT_FAILED)
            return 0;
    }
}

// Run by the loader in each thread that ends in order (its thread function
// returned or it called ExitThread), not in one that the system ends.
void NTAPI OnThreadTls (PVOID, DWORD dwReason, PVOID)
{
    if (dwReason == DLL_THREAD_DETACH)
        EndWatch (::GetCurrentThreadId ());
}
}

// The C runtime's TLS directory calls every callback of this section.
extern "C" __attribute__ ((section (".CRT$XLM"), used)) const PIMAGE_TLS_CALLBACK g_pfnAfxUiThreadWatchTls =
    &OnThreadTls;

CAfxUiThreadWatch::CAfxUiThreadWatch () noexcept : m_blWatching (false)
{
    HANDLE hThread = NULL;
    if (!::DuplicateHandle (::GetCurrentProcess (), ::GetCurrentThread (), ::GetCurrentProcess (), &hThread,
                            SYNCHRONIZE, FALSE, 0))
        return;
    ::AcquireSRWLockExclusive (&g_watch.lock);
    if (g_watch.hChanged == NULL)
        g_watch.hChanged = ::CreateEventW (NULL, FALSE, FALSE, NULL);
    if (g_watch.hChanged != NULL && g_watch.dwThreadId == 0)
    {
        if (!g_watch.blStarted)
        {
            HANDLE hWatch = ::CreateThread (NULL, 64 * 1024, &WatchUiThread, NULL, STACK_SIZE_PARAM_IS_A_RESERVATION, NULL);
            if (hWatch != NULL)
            {
                ::CloseHandle (hWatch);
                g_watch.blStarted = true;
            }
        }
        if (g_watch.blStarted)
        {
            g_watch.hThread = hThread;
            g_watch.dwThreadId = ::GetCurrentThreadId ();
            hThread = NULL;
            m_blWatching = true;
            ::SetEvent (g_watch.hChanged);
        }
    }
    ::ReleaseSRWLockExclusive (&g_watch.lock);
    if (hThread != NULL)
        ::CloseHandle (hThread);
}

CAfxUiThreadWatch::~CAfxUiThreadWatch ()
{
    if (m_blWatching)
        EndWatch (::GetCurrentThreadId ());
}
