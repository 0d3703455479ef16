/*
 * Starts and ends a program under test, and finds, reads and drives its windows through the Win32
 * API. CAppProcess holds one started process's PROCESS_INFORMATION. Start ends any earlier process
 * first, the waits and Terminate act only while a process handle is held, and the destructor ends
 * the process. The window functions match top-level windows by process, class and caption through
 * EnumWindows and poll with WaitUntil. Clicks and key presses are real input sent with SendInput,
 * so they go to whatever window is under the point or has focus at that moment.
 */
#include "e2e_support.h"

namespace e2e
{
CAppProcess::~CAppProcess ()
{
    // Ends a process that is still running and closes both handles, so no process outlives its
    // holder.
    Terminate ();
}

bool CAppProcess::Start (const std::wstring& strExe, const std::wstring& strArgs)
{
    // Only one process is held: an earlier one is ended and its handles closed before the new
    // start.
    Terminate ();
    std::wstring strCmd = L"\"" + strExe + L"\"";
    if (!strArgs.empty ())
        strCmd += L" " + strArgs;
    // CreateProcessW may write into its command line, so it gets a writable, null-terminated copy.
    // Example: a.exe with args --x gives "a.exe" --x.
    std::vector<wchar_t> cmd (strCmd.begin (), strCmd.end ());
    cmd.push_back (L'\0');
    STARTUPINFOW si = {};
    si.cb = sizeof (si);
    if (!::CreateProcessW (strExe.c_str (), cmd.data (), NULL, NULL, FALSE, 0, NULL, NULL, &si, &m_pi))
    {
        // A failed start leaves m_pi zeroed, so IsRunning, the waits and Terminate all see no
        // process.
        m_pi = {};
        return false;
    }
    return true;
}

bool CAppProcess::IsRunning () const
{
    // A zero-time wait that times out means the process has not ended yet; with no handle the
    // answer is false.
    return m_pi.hProcess != NULL && ::WaitForSingleObject (m_pi.hProcess, 0) == WAIT_TIMEOUT;
}

bool CAppProcess::WaitExit (DWORD dwTimeoutMs, DWORD* pdwExitCode)
{
    // False both with no process and when it has not ended within dwTimeoutMs; the exit code is
    // read only after it ended.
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
    return m_pi.hProcess != NULL ? ::WaitForInputIdle (m_pi.hProcess, dwTimeoutMs) : WAIT_FAILED;
}

void CAppProcess::Terminate ()
{
    if (m_pi.hProcess != NULL)
    {
        // Only a process that is still running is killed, with a fixed exit code, and it gets up
        // to 5 seconds to end before its handle is closed.
        if (::WaitForSingleObject (m_pi.hProcess, 0) == WAIT_TIMEOUT)
        {
            ::TerminateProcess (m_pi.hProcess, 0xDEAD);
            ::WaitForSingleObject (m_pi.hProcess, 5000);
        }
        ::CloseHandle (m_pi.hProcess);
    }
    if (m_pi.hThread != NULL)
        ::CloseHandle (m_pi.hThread);
    // Zeroing m_pi makes a second Terminate, and the destructor after it, do nothing.
    m_pi = {};
}

namespace
{
struct FIND_TOP_LEVEL
{
    DWORD dwProcessId;
    const wchar_t* szClass;
    const wchar_t* szCaption;
    bool blVisibleOnly;
    HWND hFound;
};

// Skips other processes' windows, hidden ones when blVisibleOnly is set, and exact class or
// caption mismatches; returning FALSE stops EnumWindows, so the first match in its order wins.
BOOL CALLBACK FindTopLevelProc (HWND hWnd, LPARAM lParam)
{
    FIND_TOP_LEVEL* pFind = reinterpret_cast<FIND_TOP_LEVEL*> (lParam);
    DWORD dwPid = 0;
    ::GetWindowThreadProcessId (hWnd, &dwPid);
    if (dwPid != pFind->dwProcessId || (pFind->blVisibleOnly && !::IsWindowVisible (hWnd)))
        return TRUE;
    if (pFind->szClass != NULL && GetClassNameString (hWnd) != pFind->szClass)
        return TRUE;
    if (pFind->szCaption != NULL && GetWindowTextString (hWnd) != pFind->szCaption)
        return TRUE;
    pFind->hFound = hWnd;
    return FALSE;
}
}

HWND WaitForTopLevelWindow (DWORD dwProcessId, const wchar_t* szClass, const wchar_t* szCaption, DWORD dwTimeoutMs)
{
    FIND_TOP_LEVEL find = {dwProcessId, szClass, szCaption, true, NULL};
    WaitUntil (
        [&] {
            find.hFound = NULL;
            ::EnumWindows (&FindTopLevelProc, reinterpret_cast<LPARAM> (&find));
            return find.hFound != NULL;
        },
        dwTimeoutMs);
    // NULL when the time ran out; a timeout of 0 still makes one enumeration, since WaitUntil
    // tests the predicate before the clock.
    return find.hFound;
}

HWND FindProcessWindow (DWORD dwProcessId, const wchar_t* szClass, const wchar_t* szCaption)
{
    // One enumeration with no wait, and hidden windows count too.
    FIND_TOP_LEVEL find = {dwProcessId, szClass, szCaption, false, NULL};
    ::EnumWindows (&FindTopLevelProc, reinterpret_cast<LPARAM> (&find));
    return find.hFound;
}

HWND WaitForMessageBox (DWORD dwProcessId, DWORD dwTimeoutMs)
{
    HWND hBox = WaitForTopLevelWindow (dwProcessId, L"#32770", NULL, dwTimeoutMs);
    if (hBox != NULL)
        ::Sleep (150); // let the box finish showing before it gets input
    return hBox;
}

std::wstring GetMessageBoxText (HWND hBox)
{
    // Text longer than 511 characters is cut short; without a 0xFFFF control the buffer stays
    // empty.
    wchar_t szText[512] = L"";
    ::GetDlgItemTextW (hBox, 0xFFFF, szText, 512);
    return szText;
}

bool WaitWindowGone (HWND hWnd, DWORD dwTimeoutMs)
{
    return WaitUntil ([&] { return !::IsWindow (hWnd); }, dwTimeoutMs);
}

std::vector<HWND> GetChildWindows (HWND hParent)
{
    std::vector<HWND> list;
    // GW_CHILD gives the top child in Z order and GW_HWNDNEXT walks down, so only direct children
    // come back, topmost first.
    for (HWND h = ::GetWindow (hParent, GW_CHILD); h != NULL; h = ::GetWindow (h, GW_HWNDNEXT))
        list.push_back (h);
    return list;
}

std::wstring GetWindowTextString (HWND hWnd)
{
    wchar_t sz[512] = L"";
    ::GetWindowTextW (hWnd, sz, 512);
    return sz;
}

std::wstring GetClassNameString (HWND hWnd)
{
    wchar_t sz[256] = L"";
    ::GetClassNameW (hWnd, sz, 256);
    return sz;
}

RECT GetRectInParent (HWND hChild)
{
    RECT rc = {};
    ::GetWindowRect (hChild, &rc);
    ::MapWindowPoints (NULL, ::GetParent (hChild), reinterpret_cast<POINT*> (&rc), 2);
    return rc;
}

void ClickScreenPoint (int x, int y)
{
    int cx = ::GetSystemMetrics (SM_CXSCREEN);
    int cy = ::GetSystemMetrics (SM_CYSCREEN);
    // Absolute mouse input spans 0 to 65535 across the screen; pixels map with rounding so 0 gives
    // 0 and cx - 1 gives 65535. Example, cx 1920, x 960: (960 * 65535 + 960) / 1919 = 32785.
    LONG dx = static_cast<LONG> ((x * 65535LL + cx / 2) / (cx - 1));
    LONG dy = static_cast<LONG> ((y * 65535LL + cy / 2) / (cy - 1));

    INPUT move = {};
    move.type = INPUT_MOUSE;
    move.mi.dx = dx;
    move.mi.dy = dy;
    // The pointer moves there first and waits 80 ms, so the window under it sees the move before
    // the press.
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
    // Down and up go in one SendInput call, so no other input comes between them.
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
    // SetFocus works only for windows on the caller's input queue, so this thread joins the
    // control's thread input for the call, then leaves it.
    DWORD dwTarget = ::GetWindowThreadProcessId (hControl, NULL);
    DWORD dwSelf = ::GetCurrentThreadId ();
    ::AttachThreadInput (dwSelf, dwTarget, TRUE);
    ::SetFocus (hControl);
    ::AttachThreadInput (dwSelf, dwTarget, FALSE);
    ::Sleep (50);

    INPUT keys[2] = {};
    keys[0].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = VK_SPACE;
    keys[1] = keys[0];
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput (2, keys, sizeof (INPUT));
}
}
