// In-process helpers: runtime-check reports captured instead of shown, and the
// test thread's message queue.
#pragma once

#include <string>
#include <vector>

#include "zorvane/zor_testing.h"

namespace zortest
{
// Collects every failed runtime check's report while it lives, in a list of
// its own: while captures are nested, the innermost one takes the reports and
// the outer ones keep what they took before.
class CAssertCapture
{
public:
    CAssertCapture ();
    ~CAssertCapture ();
    CAssertCapture (const CAssertCapture&) = delete;
    CAssertCapture& operator= (const CAssertCapture&) = delete;

    const std::vector<std::wstring>& Reports () const;
    void Clear ();
    // True when one report contains the text.
    bool HasReportContaining (const std::wstring& strText) const;

private:
    static void CaptureReport (const wchar_t* szReport);

    PFN_ZOR_ASSERT_REPORT_HOOK m_pfnPrev;
    CAssertCapture* m_pOuter;
    std::vector<std::wstring> m_aryReports;
};

// Processes the calling thread's pending messages.
void PumpMessages ();
// Removes the WM_QUIT that destroying MFC's main window posts, so that it
// cannot end a later message box before it is shown. Answers how many.
int DrainQuitMessages ();
}
