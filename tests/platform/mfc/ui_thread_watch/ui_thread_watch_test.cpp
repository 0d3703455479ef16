// The watch on the UI thread reports only a UI thread that the system ended
// (as it ends one whose stack overflowed), with STATUS_STACK_OVERFLOW as the
// process's exit code; a return of AfxWinMain, on any thread, and ExitThread
// inside or after it are orderly ends that keep the program's own exit code.
// However often AfxWinMain runs, one watch serves the process.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>

#include <zor_test_paths.h>

#include "app_driver.h"

namespace
{
const wchar_t kProbe[] = ZOR_BIN_DIR_W L"\\ui_thread_watch_probe.exe";
const DWORD kOrderlyExit = 7;
const DWORD kExitTimeoutMs = 10000;

struct WATCH_CASE
{
    const char* szName;
    const wchar_t* szMode;
    DWORD dwExitCode;
};

void PrintTo (const WATCH_CASE& tc, std::ostream* pOut)
{
    *pOut << tc.szName;
}

const WATCH_CASE kCases[] = {
    {"ReturnOnASecondThread", L"return-on-second-thread", kOrderlyExit},
    {"ExitThreadAfterReturn", L"exit-thread-after-return", kOrderlyExit},
    {"ExitThreadInside", L"exit-thread-inside", kOrderlyExit},
    {"EndedBySystem", L"ended-by-system", static_cast<DWORD> (STATUS_STACK_OVERFLOW)},
    // No thread added by the 50 runs after the first.
    {"FiftyRunsOneWatch", L"added-threads", kOrderlyExit},
};

class UiThreadWatch : public testing::TestWithParam<WATCH_CASE>
{
};

TEST_P (UiThreadWatch, EndsTheProcessOnlyWhenTheSystemEndedTheUiThread)
{
    const WATCH_CASE& tc = GetParam ();
    appdriver::CAppProcess probe;
    ASSERT_TRUE (probe.Start (kProbe, tc.szMode)) << "error " << probe.GetStartError ();
    DWORD dwExitCode = 0;
    ASSERT_TRUE (probe.WaitExit (kExitTimeoutMs, &dwExitCode)) << "the probe did not end";
    EXPECT_EQ (tc.dwExitCode, dwExitCode) << std::hex << "0x" << dwExitCode;
}

INSTANTIATE_TEST_SUITE_P (Ends, UiThreadWatch, testing::ValuesIn (kCases),
                          [] (const testing::TestParamInfo<WATCH_CASE>& info) { return std::string (info.param.szName); });
}
