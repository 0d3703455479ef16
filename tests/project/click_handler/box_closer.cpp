/*
 * A helper thread, started by the constructor, polls for a visible top-level window of the
 * standard dialog class owned by this process. It records what the box showed and then posts OK to
 * it, so a test thread blocked in the box's modal loop can go on. If the box is still there 3 s
 * after OK, the closer posts Cancel and WM_CLOSE. The destructor sets the stop flag and waits for
 * the thread. GetBoxes and CloseBox share the record under m_mutex, so a test may read it while
 * the closer still runs.
 */
#include "box_closer.h"

namespace clickhandlertest
{
namespace
{
const DWORD kPollMs = 10;
// How long a box may take to go after OK before the closer tries harder.
const DWORD kCloseTimeoutMs = 3000;

std::wstring WindowText (HWND hWnd)
{
    wchar_t sz[256] = L"";
    ::GetWindowTextW (hWnd, sz, 256);
    return sz;
}

struct FIND_BOX
{
    DWORD dwProcessId;
    HWND hFound;
};

BOOL CALLBACK FindBoxProc (HWND hWnd, LPARAM lParam)
{
    FIND_BOX* pFind = reinterpret_cast<FIND_BOX*> (lParam);
    DWORD dwPid = 0;
    ::GetWindowThreadProcessId (hWnd, &dwPid);
    wchar_t szClass[16] = L"";
    ::GetClassNameW (hWnd, szClass, 16);
    if (dwPid == pFind->dwProcessId && ::IsWindowVisible (hWnd) && wcscmp (szClass, L"#32770") == 0)
    {
        pFind->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

// The unsigned tick difference stays right across a GetTickCount wrap. The last test after the
// loop catches a window that went during the final sleep.
bool WaitGone (HWND hWnd, DWORD dwTimeoutMs)
{
    for (DWORD dwStart = ::GetTickCount (); ::GetTickCount () - dwStart < dwTimeoutMs;)
    {
        if (!::IsWindow (hWnd))
            return true;
        ::Sleep (kPollMs);
    }
    return !::IsWindow (hWnd);
}
}

CBoxCloser::CBoxCloser () : m_blStop (false), m_hThread (NULL)
{
    m_hThread = ::CreateThread (NULL, 0, &CBoxCloser::ThreadProc, this, 0, NULL);
}

CBoxCloser::~CBoxCloser ()
{
    m_blStop = true;
    if (m_hThread != NULL)
    {
        ::WaitForSingleObject (m_hThread, 10000);
        ::CloseHandle (m_hThread);
    }
}

std::vector<SEEN_BOX> CBoxCloser::GetBoxes () const
{
    std::lock_guard<std::mutex> lock (m_mutex);
    return m_aryBoxes;
}

DWORD WINAPI CBoxCloser::ThreadProc (void* pParam)
{
    static_cast<CBoxCloser*> (pParam)->Run ();
    return 0;
}

// Handles one box at a time; CloseBox may block this loop for up to about 6 s.
void CBoxCloser::Run ()
{
    while (!m_blStop)
    {
        HWND hBox = FindBox ();
        if (hBox != NULL)
            CloseBox (hBox);
        else
            ::Sleep (kPollMs);
    }
}

HWND CBoxCloser::FindBox () const
{
    FIND_BOX find = {::GetCurrentProcessId (), NULL};
    ::EnumWindows (&FindBoxProc, reinterpret_cast<LPARAM> (&find));
    return find.hFound;
}

void CBoxCloser::CloseBox (HWND hBox)
{
    SEEN_BOX box;
    wchar_t szText[256] = L"";
    ::GetDlgItemTextW (hBox, 0xFFFF, szText, 256);
    // Everything is read before the box is closed, because afterwards the window is gone.
    box.strText = szText;
    box.strCaption = WindowText (hBox);
    box.hOwner = ::GetWindow (hBox, GW_OWNER);
    box.blOwnerEnabled = box.hOwner != NULL ? ::IsWindowEnabled (box.hOwner) : TRUE;
    HWND hOk = ::GetDlgItem (hBox, IDOK);
    box.blHasOk = hOk != NULL;
    box.blHasCancel = ::GetDlgItem (hBox, IDCANCEL) != NULL;
    {
        std::lock_guard<std::mutex> lock (m_mutex);
        // Recorded before any close attempt, so the box is listed even if closing fails.
        m_aryBoxes.push_back (box);
    }

    ::PostMessageW (hBox, WM_COMMAND, MAKEWPARAM (IDOK, BN_CLICKED), reinterpret_cast<LPARAM> (hOk));
    // Messages are posted, not sent, so this thread never waits on the test thread, which is
    // inside the box's loop.
    if (WaitGone (hBox, kCloseTimeoutMs))
        return;
    // A box without OK: whatever it has, so that the test thread goes on.
    ::PostMessageW (hBox, WM_COMMAND, MAKEWPARAM (IDCANCEL, BN_CLICKED), 0);
    ::PostMessageW (hBox, WM_CLOSE, 0, 0);
    WaitGone (hBox, kCloseTimeoutMs);
}
}
