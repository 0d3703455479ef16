// Inside the MFC layer only: what a window procedure does with a C++
// exception it caught (see mfc/mfc_windows_call.h).
#pragma once

#include <windows.h>

// In a catch block, for a message to hWnd that failed with it: keeps the
// exception being handled for the framework's Windows call that led here and
// wakes that call (a message loop waiting inside it, or a loop of Windows'
// own, which is then ended). While one waits already, drops it when it
// follows from that one, else ends the process at once; so does an
// exception with no framework call on the stack.
void AfxKeepCaughtException (HWND hWnd, UINT message) noexcept;
