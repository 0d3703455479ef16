// Each runtime-check capture keeps its own reports: a nested capture takes
// the reports made while it lives, and the outer one keeps those from before
// and after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zor_test_support.h"
#include "zorvane/zor_assert.h"

namespace
{
void Report (const char* szCondition)
{
    ZorAssertFailed (szCondition, "capture_test", 1);
}

// Keeps what follows the last ": " of each report, which is the condition text given to Report.
std::vector<std::wstring> ConditionsOf (const zortest::CAssertCapture& capture)
{
    std::vector<std::wstring> aryConditions;
    for (const std::wstring& str : capture.Reports ())
        aryConditions.push_back (str.substr (str.rfind (L": ") + 2));
    return aryConditions;
}

typedef std::vector<std::wstring> TEXTS;

TEST (AssertCapture, NestedCapturesKeepTheirOwnReports)
{
    zortest::CAssertCapture outer;
    Report ("outer before");
    {
        zortest::CAssertCapture inner;
        EXPECT_TRUE (inner.Reports ().empty ());
        Report ("inner");
        {
            // Made and ended with no report in between, it must see none, and the reports after it
            // must reach inner again.
            zortest::CAssertCapture innermost;
            EXPECT_TRUE (innermost.Reports ().empty ());
        }
        Report ("inner again");
        EXPECT_EQ ((TEXTS {L"inner", L"inner again"}), ConditionsOf (inner));
        EXPECT_EQ ((TEXTS {L"outer before"}), ConditionsOf (outer));
    }
    Report ("outer after");
    EXPECT_EQ ((TEXTS {L"outer before", L"outer after"}), ConditionsOf (outer));
    EXPECT_TRUE (outer.HasReportContaining (L"运行时校验失败(\"capture_test\", 1): outer after"));
    outer.Clear ();
    EXPECT_TRUE (outer.Reports ().empty ());
}

TEST (AssertCapture, ReportsFromAnotherThreadReachTheInnermostCapture)
{
    zortest::CAssertCapture outer;
    zortest::CAssertCapture inner;
    HANDLE hThread = ::CreateThread (
        NULL, 0,
        [] (void*) -> DWORD {
            Report ("from a thread");
            return 0;
        },
        NULL, 0, NULL);
    ASSERT_NE (nullptr, hThread);
    // Bounded at 10 seconds, so a hung thread fails the test instead of hanging it.
    ASSERT_EQ (WAIT_OBJECT_0, ::WaitForSingleObject (hThread, 10000));
    ::CloseHandle (hThread);
    // The other thread's report reaches inner, the innermost capture in the whole process, and the
    // outer capture gets nothing.
    EXPECT_EQ ((TEXTS {L"from a thread"}), ConditionsOf (inner));
    EXPECT_TRUE (outer.Reports ().empty ());
}
}
