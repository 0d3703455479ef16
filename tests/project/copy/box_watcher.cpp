/*
 * Runs a polling thread that finds this process's visible dialog-class top-level windows, records
 * each one's owner, text and caption once, and posts an OK click to close it. The constructor
 * starts the thread. Every kPollMs, Run enumerates the top-level windows through EnumProc into
 * OnTopLevelWindow. GetBoxes copies the record under the same mutex that guards the list of
 * handles still being closed. The destructor sets the stop flag, which Run checks once per pass.
 */
#include "box_watcher.h"

#include <algorithm>

namespace copytest
{
namespace
{
// Upper bound on the destructor's wait for the thread to leave Run; after it the handle is closed
// whether or not the thread has ended.
const DWORD kStopWaitMs = 5000;
const DWORD kPollMs = 10;
}

CBoxWatcher::CBoxWatcher () : m_blStop (false), m_hThread (NULL)
{
    m_hThread = ::CreateThread (NULL, 0, &CBoxWatcher::ThreadProc, this, 0, NULL);
}

DWORD WINAPI CBoxWatcher::ThreadProc (void* pParam)
{
    static_cast<CBoxWatcher*> (pParam)->Run ();
    return 0;
}

CBoxWatcher::~CBoxWatcher ()
{
    m_blStop = true;
    if (m_hThread != NULL)
    {
        ::WaitForSingleObject (m_hThread, kStopWaitMs);
        ::CloseHandle (m_hThread);
    }
}

std::vector<SEEN_BOX> CBoxWatcher::GetBoxes () const
{
    std::lock_guard<std::mutex> lock (m_mutex);
    return m_aryBoxes;
}

void CBoxWatcher::Run ()
{
    while (!m_blStop)
    {
        ::EnumWindows (&CBoxWatcher::EnumProc, reinterpret_cast<LPARAM> (this));
        {
            std::lock_guard<std::mutex> lock (m_mutex);
            // Handles of destroyed boxes are dropped here, so a later box that reuses a handle is
            // recorded as new instead of only being clicked again.
            m_aryClosing.erase (std::remove_if (m_aryClosing.begin (), m_aryClosing.end (),
                                                [] (HWND h) { return !::IsWindow (h); }),
                                m_aryClosing.end ());
        }
        ::Sleep (kPollMs);
    }
}

BOOL CALLBACK CBoxWatcher::EnumProc (HWND hWnd, LPARAM lParam)
{
    reinterpret_cast<CBoxWatcher*> (lParam)->OnTopLevelWindow (hWnd);
    return TRUE;
}

void CBoxWatcher::OnTopLevelWindow (HWND hWnd)
{
    DWORD dwProcessId = 0;
    ::GetWindowThreadProcessId (hWnd, &dwProcessId);
    if (dwProcessId != ::GetCurrentProcessId () || !::IsWindowVisible (hWnd))
        return;
    wchar_t szClass[32] = L"";
    ::GetClassNameW (hWnd, szClass, 32);
    // #32770 is the system dialog class that message boxes use; any other window of the process is
    // left alone.
    if (wcscmp (szClass, L"#32770") != 0)
        return;
    {
        std::lock_guard<std::mutex> lock (m_mutex);
        if (std::find (m_aryClosing.begin (), m_aryClosing.end (), hWnd) != m_aryClosing.end ())
        {
            // Asked already; ask again in case the box was not ready.
            ::PostMessageW (hWnd, WM_COMMAND, MAKEWPARAM (IDOK, BN_CLICKED), 0);
            return;
        }
    }
    // The box's own thread answers these while its modal loop runs.
    SEEN_BOX box = {hWnd, ::GetWindow (hWnd, GW_OWNER), L"", L""};
    wchar_t szText[256] = L"";
    ::GetDlgItemTextW (hWnd, 0xFFFF, szText, 256);
    box.strText = szText;
    wchar_t szCaption[256] = L"";
    ::GetWindowTextW (hWnd, szCaption, 256);
    box.strCaption = szCaption;
    {
        std::lock_guard<std::mutex> lock (m_mutex);
        m_aryBoxes.push_back (box);
        m_aryClosing.push_back (hWnd);
    }
    ::PostMessageW (hWnd, WM_COMMAND, MAKEWPARAM (IDOK, BN_CLICKED), 0);
}

int DrainQuitMessages ()
{
    int nCount = 0;
    MSG msg;
    while (::PeekMessageW (&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
        nCount++;
    return nCount;
}
}
