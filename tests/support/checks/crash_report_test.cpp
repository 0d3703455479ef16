// A test process that meets an unhandled exception ends at once: it reports
// the exception and the test on stderr and exits with the exception code. The
// crashing cases are disabled; the live test runs them in a child process of
// this same executable.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
const DWORD kChildTimeoutMs = 20000;
// Far below the wait: a crash that waited for a debugger would not be.
const DWORD kPromptMs = 8000;

DWORD WINAPI WriteThroughNull (void*)
{
    volatile int* p = NULL;
    *p = 1;
    return 0;
}

TEST (CrashReport, DISABLED_FaultOnTheTestThread)
{
    WriteThroughNull (NULL);
}

TEST (CrashReport, DISABLED_FaultOnAnotherThread)
{
    HANDLE hThread = ::CreateThread (NULL, 0, &WriteThroughNull, NULL, 0, NULL);
    ASSERT_NE (nullptr, hThread);
    ::WaitForSingleObject (hThread, kChildTimeoutMs);
    ::CloseHandle (hThread);
}

struct CHILD_RUN
{
    bool blEnded;
    DWORD dwExitCode;
    DWORD dwElapsedMs;
    std::string strOutput;
};

// Runs one test of this executable in a child process, its stdout and stderr
// into one pipe.
CHILD_RUN RunOwnTest (const std::wstring& strTest)
{
    CHILD_RUN run = {false, 0, 0, ""};
    wchar_t szExe[MAX_PATH] = L"";
    ::GetModuleFileNameW (NULL, szExe, MAX_PATH);
    std::wstring strCmd = L"\"" + std::wstring (szExe) + L"\" --gtest_also_run_disabled_tests --gtest_filter=" + strTest;

    SECURITY_ATTRIBUTES sa = {sizeof (sa), NULL, TRUE};
    HANDLE hRead = NULL, hWrite = NULL;
    if (!::CreatePipe (&hRead, &hWrite, &sa, 1 << 16))
        return run;
    ::SetHandleInformation (hRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si = {};
    si.cb = sizeof (si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = NULL;
    si.hStdOutput = hWrite;
    si.hStdError = hWrite;
    PROCESS_INFORMATION pi = {};
    DWORD dwStart = ::GetTickCount ();
    BOOL blStarted = ::CreateProcessW (szExe, &strCmd[0], NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi);
    ::CloseHandle (hWrite);
    if (blStarted)
    {
        run.blEnded = ::WaitForSingleObject (pi.hProcess, kChildTimeoutMs) == WAIT_OBJECT_0;
        run.dwElapsedMs = ::GetTickCount () - dwStart;
        if (!run.blEnded)
        {
            ::TerminateProcess (pi.hProcess, 1);
            ::WaitForSingleObject (pi.hProcess, 5000);
        }
        ::GetExitCodeProcess (pi.hProcess, &run.dwExitCode);
        ::CloseHandle (pi.hProcess);
        ::CloseHandle (pi.hThread);
        char szBuffer[4096];
        DWORD dwRead = 0;
        while (::ReadFile (hRead, szBuffer, sizeof (szBuffer), &dwRead, NULL) && dwRead > 0)
            run.strOutput.append (szBuffer, dwRead);
    }
    ::CloseHandle (hRead);
    return run;
}

TEST (CrashReport, ACrashingTestEndsAtOnceWithItsReportAndTheExceptionCode)
{
    const char* const aryCases[] = {"FaultOnTheTestThread", "FaultOnAnotherThread"};
    for (const char* szCase : aryCases)
    {
        SCOPED_TRACE (szCase);
        const std::string strName = std::string ("CrashReport.DISABLED_") + szCase;
        CHILD_RUN run = RunOwnTest (std::wstring (strName.begin (), strName.end ()));
        ASSERT_TRUE (run.blEnded) << run.strOutput;
        EXPECT_LT (run.dwElapsedMs, kPromptMs);
        EXPECT_EQ (static_cast<DWORD> (EXCEPTION_ACCESS_VIOLATION), run.dwExitCode) << run.strOutput;
        EXPECT_NE (std::string::npos,
                   run.strOutput.find ("[  CRASHED ] " + strName + ": unhandled exception 0xC0000005 at "))
            << run.strOutput;
        EXPECT_EQ (std::string::npos, run.strOutput.find ("[  PASSED  ]")) << run.strOutput;
    }
}
}
