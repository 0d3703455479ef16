#include <windows.h>

#include "ui_thread_watch.h"

namespace
{
DWORD WINAPI WatchUiThread (LPVOID pvUiThread)
{
    HANDLE hUiThread = static_cast<HANDLE> (pvUiThread);
    // An ending process ends its other threads before its last one, so the
    // UI thread ended on its own, and no handler ran for what ended it.
    if (::WaitForSingleObject (hUiThread, INFINITE) == WAIT_OBJECT_0)
        ::TerminateProcess (::GetCurrentProcess (), static_cast<UINT> (STATUS_STACK_OVERFLOW));
    ::CloseHandle (hUiThread);
    return 0;
}
}

void AfxWatchUiThread ()
{
    HANDLE hUiThread = NULL;
    if (!::DuplicateHandle (::GetCurrentProcess (), ::GetCurrentThread (), ::GetCurrentProcess (), &hUiThread,
                            SYNCHRONIZE, FALSE, 0))
        return;
    HANDLE hWatch = ::CreateThread (NULL, 64 * 1024, &WatchUiThread, hUiThread, STACK_SIZE_PARAM_IS_A_RESERVATION, NULL);
    if (hWatch == NULL)
    {
        ::CloseHandle (hUiThread);
        return;
    }
    ::CloseHandle (hWatch);
}
