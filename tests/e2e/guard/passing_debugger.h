// A debugger of one program that passes every exception on, as a person
// pressing "continue" does: it goes on after the first breakpoint (the
// loader's, or the one with which an attach completes) and answers "not
// handled" to every other exception, first chance and second. The program is
// started under it or attached to; the debug loop runs on a thread of its own
// (the one that started or attached, as Windows wants) and notes the
// exceptions that it met. Every wait is bounded; a program that still runs
// when the object goes is ended.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace guardtest
{
struct DEBUG_EXCEPTION
{
    DWORD dwCode;
    bool blFirstChance;
};

// Whether the code came as unhandled: its second chance.
bool HasSecondChance (const std::vector<DEBUG_EXCEPTION>& rgExceptions, DWORD dwCode);
// One line per exception ("C0000005 second"), and back.
std::string FormatExceptions (const std::vector<DEBUG_EXCEPTION>& rgExceptions);
std::vector<DEBUG_EXCEPTION> ParseExceptions (const std::string& strText);

class CPassingDebugger
{
public:
    CPassingDebugger ();
    ~CPassingDebugger ();
    CPassingDebugger (const CPassingDebugger&) = delete;
    CPassingDebugger& operator= (const CPassingDebugger&) = delete;

    // Starts exe with the arguments under this debugger; false when that
    // failed (GetStartError tells why).
    bool Start (const std::wstring& strExe, const std::wstring& strArgs);
    // Attaches to the running process; true once the attach is complete.
    bool Attach (DWORD dwProcessId);
    DWORD GetStartError () const;
    DWORD GetProcessId () const;
    // The program's process, NULL before it started; valid with the object.
    HANDLE GetProcessHandle () const;
    // The exceptions met so far, in order (the first breakpoint included).
    std::vector<DEBUG_EXCEPTION> GetExceptions () const;

private:
    class CDebugLoop;

    bool Begin (const std::wstring& strExe, const std::wstring& strArgs, DWORD dwAttachTo);
    static DWORD WINAPI ThreadMain (void* pv);

    // Shared with the loop's thread, which may outlive this object when it
    // does not end in time.
    std::shared_ptr<CDebugLoop> m_pLoop;
    HANDLE m_hThread;
};
}
