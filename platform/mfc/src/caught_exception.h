// Inside the MFC layer only: what a window procedure does with a C++
// exception it caught (see mfc/mfc_windows_call.h).
#pragma once

// In a catch block: keeps the exception being handled for the framework's
// Windows call that led here, unless one waits already, and wakes that call
// (a message loop waiting inside it, or a loop of Windows' own, which is then
// ended). With no framework call on the stack, ends the process at once.
void AfxKeepCaughtException () noexcept;
