// The prefix's crash debugger (the system's AeDebug key) for the programs that
// a test starts: none, as the project's own prefix has it, Wine's own, as a
// prefix that wineboot made has it, or a command of the test's. Held for a
// scope; the values it found come back when it ends, a failed test's included.
#pragma once

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

namespace guardtest
{
enum CRASH_DEBUGGER
{
    kNoCrashDebugger,
    kWineCrashDebugger,
};

void PrintTo (CRASH_DEBUGGER debugger, std::ostream* pOut);
// "NoCrashDebugger" or "WineCrashDebugger", for test names.
std::string CrashDebuggerName (CRASH_DEBUGGER debugger);

class CCrashDebuggerSetting
{
public:
    explicit CCrashDebuggerSetting (CRASH_DEBUGGER debugger);
    // The command that the system starts, with the process id and an event
    // to set in place of the two %ld; started without asking.
    explicit CCrashDebuggerSetting (const std::wstring& strDebuggerCommand);
    ~CCrashDebuggerSetting ();
    CCrashDebuggerSetting (const CCrashDebuggerSetting&) = delete;
    CCrashDebuggerSetting& operator= (const CCrashDebuggerSetting&) = delete;

    // False when the key could not be opened or written; what it had is back.
    bool IsApplied () const { return m_blApplied; }

private:
    struct SAVED_VALUE
    {
        const wchar_t* szName;
        bool blPresent;
        DWORD dwType;
        std::vector<BYTE> data;
    };

    bool Save (SAVED_VALUE& saved);
    void Restore (const SAVED_VALUE& saved);
    bool WriteString (const wchar_t* szName, const std::wstring& strValue);

    HKEY m_hKey;
    SAVED_VALUE m_rgSaved[2];
    bool m_blApplied;
};
}
