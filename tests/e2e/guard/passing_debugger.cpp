/*
 * Runs the debugger's loop on a thread of its own and keeps a log of the exceptions it meets. A
 * CDebugLoop is owned jointly by CPassingDebugger and that thread. Start and Attach go through
 * Begin, which creates the loop, hands the thread its own shared_ptr, and waits until the loop
 * signals m_hStarted after starting or attaching. The loop then serves debug events and records
 * each exception's code and chance under m_mutex, which GetExceptions also takes. The destructor
 * sets m_hStop, which makes the loop end the program and wind down; FormatExceptions and
 * ParseExceptions turn the log into text and back.
 */
#include "passing_debugger.h"

#include <cstdio>
#include <mutex>
#include <sstream>

namespace guardtest
{
namespace
{
// Bounds both the start wait and Attach's wait for the first breakpoint.
const DWORD kStartTimeoutMs = 15000;
const DWORD kEventPollMs = 100;
// After the stop: the ended program's last events.
const DWORD kWindDownMs = 5000;
// The loop leaves at most one 100 ms poll after kWindDownMs, so 10000 ms outlasts it.
const DWORD kThreadEndTimeoutMs = 2 * kWindDownMs;
// The exit code the stop gives a program that still runs.
const DWORD kExitCodeTerminatedByTest = 0xDEAD;
}

// A linear scan that ignores first chances; an empty log gives false.
bool HasSecondChance (const std::vector<DEBUG_EXCEPTION>& rgExceptions, DWORD dwCode)
{
    for (const DEBUG_EXCEPTION& exc : rgExceptions)
    {
        if (exc.dwCode == dwCode && !exc.blFirstChance)
            return true;
    }
    return false;
}

std::string FormatExceptions (const std::vector<DEBUG_EXCEPTION>& rgExceptions)
{
    std::string strText;
    for (const DEBUG_EXCEPTION& exc : rgExceptions)
    {
        char szLine[32];
        // At most 8 hex digits, a space, "second" and a newline: 16 characters and the NUL, so 32
        // is enough; 0xC0000005 at its second chance gives "C0000005 second".
        std::snprintf (szLine, sizeof (szLine), "%08lX %s\n", exc.dwCode, exc.blFirstChance ? "first" : "second");
        strText += szLine;
    }
    return strText;
}

std::vector<DEBUG_EXCEPTION> ParseExceptions (const std::string& strText)
{
    std::vector<DEBUG_EXCEPTION> rgExceptions;
    std::istringstream in (strText);
    std::string strCode, strChance;
    // Reads whitespace-separated pairs and stops at the first incomplete one; any word but "first"
    // counts as second chance, and stoul throws on a code that is not hex.
    while (in >> strCode >> strChance)
        rgExceptions.push_back ({static_cast<DWORD> (std::stoul (strCode, NULL, 16)), strChance == "first"});
    return rgExceptions;
}

class CPassingDebugger::CDebugLoop
{
public:
    // A process to start (dwAttachTo 0), or one to attach to.
    CDebugLoop (const std::wstring& strExe, const std::wstring& strCommandLine, DWORD dwAttachTo)
        : m_strExe (strExe), m_strCommandLine (strCommandLine), m_dwAttachTo (dwAttachTo),
          m_hStarted (::CreateEventW (NULL, TRUE, FALSE, NULL)),
          m_hFirstBreak (::CreateEventW (NULL, TRUE, FALSE, NULL)), m_hStop (::CreateEventW (NULL, TRUE, FALSE, NULL))
    {
    }
    ~CDebugLoop ()
    {
        // The process handle is closed here, so GetProcessHandle's value lasts only as long as the
        // loop does.
        for (HANDLE h : {m_hProcess, m_hStop, m_hFirstBreak, m_hStarted})
        {
            if (h != NULL)
                ::CloseHandle (h);
        }
    }
    CDebugLoop (const CDebugLoop&) = delete;
    CDebugLoop& operator= (const CDebugLoop&) = delete;

    // CreateEventW returns NULL on failure, and Begin reads GetLastError right after this check.
    bool IsCreated () const { return m_hStarted != NULL && m_hFirstBreak != NULL && m_hStop != NULL; }
    // On the loop's thread: starts or attaches, then serves the program's
    // events until it has ended, or until the stop has ended it.
    void Run ();
    bool WaitStarted () const { return ::WaitForSingleObject (m_hStarted, kStartTimeoutMs) == WAIT_OBJECT_0; }
    bool WaitFirstBreak () const { return ::WaitForSingleObject (m_hFirstBreak, kStartTimeoutMs) == WAIT_OBJECT_0; }
    void Stop () { ::SetEvent (m_hStop); }
    std::vector<DEBUG_EXCEPTION> GetExceptions () const
    {
        std::lock_guard<std::mutex> lock (m_mutex);
        return m_rgExceptions;
    }

