// Reading a window's icons inside its own process: Wine answers WM_GETICON
// only there, so a hook library is loaded into the program's UI thread and
// reports the answers through a shared memory block.
#pragma once

#include <windows.h>

#include <string>

// Posted to the window by the test; the hook answers it in the program.
#define ZOR_ICON_PROBE_MESSAGE L"ZorTest.IconProbe"
#define ZOR_ICON_PROBE_HOOK_PROC "ZorIconProbeHook"
#define ZOR_ICON_PROBE_DLL_NAME L"e2e_icon_probe.dll"

struct ICON_PROBE_BLOCK
{
    volatile LONG nAnswered;
    UINT64 u64SmallIcon;
    UINT64 u64BigIcon;
};

// One block per probed process.
inline std::wstring GetIconProbeBlockName (DWORD dwProcessId)
{
    return L"Local\\ZorTestIconProbe." + std::to_wstring (dwProcessId);
}
