// Closes the message boxes of this process with OK from a thread of its own,
// so that code on the test thread that opens one returns; notes what each box
// looked like while it was up.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace zortest
{
struct SEEN_BOX
{
    std::wstring strText;
    std::wstring strCaption;
    HWND hOwner;
    BOOL blOwnerEnabled;
    BOOL blHasOk;
    BOOL blHasCancel;
};

class CBoxCloser
{
public:
    CBoxCloser ();
    // Stops watching; waits for the thread a bounded time.
    ~CBoxCloser ();
    CBoxCloser (const CBoxCloser&) = delete;
    CBoxCloser& operator= (const CBoxCloser&) = delete;

    // The boxes closed so far, in the order they came.
    std::vector<SEEN_BOX> GetBoxes () const;

private:
    static DWORD WINAPI ThreadProc (void* pParam);
    void Run ();
    // Notes the box, then asks it to go and waits until it has.
    void CloseBox (HWND hBox);

    std::atomic<bool> m_blStop;
    mutable std::mutex m_mutex;
    std::vector<SEEN_BOX> m_aryBoxes;
    HANDLE m_hThread;
};
}
