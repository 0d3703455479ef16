// Runs AfxWinMain in the way the first argument names and ends with
// kOrderlyExit when the watch on the UI thread did not end the process first.
// "added-threads" ends with kOrderlyExit + the number of threads that 50 runs
// of AfxWinMain left behind instead.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdlib>
#include <cstring>

#include "mfc/mfc.h"

namespace
{
const int kOrderlyExit = 7;
// Long enough for the watch to have acted on the end of the UI thread.
const DWORD kWatchGraceMs = 500;

enum PROBE_MODE
{
    MODE_NONE,
    MODE_RETURN_ON_SECOND_THREAD,
    MODE_EXIT_THREAD_AFTER_RETURN,
    MODE_EXIT_THREAD_INSIDE,
    MODE_ENDED_BY_SYSTEM,
    MODE_ADDED_THREADS,
};
PROBE_MODE g_mode = MODE_NONE;
DWORD g_dwUiThreadId = 0;

// Ends the process in order once the watch had its chance.
DWORD WINAPI ExitLater (LPVOID)
{
    ::Sleep (kWatchGraceMs);
    ::ExitProcess (kOrderlyExit);
}

// Ends the UI thread from outside, as the system ends a thread whose stack
// overflowed: no code of the thread runs any more.
DWORD WINAPI TerminateUiThread (LPVOID)
{
    HANDLE hUiThread = ::OpenThread (THREAD_TERMINATE, FALSE, g_dwUiThreadId);
    if (hUiThread != NULL)
    {
        ::TerminateThread (hUiThread, 0);
        ::CloseHandle (hUiThread);
    }
    return ExitLater (NULL);
}

void StartThread (LPTHREAD_START_ROUTINE pfn)
{
    HANDLE hThread = ::CreateThread (NULL, 0, pfn, NULL, 0, NULL);
    if (hThread == NULL)
        ::ExitProcess (2);
    ::CloseHandle (hThread);
}

class CProbeApp : public CWinApp
{
public:
    // FALSE: AfxWinMain returns at once, without a message loop.
    BOOL InitInstance () override
    {
        g_dwUiThreadId = ::GetCurrentThreadId ();
        if (g_mode == MODE_EXIT_THREAD_INSIDE)
        {
            StartThread (&ExitLater);
            ::ExitThread (0);
        }
        if (g_mode == MODE_ENDED_BY_SYSTEM)
        {
            StartThread (&TerminateUiThread);
            ::Sleep (INFINITE);
        }
        return FALSE;
    }
};
CProbeApp g_objApp;

int RunWinMain ()
{
    return AfxWinMain (::GetModuleHandleW (NULL), NULL, NULL, SW_HIDE);
}

DWORD WINAPI RunWinMainThread (LPVOID)
{
    RunWinMain ();
    return 0;
}

int CountOwnThreads ()
{
    HANDLE hSnapshot = ::CreateToolhelp32Snapshot (TH32CS_SNAPTHREAD, 0);
    if (hSnapshot == INVALID_HANDLE_VALUE)
        return -1;
    int nCount = 0;
    THREADENTRY32 te = {};
    te.dwSize = sizeof (te);
    for (BOOL bl = ::Thread32First (hSnapshot, &te); bl; bl = ::Thread32Next (hSnapshot, &te))
    {
        if (te.th32OwnerProcessID == ::GetCurrentProcessId ())
            nCount++;
    }
    ::CloseHandle (hSnapshot);
    return nCount;
}
}

int main (int nArgC, char** ppszArgV)
{
    const char* szMode = nArgC > 1 ? ppszArgV[1] : "";
    const struct
    {
        const char* szName;
        PROBE_MODE mode;
    } kModes[] = {
        {"return-on-second-thread", MODE_RETURN_ON_SECOND_THREAD},
        {"exit-thread-after-return", MODE_EXIT_THREAD_AFTER_RETURN},
        {"exit-thread-inside", MODE_EXIT_THREAD_INSIDE},
        {"ended-by-system", MODE_ENDED_BY_SYSTEM},
        {"added-threads", MODE_ADDED_THREADS},
    };
    for (const auto& m : kModes)
    {
        if (std::strcmp (szMode, m.szName) == 0)
            g_mode = m.mode;
    }
    switch (g_mode)
    {
    case MODE_RETURN_ON_SECOND_THREAD:
    {
        HANDLE hThread = ::CreateThread (NULL, 0, &RunWinMainThread, NULL, 0, NULL);
        if (hThread == NULL || ::WaitForSingleObject (hThread, 10000) != WAIT_OBJECT_0)
            return 2;
        ::CloseHandle (hThread);
        ::Sleep (kWatchGraceMs);
        return kOrderlyExit;
    }
    case MODE_EXIT_THREAD_AFTER_RETURN:
        RunWinMain ();
        StartThread (&ExitLater);
        ::ExitThread (0);
    case MODE_EXIT_THREAD_INSIDE:
    case MODE_ENDED_BY_SYSTEM:
        RunWinMain ();
        return 2; // neither returns
    case MODE_ADDED_THREADS:
    {
        // The first run may start the watch; the count is taken after it.
        RunWinMain ();
        int nBefore = CountOwnThreads ();
        for (int i = 0; i < 50; i++)
            RunWinMain ();
        return nBefore < 0 ? 2 : kOrderlyExit + (CountOwnThreads () - nBefore);
    }
    case MODE_NONE:
        break;
    }
    return 2;
}
