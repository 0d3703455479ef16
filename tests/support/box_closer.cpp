#include "box_closer.h"

#include "window_query.h"

namespace zortest
{
namespace
{
const DWORD kPollMs = 10;
// OK again this often while the box stays, in case it was not ready for it.
const DWORD kRepeatOkMs = 200;
// How long a box may take to go after OK before the closer tries harder.
const DWORD kCloseTimeoutMs = 3000;
// Longer than the worst case of one CloseBox.
const DWORD kStopTimeoutMs = 10000;

void PostOk (HWND hBox)
{
    ::PostMessageW (hBox, WM_COMMAND, MAKEWPARAM (IDOK, BN_CLICKED), reinterpret_cast<LPARAM> (::GetDlgItem (hBox, IDOK)));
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
        ::WaitForSingleObject (m_hThread, kStopTimeoutMs);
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

void CBoxCloser::Run ()
{
    while (!m_blStop)
    {
        // One look, no wait: a shown box of this process.
        HWND hBox = winquery::WaitForTopLevelWindow (::GetCurrentProcessId (), L"#32770", NULL, 0);
        if (hBox != NULL)
            CloseBox (hBox);
        else
            ::Sleep (kPollMs);
    }
}

void CBoxCloser::CloseBox (HWND hBox)
{
    // The box's own thread answers these while its modal loop runs.
    SEEN_BOX box;
    box.strText = winquery::GetMessageBoxText (hBox);
    box.strCaption = winquery::GetWindowTextString (hBox);
    box.hOwner = ::GetWindow (hBox, GW_OWNER);
    box.blOwnerEnabled = box.hOwner != NULL ? ::IsWindowEnabled (box.hOwner) : TRUE;
    box.blHasOk = ::GetDlgItem (hBox, IDOK) != NULL;
    box.blHasCancel = ::GetDlgItem (hBox, IDCANCEL) != NULL;
    {
        std::lock_guard<std::mutex> lock (m_mutex);
        m_aryBoxes.push_back (box);
    }

    PostOk (hBox);
    DWORD dwLastOk = ::GetTickCount ();
    bool blGone = winquery::WaitUntil (
        [&] {
            if (!::IsWindow (hBox))
                return true;
            if (::GetTickCount () - dwLastOk >= kRepeatOkMs)
            {
                PostOk (hBox);
                dwLastOk = ::GetTickCount ();
            }
            return false;
        },
        kCloseTimeoutMs);
    if (blGone)
        return;
    // A box without OK: whatever it has, so that the test thread goes on.
    ::PostMessageW (hBox, WM_COMMAND, MAKEWPARAM (IDCANCEL, BN_CLICKED), 0);
    ::PostMessageW (hBox, WM_CLOSE, 0, 0);
    winquery::WaitWindowGone (hBox, kCloseTimeoutMs);
}
}