    // Written by the loop's thread before m_hStarted is set, read after it.
    DWORD m_dwStartError = 0;
    HANDLE m_hProcess = NULL;
    DWORD m_dwProcessId = 0;

private:
    bool StartProcess ();
    DWORD OnEvent (const DEBUG_EVENT& event);

    const std::wstring m_strExe;
    const std::wstring m_strCommandLine;
    const DWORD m_dwAttachTo;
    HANDLE m_hStarted;
    HANDLE m_hFirstBreak;
    HANDLE m_hStop;
    // Read and written only on the loop's thread, so it needs no lock.
    bool m_blFirstBreakSeen = false;
    mutable std::mutex m_mutex;
    std::vector<DEBUG_EXCEPTION> m_rgExceptions;
};

bool CPassingDebugger::CDebugLoop::StartProcess ()
{
    if (m_dwAttachTo != 0)
    {
        // SYNCHRONIZE lets callers wait for the program's end, and PROCESS_TERMINATE lets the stop
        // end it.
        m_hProcess = ::OpenProcess (SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE,
                                    m_dwAttachTo);
        if (m_hProcess == NULL || !::DebugActiveProcess (m_dwAttachTo))
        {
            m_dwStartError = ::GetLastError ();
            return false;
        }
        m_dwProcessId = m_dwAttachTo;
        return true;
    }
    // CreateProcessW may write into its command line, so it gets a writable, NUL-terminated copy.
    std::vector<wchar_t> cmd (m_strCommandLine.begin (), m_strCommandLine.end ());
    cmd.push_back (L'\0');
    STARTUPINFOW si = {};
    si.cb = sizeof (si);
    PROCESS_INFORMATION pi = {};
    // With DEBUG_ONLY_THIS_PROCESS, the calling thread becomes the debugger, and the program's
    // children are not debugged.
    if (!::CreateProcessW (m_strExe.c_str (), cmd.data (), NULL, NULL, FALSE, DEBUG_ONLY_THIS_PROCESS, NULL, NULL,
                           &si, &pi))
    {
        m_dwStartError = ::GetLastError ();
        return false;
    }
    ::CloseHandle (pi.hThread);
    m_hProcess = pi.hProcess;
    m_dwProcessId = pi.dwProcessId;
    return true;
}

void CPassingDebugger::CDebugLoop::Run ()
{
    bool blStarted = StartProcess ();
    ::SetEvent (m_hStarted);
    if (!blStarted)
        return;
    bool blExited = false;
    bool blStopping = false;
    DWORD dwStopTick = 0;
    while (!blExited)
    {
        // The program is ended once, and the wind-down is timed from that moment.
        if (!blStopping && ::WaitForSingleObject (m_hStop, 0) == WAIT_OBJECT_0)
        {
            blStopping = true;
            dwStopTick = ::GetTickCount ();
            ::TerminateProcess (m_hProcess, kExitCodeTerminatedByTest);
        }
        // Unsigned subtraction stays correct when GetTickCount wraps.
        if (blStopping && ::GetTickCount () - dwStopTick >= kWindDownMs)
            break;
        DEBUG_EVENT event = {};
        // A short poll, so that the stop is noticed even when no event comes.
        if (!::WaitForDebugEvent (&event, kEventPollMs))
            continue;
        DWORD dwContinue = OnEvent (event);
        blExited = event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT;
        ::ContinueDebugEvent (event.dwProcessId, event.dwThreadId, dwContinue);
    }
    // Not told of its end in time: let it go rather than hold it stopped.
    if (!blExited)
        ::DebugActiveProcessStop (m_dwProcessId);
}

DWORD CPassingDebugger::CDebugLoop::OnEvent (const DEBUG_EVENT& event)
{
    switch (event.dwDebugEventCode)
    {
    case CREATE_PROCESS_DEBUG_EVENT:
        // These file handles are handed to the debugger, and each one not closed would leak.
        if (event.u.CreateProcessInfo.hFile != NULL)
            ::CloseHandle (event.u.CreateProcessInfo.hFile);
        return DBG_CONTINUE;
    case LOAD_DLL_DEBUG_EVENT:
        if (event.u.LoadDll.hFile != NULL)
            ::CloseHandle (event.u.LoadDll.hFile);
        return DBG_CONTINUE;
    case EXCEPTION_DEBUG_EVENT:
    {
        const EXCEPTION_RECORD& record = event.u.Exception.ExceptionRecord;
        bool blFirstChance = event.u.Exception.dwFirstChance != 0;
        {
            std::lock_guard<std::mutex> lock (m_mutex);
            m_rgExceptions.push_back ({record.ExceptionCode, blFirstChance});
        }
        // Only the first breakpoint is continued, since it comes from the loader or completes the
        // attach; it also releases Attach. Later ones, such as DebugBreak in the program, return
        // as not handled.
        if (record.ExceptionCode == EXCEPTION_BREAKPOINT && blFirstChance && !m_blFirstBreakSeen)
        {
            m_blFirstBreakSeen = true;
            ::SetEvent (m_hFirstBreak);
            return DBG_CONTINUE;
        }
        // At the first chance the program's own handlers then see the exception, and at the second
        // chance the system ends the program.
        return DBG_EXCEPTION_NOT_HANDLED;
    }
    default:
        return DBG_CONTINUE;
    }
}

CPassingDebugger::CPassingDebugger () : m_hThread (NULL)
{
}

CPassingDebugger::~CPassingDebugger ()
{
    // No thread means Begin never got that far, and so there is nothing to stop.
    if (m_hThread == NULL)
        return;
    m_pLoop->Stop ();
    ::WaitForSingleObject (m_hThread, kThreadEndTimeoutMs);
    ::CloseHandle (m_hThread);
}

bool CPassingDebugger::Start (const std::wstring& strExe, const std::wstring& strArgs)
{
    // The exe is quoted so that a path with spaces stays one argument.
    std::wstring strCommandLine = L"\"" + strExe + L"\"";
    if (!strArgs.empty ())
        strCommandLine += L" " + strArgs;
    return Begin (strExe, strCommandLine, 0);
}

bool CPassingDebugger::Attach (DWORD dwProcessId)
{
    if (!Begin (L"", L"", dwProcessId))
        return false;
    // If no first breakpoint comes in time, the result is WAIT_TIMEOUT, while the loop itself goes
    // on.
    if (m_pLoop->WaitFirstBreak ())
        return true;
    m_pLoop->m_dwStartError = WAIT_TIMEOUT;
    return false;
}

bool CPassingDebugger::Begin (const std::wstring& strExe, const std::wstring& strCommandLine, DWORD dwAttachTo)
{
    // One loop per object: a second Start or Attach returns false.
    if (m_pLoop)
        return false;
    m_pLoop = std::make_shared<CDebugLoop> (strExe, strCommandLine, dwAttachTo);
    if (!m_pLoop->IsCreated ())
    {
        m_pLoop->m_dwStartError = ::GetLastError ();
        return false;
    }
    // The thread's own reference, freed by ThreadMain, or here when no thread could be made.
    auto* pThreadLoop = new std::shared_ptr<CDebugLoop> (m_pLoop);
    m_hThread = ::CreateThread (NULL, 0, &CPassingDebugger::ThreadMain, pThreadLoop, 0, NULL);
    if (m_hThread == NULL)
    {
        m_pLoop->m_dwStartError = ::GetLastError ();
        delete pThreadLoop;
        return false;
    }
    if (!m_pLoop->WaitStarted ())
    {
        m_pLoop->m_dwStartError = WAIT_TIMEOUT;
        return false;
    }
    // The loop sets m_dwStartError on a failed attach even when it opened the process.
    return m_pLoop->m_hProcess != NULL && m_pLoop->m_dwStartError == 0;
}

DWORD WINAPI CPassingDebugger::ThreadMain (void* pv)
{
    // Releases the heap copy when Run returns, and with it the thread's share of the loop.
    std::unique_ptr<std::shared_ptr<CDebugLoop>> pLoop (static_cast<std::shared_ptr<CDebugLoop>*> (pv));
    (*pLoop)->Run ();
    return 0;
}

DWORD CPassingDebugger::GetStartError () const
{
    // Gives 0 before any Begin.
    return m_pLoop ? m_pLoop->m_dwStartError : 0;
}

DWORD CPassingDebugger::GetProcessId () const
{
    return m_pLoop ? m_pLoop->m_dwProcessId : 0;
}

HANDLE CPassingDebugger::GetProcessHandle () const
{
    return m_pLoop ? m_pLoop->m_hProcess : NULL;
}

std::vector<DEBUG_EXCEPTION> CPassingDebugger::GetExceptions () const
{
    return m_pLoop ? m_pLoop->GetExceptions () : std::vector<DEBUG_EXCEPTION> ();
}
}
