/*
 * Captures runtime-check reports in a chain of CAssertCapture objects and pumps the test thread's
 * messages. Each capture links itself in as innermost and installs the report hook, keeping the
 * previous hook to restore. Reports from any thread go only to the innermost capture, under one
 * process-wide lock.
 */
#include "zor_test_support.h"

#include <windows.h>

namespace zortest
{
namespace
{
// Reports may come from any thread; the lock guards the lists and the chain.
SRWLOCK g_lockReports = SRWLOCK_INIT;
CAssertCapture* g_pInnermost = NULL;
}

void CAssertCapture::CaptureReport (const wchar_t* szReport)
{
    ::AcquireSRWLockExclusive (&g_lockReports);
    // With no capture alive, the report is dropped.
    if (g_pInnermost != NULL)
        g_pInnermost->m_aryReports.push_back (szReport);
    ::ReleaseSRWLockExclusive (&g_lockReports);
}

CAssertCapture::CAssertCapture () : m_pfnPrev (NULL), m_pOuter (NULL)
{
    ::AcquireSRWLockExclusive (&g_lockReports);
    m_pOuter = g_pInnermost;
    g_pInnermost = this;
    ::ReleaseSRWLockExclusive (&g_lockReports);
    m_pfnPrev = ZorTestSetAssertReportHook (&CAssertCapture::CaptureReport);
}

CAssertCapture::~CAssertCapture ()
{
    ZorTestSetAssertReportHook (m_pfnPrev);
    ::AcquireSRWLockExclusive (&g_lockReports);
    // Makes the outer capture innermost again, so captures must end in the reverse order of their
    // making, as scoped objects do.
    g_pInnermost = m_pOuter;
    ::ReleaseSRWLockExclusive (&g_lockReports);
}

const std::vector<std::wstring>& CAssertCapture::Reports () const
{
    return m_aryReports;
}

void CAssertCapture::Clear ()
{
    ::AcquireSRWLockExclusive (&g_lockReports);
    m_aryReports.clear ();
    ::ReleaseSRWLockExclusive (&g_lockReports);
}

bool CAssertCapture::HasReportContaining (const std::wstring& strText) const
{
    ::AcquireSRWLockShared (&g_lockReports);
    bool blFound = false;
    for (const std::wstring& str : m_aryReports)
    {
        if (str.find (strText) != std::wstring::npos)
        {
            blFound = true;
            break;
        }
    }
    ::ReleaseSRWLockShared (&g_lockReports);
    return blFound;
}

void PumpMessages ()
{
    MSG msg;
    while (::PeekMessageW (&msg, NULL, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage (&msg);
        ::DispatchMessageW (&msg);
    }
}

int DrainQuitMessages ()
{
    int nCount = 0;
    MSG msg;
    // Only WM_QUIT is removed; other messages stay queued for PumpMessages.
    while (::PeekMessageW (&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
        nCount++;
    return nCount;
}
}
