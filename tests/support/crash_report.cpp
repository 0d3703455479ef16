// Linked into every test executable: an exception that nothing handles ends
// the test process at once, with a report on stderr and the exception code as
// its exit code, instead of leaving it to a debugger and the test's timeout.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>

namespace
{
LONG WINAPI ReportAndEnd (EXCEPTION_POINTERS* pExceptionInfo)
{
    const EXCEPTION_RECORD* pRecord = pExceptionInfo->ExceptionRecord;
    const ::testing::TestInfo* pTest = ::testing::UnitTest::GetInstance ()->current_test_info ();
    fprintf (stderr, "\n[  CRASHED ] %s.%s: unhandled exception 0x%08lX at %p on thread %lu\n",
             pTest != NULL ? pTest->test_suite_name () : "(no test)", pTest != NULL ? pTest->name () : "",
             static_cast<unsigned long> (pRecord->ExceptionCode), pRecord->ExceptionAddress,
             static_cast<unsigned long> (::GetCurrentThreadId ()));
    fflush (stderr);
    fflush (stdout);
    // No destructors, no other thread goes on: the state is not to be trusted.
    ::TerminateProcess (::GetCurrentProcess (), pRecord->ExceptionCode != 0 ? pRecord->ExceptionCode : 1);
    return EXCEPTION_EXECUTE_HANDLER;
}

const LPTOP_LEVEL_EXCEPTION_FILTER g_pfnInstalled = ::SetUnhandledExceptionFilter (&ReportAndEnd);
}
