// A crash debugger for the tests: the system starts it for an unhandled
// exception (the AeDebug command) with the process id and an event, as it
// starts Wine's own. It attaches, sets the event so that the program goes on,
// passes every exception on, and once the program has ended writes what it met
// into the report file (FormatExceptions), which then appears whole.
// Command line: <report file> <process id> <event handle>
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

#include "passing_debugger.h"

namespace
{
// Beyond the tests' own bounds: a program that runs on is ended with this one.
const DWORD kProgramEndTimeoutMs = 60000;

bool WriteWholeFile (const std::wstring& strPath, const std::string& strContent)
{
    const std::wstring strPart = strPath + L".part";
    HANDLE hFile = ::CreateFileW (strPart.c_str (), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    DWORD dwWritten = 0;
    const DWORD cbContent = static_cast<DWORD> (strContent.size ());
    bool blWritten = ::WriteFile (hFile, strContent.data (), cbContent, &dwWritten, NULL) && dwWritten == cbContent;
    ::CloseHandle (hFile);
    return blWritten && ::MoveFileExW (strPart.c_str (), strPath.c_str (), MOVEFILE_REPLACE_EXISTING);
}
}

int main ()
{
    int nArgC = 0;
    LPWSTR* pArgV = ::CommandLineToArgvW (::GetCommandLineW (), &nArgC);
    if (pArgV == NULL)
        return 2;
    if (nArgC != 4)
    {
        ::LocalFree (pArgV);
        return 2;
    }
    const std::wstring strReport = pArgV[1];
    const DWORD dwProcessId = static_cast<DWORD> (std::wcstoul (pArgV[2], NULL, 10));
    const HANDLE hAttachedEvent =
        reinterpret_cast<HANDLE> (static_cast<ULONG_PTR> (std::wcstoull (pArgV[3], NULL, 10)));
    ::LocalFree (pArgV);

    guardtest::CPassingDebugger debugger;
    bool blAttached = debugger.Attach (dwProcessId);
    // The program waits for it, attached or not.
    ::SetEvent (hAttachedEvent);
    ::CloseHandle (hAttachedEvent);
    if (!blAttached)
        return 1;
    ::WaitForSingleObject (debugger.GetProcessHandle (), kProgramEndTimeoutMs);
    return WriteWholeFile (strReport, guardtest::FormatExceptions (debugger.GetExceptions ())) ? 0 : 1;
}
