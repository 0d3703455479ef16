// Closes the message boxes of this process from a thread of its own, so that
// a click on the UI thread that opens one returns, and records each box.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace copytest
{
struct SEEN_BOX
{
    HWND hWnd;
    HWND hOwner;
    std::wstring strText;
    std::wstring strCaption;
};

class CBoxWatcher
{
public:
    CBoxWatcher ();
    // Stops the thread; waits for it at most a few seconds.
    ~CBoxWatcher ();
    CBoxWatcher (const CBoxWatcher&) = delete;
    CBoxWatcher& operator= (const CBoxWatcher&) = delete;

    std::vector<SEEN_BOX> GetBoxes () const;

private:
    static DWORD WINAPI ThreadProc (void* pParam);
    void Run ();
    static BOOL CALLBACK EnumProc (HWND hWnd, LPARAM lParam);
    void OnTopLevelWindow (HWND hWnd);

    std::atomic<bool> m_blStop;
    mutable std::mutex m_mutex;
    std::vector<SEEN_BOX> m_aryBoxes;
    // Boxes asked to close and not gone yet; a handle may come again later.
    std::vector<HWND> m_aryClosing;
    HANDLE m_hThread;
};

// Removes the WM_QUIT that destroying MFC's main window posts, so that it
// cannot end a later message box before it is shown. Answers how many.
int DrainQuitMessages ();
}
