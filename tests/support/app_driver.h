// Driving a program from outside, as another Windows program would: find and
// start it, give it real input, and end it within bounded waits.
#pragma once

#include <windows.h>

#include <string>

namespace appdriver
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

    // Starts exe with the given command-line arguments (after the quoted path);
    // tries again for a short bounded time while the exe is being rewritten.
    bool Start (const std::wstring& strExe, const std::wstring& strArgs = L"");
    // Windows' error code (GetLastError) of the last failed Start, else 0.
    DWORD GetStartError () const { return m_dwStartError; }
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
    DWORD m_dwStartError = 0;
};

// An executable of the build by file name: next to the calling program first
// (the build tree may have moved), else where the build put it.
std::wstring FindBuiltExe (const wchar_t* szName);

// Real mouse input: a move to the point, a pause, then down and up there.
void ClickScreenPoint (int x, int y);
// A click at the centre of the window.
void ClickWindowCenter (HWND hWnd);
// Focus to the control (through the owning thread's input), then space.
void PressSpaceOn (HWND hControl);
}
