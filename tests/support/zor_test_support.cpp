#include "zor_test_support.h"

#include <windows.h>

namespace zortest
{
namespace
{
// Reports may come from any thread.
std::vector<std::wstring> g_reports;
SRWLOCK g_lockReports = SRWLOCK_INIT;

void CaptureReport (const wchar_t* szReport)
{
    ::AcquireSRWLockExclusive (&g_lockReports);
    g_reports.push_back (szReport);
    ::ReleaseSRWLockExclusive (&g_lockReports);
}
}

CAssertCapture::CAssertCapture () : m_pfnPrev (ZorTestSetAssertReportHook (&CaptureReport))
{
    g_reports.clear ();
}

CAssertCapture::~CAssertCapture ()
{
    ZorTestSetAssertReportHook (m_pfnPrev);
    g_reports.clear ();
}

const std::vector<std::wstring>& CAssertCapture::Reports () const
{
    return g_reports;
}

void CAssertCapture::Clear ()
{
    g_reports.clear ();
}

bool CAssertCapture::HasReportContaining (const std::wstring& strText) const
{
    ::AcquireSRWLockShared (&g_lockReports);
    bool blFound = false;
    for (const std::wstring& str : g_reports)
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
    while (::PeekMessageW (&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
        nCount++;
    return nCount;
}
}
