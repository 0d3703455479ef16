// Finding and reading windows through the Win32 API, of this process or of
// another one: top-level windows and message boxes of a process, children,
// texts, class names and places; and bounded waits for them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace winquery
{
// The visible top-level window of the process with this class and caption
// (either may be NULL), within the time; NULL when none came.
HWND WaitForTopLevelWindow (DWORD dwProcessId, const wchar_t* szClass, const wchar_t* szCaption, DWORD dwTimeoutMs);
// A top-level window of the process as it is now, shown or not; class and
// caption as above. NULL when there is none.
HWND FindProcessWindow (DWORD dwProcessId, const wchar_t* szClass, const wchar_t* szCaption);
// A message box ("#32770") of the process, within the time.
HWND WaitForMessageBox (DWORD dwProcessId, DWORD dwTimeoutMs);
// The text of a message box (its static with ID 0xFFFF).
std::wstring GetMessageBoxText (HWND hBox);
// Waits until the window is gone (or the time is up); true when gone.
bool WaitWindowGone (HWND hWnd, DWORD dwTimeoutMs);

// Direct children of a window, in Z order.
std::vector<HWND> GetChildWindows (HWND hParent);
// The direct children with this control ID, in Z order.
std::vector<HWND> GetChildWindowsWithId (HWND hParent, int nId);
std::wstring GetWindowTextString (HWND hWnd);
std::wstring GetClassNameString (HWND hWnd);
// A child's rectangle in its parent's client coordinates.
RECT GetRectInParent (HWND hChild);

// Pumps nothing; sleeps in small steps until pred() or the time is up.
template <class PRED>
bool WaitUntil (PRED pred, DWORD dwTimeoutMs)
{
    DWORD dwStart = ::GetTickCount ();
    for (;;)
    {
        if (pred ())
            return true;
        if (::GetTickCount () - dwStart >= dwTimeoutMs)
            return false;
        ::Sleep (20);
    }
}
}
