#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include "mfc/mfc_windows_call.h"
#include "zorvane/zor_assert.h"
#include "zorvane/zor_testing.h"

namespace
{
PFN_ZOR_ASSERT_REPORT_HOOK g_pfnAssertReportHook = NULL;

void AppendAnsi (wchar_t* szBuffer, size_t nBufferChars, const char* sz)
{
    size_t nUsed = wcslen (szBuffer);
    if (sz == NULL || nUsed + 1 >= nBufferChars)
        return;
    int n = ::MultiByteToWideChar (CP_ACP, 0, sz, -1, szBuffer + nUsed, static_cast<int> (nBufferChars - nUsed));
    if (n == 0)
        szBuffer[nUsed] = L'\0';
}

// The assertion box of Windows' C runtime: Abort ends the process as the
// runtime's abort does, Retry breaks into a debugger, Ignore goes on. The
// runtime's own _wassert cannot serve: under Wine its box offers no Ignore,
// and it ends the process whatever is pressed.
void ReportRuntimeAssertion (const wchar_t* szExpression, const wchar_t* szFile, unsigned nLine)
{
    wchar_t szProgram[MAX_PATH] = L"";
    if (::GetModuleFileNameW (NULL, szProgram, MAX_PATH) == 0)
        wcscpy (szProgram, L"<program name unknown>");
    wchar_t szText[MAX_PATH + 512];
    _snwprintf (szText, sizeof (szText) / sizeof (szText[0]),
                L"Assertion failed!\n\nProgram: %s\nFile: %s\nLine: %u\n\nExpression: %s\n\n"
                L"(Press Retry to debug the application)",
                szProgram, szFile, nLine, szExpression);
    szText[sizeof (szText) / sizeof (szText[0]) - 1] = L'\0';

    int nChoice = AfxCallWindows ([&] {
        return ::MessageBoxW (NULL, szText, L"Microsoft Visual C++ Runtime Library",
                              MB_ABORTRETRYIGNORE | MB_ICONHAND | MB_SETFOREGROUND | MB_TASKMODAL);
    });
    if (nChoice == IDABORT)
    {
        raise (SIGABRT);
        _exit (3);
    }
    if (nChoice == IDRETRY)
        ::DebugBreak ();
}
}

PFN_ZOR_ASSERT_REPORT_HOOK ZorTestSetAssertReportHook (PFN_ZOR_ASSERT_REPORT_HOOK pfnHook)
{
    PFN_ZOR_ASSERT_REPORT_HOOK pfnPrev = g_pfnAssertReportHook;
    g_pfnAssertReportHook = pfnHook;
    return pfnPrev;
}

void ZorFormatAssertReport (wchar_t* szBuffer, size_t nBufferChars, const char* szCondition, const char* szFile,
                            INT64 npLine, const wchar_t* szExtraText)
{
    if (nBufferChars == 0)
        return;
    // The 8-bit texts come from the ANSI code page, so convert them before
    // formatting rather than letting %hs guess.
    wchar_t szFileW[MAX_PATH] = L"";
    AppendAnsi (szFileW, MAX_PATH, szFile);
    _snwprintf (szBuffer, nBufferChars, L"运行时校验失败(\"%s\", %I64d): ", szFileW, npLine);
    szBuffer[nBufferChars - 1] = L'\0';
    AppendAnsi (szBuffer, nBufferChars, szCondition);
    if (szExtraText != NULL && szExtraText[0] != L'\0')
    {
        size_t nUsed = wcslen (szBuffer);
        _snwprintf (szBuffer + nUsed, nBufferChars - nUsed, L"\n%s", szExtraText);
        szBuffer[nBufferChars - 1] = L'\0';
    }
}

int ZorAssertFailed (const char* szCondition, const char* szFile, INT64 npLine, const wchar_t* szExtraText)
{
    wchar_t szReport[2048];
    ZorFormatAssertReport (szReport, 2048, szCondition, szFile, npLine, szExtraText);

    if (g_pfnAssertReportHook != NULL)
    {
        g_pfnAssertReportHook (szReport);
        return 0;
    }

    if (::IsDebuggerPresent ())
    {
        wchar_t szDebug[2060];
        _snwprintf (szDebug, 2060, L"* \x0007%s\n", szReport);
        szDebug[2059] = L'\0';
        ::OutputDebugStringW (szDebug);
        ::DebugBreak ();
        return 0;
    }

    // Both boxes run this thread's window procedures in their loops.
    AfxCallWindows ([&] { return ::MessageBoxW (NULL, szReport, L"运行时校验失败", MB_ICONERROR); });
    ReportRuntimeAssertion (L"FALSE", L"zor_assert", 65);
    return 0;
}
