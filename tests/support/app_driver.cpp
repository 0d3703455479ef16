/*
 * Starts and controls a separate program through the Win32 process API. CAppProcess keeps the
 * PROCESS_INFORMATION of its last Start and that Start's error code, and each wait or Terminate
 * works through its process handle. Terminate closes both handles and clears the structure, so
 * Start and the destructor can call it in any state. The free functions find a built executable
 * and give a window real mouse and keyboard input through SendInput.
 */
#include "app_driver.h"

#include <vector>

#include <zor_test_paths.h>

namespace appdriver
{
CAppProcess::~CAppProcess ()
{
    Terminate ();
}

bool CAppProcess::Start (const std::wstring& strExe, const std::wstring& strArgs)
{
    Terminate ();
    // The path is quoted so that spaces in it do not split the first argument.
    std::wstring strCmd = L"\"" + strExe + L"\"";
    if (!strArgs.empty ())
        strCmd += L" " + strArgs;
    // CreateProcessW needs a writable command line ending in a zero unit, hence a vector rather
    // than the string's own buffer.
    std::vector<wchar_t> cmd (strCmd.begin (), strCmd.end ());
    cmd.push_back (L'\0');
    STARTUPINFOW si = {};
    si.cb = sizeof (si);
    // Under Wine, an exe that is being written (a build relinking it) fails
    // to start for a moment: ERROR_BAD_EXE_FORMAT while it is incomplete,
    // ERROR_INTERNAL_ERROR when the new process dies loading it (both seen,
    // 1-150 ms into the call, while the exe was being rewritten). A few
    // tries over about 2 s ride that out; any other error, or one that
    // stays, fails with its code.
    const int kTries = 8;
    const DWORD kRetryPauseMs = 250;
    for (int nTry = 1;; nTry++)
    {
        if (::CreateProcessW (strExe.c_str (), cmd.data (), NULL, NULL, FALSE, 0, NULL, NULL, &si, &m_pi))
        {
            m_dwStartError = 0;
            return true;
        }
        m_dwStartError = ::GetLastError ();
        // Cleared after a failure so that IsRunning, WaitExit and Terminate see no process.
        m_pi = {};
        bool blTransient = m_dwStartError == ERROR_BAD_EXE_FORMAT || m_dwStartError == ERROR_INTERNAL_ERROR;
        if (!blTransient || nTry == kTries)
            return false;
        ::Sleep (kRetryPauseMs);
        // CreateProcessW may write into the command line: give it a fresh copy.
        cmd.assign (strCmd.begin (), strCmd.end ());
        cmd.push_back (L'\0');
    }
}

bool CAppProcess::IsRunning () const
{
    // A zero wait times out only while the process is still running.
    return m_pi.hProcess != NULL && ::WaitForSingleObject (m_pi.hProcess, 0) == WAIT_TIMEOUT;
}

bool CAppProcess::WaitExit (DWORD dwTimeoutMs, DWORD* pdwExitCode)
{
    // Returns false when there is no process or it has not ended in time. The exit code is read
    // only once the process is signalled.
    if (m_pi.hProcess == NULL || ::WaitForSingleObject (m_pi.hProcess, dwTimeoutMs) != WAIT_OBJECT_0)
        return false;
    DWORD dwCode = 0;
    ::GetExitCodeProcess (m_pi.hProcess, &dwCode);
    if (pdwExitCode != NULL)
        *pdwExitCode = dwCode;
    return true;
}

DWORD CAppProcess::WaitInputIdle (DWORD dwTimeoutMs)
{
    // Without a process, WAIT_FAILED is returned instead of calling WaitForInputIdle.
    return m_pi.hProcess != NULL ? ::WaitForInputIdle (m_pi.hProcess, dwTimeoutMs) : WAIT_FAILED;
}

void CAppProcess::Terminate ()
{
    if (m_pi.hProcess != NULL)
    {
        // Only a process still running is killed. It is then given up to 5 seconds to end before
        // its handle is closed.
        if (::WaitForSingleObject (m_pi.hProcess, 0) == WAIT_TIMEOUT)
        {
            ::TerminateProcess (m_pi.hProcess, 0xDEAD);
            ::WaitForSingleObject (m_pi.hProcess, 5000);
        }
        ::CloseHandle (m_pi.hProcess);
    }
    if (m_pi.hThread != NULL)
        ::CloseHandle (m_pi.hThread);
    m_pi = {};
}

std::wstring FindBuiltExe (const wchar_t* szName)
{
    wchar_t sz[MAX_PATH] = L"";
    ::GetModuleFileNameW (NULL, sz, MAX_PATH);
    std::wstring strOwn = sz;
    size_t n = strOwn.find_last_of (L"\\/");
    // Uses the program's own directory, or "." when the path has no separator.
    std::wstring strBeside = (n != std::wstring::npos ? strOwn.substr (0, n) : L".") + L"\\" + szName;
    if (::GetFileAttributesW (strBeside.c_str ()) != INVALID_FILE_ATTRIBUTES)
        return strBeside;
    return std::wstring (ZOR_BIN_DIR_W) + L"\\" + szName;
}

void ClickScreenPoint (int x, int y)
{
    int cx = ::GetSystemMetrics (SM_CXSCREEN);
    int cy = ::GetSystemMetrics (SM_CYSCREEN);
    // Absolute mouse coordinates run from 0 to 65535 across the screen. Rounding by cx / 2 before
    // dividing by cx - 1 maps the last pixel to the end: with cx 1920 and x 1919, (1919 * 65535 +
    // 960) / 1919 gives 65535.
    LONG dx = static_cast<LONG> ((x * 65535LL + cx / 2) / (cx - 1));
    LONG dy = static_cast<LONG> ((y * 65535LL + cy / 2) / (cy - 1));

    INPUT move = {};
    move.type = INPUT_MOUSE;
    move.mi.dx = dx;
    move.mi.dy = dy;
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput (1, &move, sizeof (INPUT));
    ::Sleep (80);

    INPUT click[2] = {};
    for (INPUT& in : click)
    {
        in.type = INPUT_MOUSE;
        in.mi.dx = dx;
        in.mi.dy = dy;
    }
    // Down and up carry the same absolute position, so the click lands on the point even if the
    // cursor moved during the pause.
    click[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN;
    click[1].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP;
    ::SendInput (2, click, sizeof (INPUT));
}

void ClickWindowCenter (HWND hWnd)
{
    RECT rc = {};
    ::GetWindowRect (hWnd, &rc);
    ClickScreenPoint ((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

void PressSpaceOn (HWND hControl)
{
    // SetFocus acts only on windows tied to the caller's input state. Attaching to the control's
    // thread shares that state for the call, and it is detached straight after.
    DWORD dwTarget = ::GetWindowThreadProcessId (hControl, NULL);
    DWORD dwSelf = ::GetCurrentThreadId ();
    ::AttachThreadInput (dwSelf, dwTarget, TRUE);
    ::SetFocus (hControl);
    ::AttachThreadInput (dwSelf, dwTarget, FALSE);
    ::Sleep (50);

    INPUT keys[2] = {};
    keys[0].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = VK_SPACE;
    // The second event is a copy of the first with the key-up flag, so space goes down and then
    // up.
    keys[1] = keys[0];
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput (2, keys, sizeof (INPUT));
}
}
