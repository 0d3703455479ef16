#include <assert.h>
#include <stdio.h>
#include <wchar.h>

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

    ::MessageBoxW (NULL, szReport, L"运行时校验失败", MB_ICONERROR);
    _wassert (L"FALSE", L"zor_assert", 65);
    return 0;
}
