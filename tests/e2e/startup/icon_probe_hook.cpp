// Hook library for the icon probe (icon_probe.h): it runs inside the probed
// program, on the thread that owns the window.
#include "icon_probe.h"

namespace
{
// Runs on the window's own thread, so WM_GETICON is answered by the program itself. The block is
// opened under the name built from this process's ID, the name the test created for it; if the
// test made no block, nothing is reported.
void ReportIcons (HWND hWnd)
{
    HANDLE hMapping = ::OpenFileMappingW (FILE_MAP_WRITE, FALSE, GetIconProbeBlockName (::GetCurrentProcessId ()).c_str ());
    if (hMapping == NULL)
        return;
    ICON_PROBE_BLOCK* pBlock =
        static_cast<ICON_PROBE_BLOCK*> (::MapViewOfFile (hMapping, FILE_MAP_WRITE, 0, 0, sizeof (ICON_PROBE_BLOCK)));
    if (pBlock != NULL)
    {
        // Both icons are stored before the interlocked store of nAnswered, which is the field the
        // test waits on, so the test reads only a filled block.
        pBlock->u64SmallIcon = static_cast<UINT64> (::SendMessageW (hWnd, WM_GETICON, ICON_SMALL, 0));
        pBlock->u64BigIcon = static_cast<UINT64> (::SendMessageW (hWnd, WM_GETICON, ICON_BIG, 0));
        ::InterlockedExchange (&pBlock->nAnswered, 1);
        ::UnmapViewOfFile (pBlock);
    }
    ::CloseHandle (hMapping);
}
}

// PM_REMOVE limits the check to a message taken off the queue, so a peek that leaves the probe
// queued does not report. The call goes on to the next hook in every case.
extern "C" __declspec (dllexport) LRESULT CALLBACK ZorIconProbeHook (int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION && wParam == PM_REMOVE)
    {
        const MSG* pMsg = reinterpret_cast<const MSG*> (lParam);
        if (pMsg->message == ::RegisterWindowMessageW (ZOR_ICON_PROBE_MESSAGE))
            ReportIcons (pMsg->hwnd);
    }
    return ::CallNextHookEx (NULL, nCode, wParam, lParam);
}
