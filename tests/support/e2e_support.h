// Driving a program from outside, as another Windows program would: start it,
// find its windows, give it real input, and end it within bounded waits.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace e2e
{
// A started process; the destructor terminates it if it still runs, so that
// a failed test leaves nothing behind.
class CAppProcess
{
public:
    CAppProcess () = default;
    ~CAppProcess ();
    CAppProcess (const CAppProcess&) = delete;
    CAppProcess& operator= (const CAppProcess&) = delete;

    // Starts exe with the given command-line arguments (after the quoted path).
    bool Start (const std::wstring& strExe, const std::wstring& strArgs = L"");
    DWORD GetProcessId () const { return m_pi.dwProcessId; }
    HANDLE GetProcessHandle () const { return m_pi.hProcess; }
    bool IsRunning () const;
    // The exit code once the process has ended within the time, else false.
    bool WaitExit (DWORD dwTimeoutMs, DWORD* pdwExitCode);
    // Start-up up to the wait for input idle, in milliseconds.
    DWORD WaitInputIdle (DWORD dwTimeoutMs);
    void Terminate ();

private:
    PROCESS_INFORMATION m_pi = {};
};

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
std::wstring GetWindowTextString (HWND hWnd);
std::wstring GetClassNameString (HWND hWnd);
// A child's rectangle in its parent's client coordinates.
RECT GetRectInParent (HWND hChild);

// Real mouse input: a move to the point, a pause, then down and up there.
void ClickScreenPoint (int x, int y);
// A click at the centre of the window.
void ClickWindowCenter (HWND hWnd);
// Focus to the control (through the owning thread's input), then space.
void PressSpaceOn (HWND hControl);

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
