#include "zor_test_support.h"

#include <windows.h>

namespace zortest
{
namespace
{
std::vector<std::wstring> g_reports;

void CaptureReport (const wchar_t* szReport)
{
    g_reports.push_back (szReport);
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
    for (const std::wstring& str : g_reports)
    {
        if (str.find (strText) != std::wstring::npos)
            return true;
    }
    return false;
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
}
