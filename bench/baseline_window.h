// The program's main window written straight against the Windows API: the
// same window, designed button and added buttons, without the framework.
// The yardstick that the benchmark measures the program against.
#pragma once

#include <windows.h>

namespace zorbench
{
const int kDesignedButtonId = 101;
const int kAddedButtonId = 0xFFFF;

// Single steps of what the framework does for each button beyond the plain
// calls, so that their costs can be told apart. The baseline proper has none.
enum
{
    // The caption goes in by SetWindowTextW and InvalidateRect after the
    // window exists, not with CreateWindowExW.
    BASELINE_TEXT_AFTER_CREATE = 0x1,
    // A thread CBT hook set before and removed after each CreateWindowExW.
    BASELINE_CBT_HOOK = 0x2,
    // A subclassed window procedure on each button.
    BASELINE_SUBCLASS = 0x4,
    // The calls that the program makes for each added button, without the
    // framework around them.
    BASELINE_SAME_CALLS = BASELINE_TEXT_AFTER_CREATE | BASELINE_SUBCLASS
};

// Creates and shows the window on the calling thread; NULL when Windows
// refused it. With blQuitOnDestroy its destruction ends the message loop.
// dwSteps: BASELINE_... flags, for the added buttons only.
HWND CreateBaselineMainWindow (HINSTANCE hInstance, BOOL blQuitOnDestroy, DWORD dwSteps = 0);
}
