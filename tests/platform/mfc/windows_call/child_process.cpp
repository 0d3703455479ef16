/*
 * Runs one disabled test of this executable in a child process and gets its results back through
 * shared memory. The parent creates a uniquely named mapping that holds a CHILD_REPORT, passes its
 * name to the child in an environment variable, and waits, ending the child after the time bound.
 * The child finds the block through GetChildReport, and the terminate handler set by NoteTerminate
 * writes to it. The parent copies the report only once the child has ended.
 */
#include "child_process.h"

#include <exception>
#include <string>

#include "app_driver.h"

namespace mfctest
{
namespace
{
// Names the shared report in the child's environment.
const wchar_t kReportVariable[] = L"MFCTEST_CHILD_REPORT";

[[noreturn]] void OnTerminate ()
{
    CHILD_REPORT* pReport = GetChildReport ();
    if (pReport != NULL)
    {
        pReport->dwTerminateTick = ::GetTickCount ();
        pReport->nTerminateValue = kNoException;
        // Rethrowing the current exception inside try is the only way here to learn its value; an
        // int is stored, anything else gets kNotAnInt.
        if (std::current_exception ())
        {
            try
            {
                throw;
            }
            catch (int n)
            {
                pReport->nTerminateValue = n;
            }
            catch (...)
            {
                pReport->nTerminateValue = kNotAnInt;
            }
        }
        pReport->blTerminated = true;
    }
    ::TerminateProcess (::GetCurrentProcess (), kTerminatedExitCode);
    // Keeps the function [[noreturn]] even if TerminateProcess were to return.
    for (;;)
        ::Sleep (INFINITE);
}
}

CHILD_RUN RunChildTest (const char* szTest, int nCase, DWORD dwBoundMs)
{
    CHILD_RUN run = {};
    // The counter keeps each run's name unique within the parent: in process 4242, the third run
    // uses "Local\\mfctest_child_report_4242_3".
    static LONG s_nRuns = 0;
    std::wstring strName = L"Local\\mfctest_child_report_" + std::to_wstring (::GetCurrentProcessId ()) + L"_" +
                           std::to_wstring (::InterlockedIncrement (&s_nRuns));
    HANDLE hMapping = ::CreateFileMappingW (INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, sizeof (CHILD_REPORT),
                                            strName.c_str ());
    if (hMapping == NULL)
        return run;
    auto* pShared = static_cast<CHILD_REPORT*> (::MapViewOfFile (hMapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (pShared != NULL)
    {
        *pShared = CHILD_REPORT{};
        pShared->nCase = nCase;
        wchar_t szExe[MAX_PATH] = L"";
        ::GetModuleFileNameW (NULL, szExe, MAX_PATH);
        std::string strTest (szTest);
        appdriver::CAppProcess child;
        ::SetEnvironmentVariableW (kReportVariable, strName.c_str ());
        bool blStarted = child.Start (szExe, L"--gtest_also_run_disabled_tests --gtest_filter=" +
                                                 std::wstring (strTest.begin (), strTest.end ()));
        ::SetEnvironmentVariableW (kReportVariable, NULL);
        if (blStarted)
            run.blEnded = child.WaitExit (dwBoundMs, &run.dwExitCode);
        // An unfinished child ends with its object.
        child.Terminate ();
        run.report = *pShared;
        ::UnmapViewOfFile (pShared);
    }
    ::CloseHandle (hMapping);
    return run;
}

CHILD_REPORT* GetChildReport ()
{
    // Looked up once per process; NULL when the variable is unset or the mapping cannot be opened.
    static CHILD_REPORT* const s_pReport = [] () -> CHILD_REPORT* {
        wchar_t szName[MAX_PATH] = L"";
        if (::GetEnvironmentVariableW (kReportVariable, szName, MAX_PATH) == 0)
            return NULL;
        HANDLE hMapping = ::OpenFileMappingW (FILE_MAP_ALL_ACCESS, FALSE, szName);
        if (hMapping == NULL)
            return NULL;
        // Mapped for the rest of the process.
        return static_cast<CHILD_REPORT*> (::MapViewOfFile (hMapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    }();
    return s_pReport;
}

void NoteTerminate ()
{
    // Must be called in the child before any case that can reach std::terminate.
    std::set_terminate (&OnTerminate);
}
}
