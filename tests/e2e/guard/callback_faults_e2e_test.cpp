// Faults inside window callbacks, seen from another process: the real program,
// made to fail in one way per case, ends on its own within a bounded time with
// the exit code that says what failed, and the code after the fault point never
// runs (the program sets the test's event mark there). Inside OnCreated during
// start-up: breakpoints and warning codes pass the start-up guard (no box); a
// stack overflow ends the process too. In a click handler that a click sent by
// this process runs inside the program's GetMessageW: faults, raised codes,
// breakpoints and thrown C++ exceptions end the program. A handler that throws
// while the program's own message box is up ends it without anybody closing the
// box, and without spinning.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include <zor_test_paths.h>

#include "app_driver.h"
#include "window_query.h"

namespace
{
const wchar_t kGuardApp[] = ZOR_BIN_DIR_W L"\\e2e_guard_app.exe";
const wchar_t kMainCaption[] = L"我的主窗口";
const wchar_t kInfoBoxCaption[] = L"信息:";
const int kDesignedButtonId = 101;
const DWORD kStartTimeoutMs = 15000;
const DWORD kExitTimeoutMs = 10000;
const UINT kSendTimeoutMs = 5000;
// What CAppProcess ends a program with that did not end on its own.
const DWORD kExitCodeTerminatedByTest = 0xDEAD;
// No exact code expected, only a failure's non-zero one.
const DWORD kAnyNonZero = 0;

// A named manual-reset event, unique to the test, that the program sets when
// it goes on past its fault point.
class CMark
{
public:
    CMark ()
    {
        static int s_nCount = 0;
        m_strName = L"zor_e2e_mark_" + std::to_wstring (::GetCurrentProcessId ()) + L"_" + std::to_wstring (++s_nCount);
        m_hEvent = ::CreateEventW (NULL, TRUE, FALSE, m_strName.c_str ());
    }
    ~CMark ()
    {
        if (m_hEvent != NULL)
            ::CloseHandle (m_hEvent);
    }
    CMark (const CMark&) = delete;
    CMark& operator= (const CMark&) = delete;

    bool IsCreated () const { return m_hEvent != NULL; }
    bool IsSet () const { return ::WaitForSingleObject (m_hEvent, 0) == WAIT_OBJECT_0; }
    const std::wstring& GetName () const { return m_strName; }

private:
    std::wstring m_strName;
    HANDLE m_hEvent = NULL;
};

// The guard program in the mode, with the mark's name as second argument.
bool StartMarked (appdriver::CAppProcess& app, const wchar_t* szMode, const CMark& mark)
{
    return mark.IsCreated () && app.Start (kGuardApp, std::wstring (szMode) + L" " + mark.GetName ());
}

struct RUN_END
{
    bool blEnded;
    DWORD dwExitCode;
    bool blBoxSeen; // a message box of the program; the watch stops there
    DWORD dwElapsedMs;
};

// Watches the program until it ends on its own, within the time.
RUN_END WatchUntilEnd (appdriver::CAppProcess& app, DWORD dwTimeoutMs)
{
    RUN_END end = {false, 0, false, 0};
    DWORD dwStart = ::GetTickCount ();
    winquery::WaitUntil (
        [&] {
            end.blBoxSeen = winquery::FindProcessWindow (app.GetProcessId (), L"#32770", NULL) != NULL;
            return end.blBoxSeen || !app.IsRunning ();
        },
        dwTimeoutMs);
    end.blEnded = app.WaitExit (0, &end.dwExitCode);
    end.dwElapsedMs = ::GetTickCount () - dwStart;
    return end;
}

// Asserts how the program ended and that it did not go on past the fault.
void ExpectEndedByFault (const RUN_END& end, DWORD dwExpectedCode, const CMark& mark, const char* szName)
{
    EXPECT_FALSE (end.blBoxSeen) << "a box came up";
    ASSERT_TRUE (end.blEnded) << "the program did not end on its own";
    if (dwExpectedCode == kAnyNonZero)
    {
        EXPECT_NE (end.dwExitCode, 0u);
        EXPECT_NE (end.dwExitCode, kExitCodeTerminatedByTest);
    }
    else
        EXPECT_EQ (end.dwExitCode, dwExpectedCode) << std::hex << "0x" << end.dwExitCode;
    EXPECT_FALSE (mark.IsSet ()) << "the code after the fault ran";
    std::printf ("%s: exit code 0x%08lX after %lu ms\n", szName, end.dwExitCode, end.dwElapsedMs);
}

struct FAULT_CASE
{
    const char* szName;
    const wchar_t* szMode; // the guard program's argument
    DWORD dwExitCode;      // or kAnyNonZero
};

void PrintTo (const FAULT_CASE& tc, std::ostream* pOut)
{
    *pOut << tc.szName;
}

std::string CaseName (const testing::TestParamInfo<FAULT_CASE>& info)
{
    return info.param.szName;
}

// Inside the main window's WM_CREATE, while the start-up guard is on.
const FAULT_CASE kOnCreatedCases[] = {
    {"Breakpoint", L"created-breakpoint", 0x80000003},
    {"WarningCode", L"created-raise-warning", 0xA0000011},
    {"StackOverflow", L"created-stack-overflow", 0xC00000FD},
};

// In the designed button's click handler, once the message loop runs.
const FAULT_CASE kClickCases[] = {
    {"AccessViolation", L"click-access-violation", 0xC0000005},
    {"RaisedErrorCode", L"click-raise-error", 0xE0000011},
    {"Breakpoint", L"click-breakpoint", 0x80000003},
    // std::terminate's abort: 3 here.
    {"ThrownInt", L"click-throw", kAnyNonZero},
};

class OnCreatedFaultE2E : public testing::TestWithParam<FAULT_CASE>
{
};

class SentClickFaultE2E : public testing::TestWithParam<FAULT_CASE>
{
};

// The designed button of the program's main window, once it shows.
HWND WaitForDesignedButton (const appdriver::CAppProcess& app)
{
    HWND hMain = winquery::WaitForTopLevelWindow (app.GetProcessId (), NULL, kMainCaption, kStartTimeoutMs);
    return hMain != NULL ? ::GetDlgItem (hMain, kDesignedButtonId) : NULL;
}

// A click sent from this process: the handler runs inside the program's
// GetMessageW (or the loop of its box). The program may end during the call,
// so what it answers is not asked.
void SendClick (HWND hButton)
{
    DWORD_PTR dwResult = 0;
    ::SendMessageTimeoutW (hButton, BM_CLICK, 0, 0, SMTO_NORMAL, kSendTimeoutMs, &dwResult);
}

const DWORD kBoxDwellMs = 500;

ULONGLONG FileTimeTo100ns (const FILETIME& ft)
{
    return (static_cast<ULONGLONG> (ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// The processor time a process has used, and when that was read (its exit
// time, once it has ended); in 100 ns units.
struct PROCESS_CPU
{
    bool blRead;
    ULONGLONG ullCpu;
    ULONGLONG ullAt;
};

PROCESS_CPU GetProcessCpu (HANDLE hProcess)
{
    FILETIME ftNow = {};
    ::GetSystemTimeAsFileTime (&ftNow);
    FILETIME ftCreation = {}, ftExit = {}, ftKernel = {}, ftUser = {};
    PROCESS_CPU cpu = {false, 0, FileTimeTo100ns (ftNow)};
    if (::GetProcessTimes (hProcess, &ftCreation, &ftExit, &ftKernel, &ftUser))
    {
        cpu.blRead = true;
        cpu.ullCpu = FileTimeTo100ns (ftKernel) + FileTimeTo100ns (ftUser);
        if (::WaitForSingleObject (hProcess, 0) == WAIT_OBJECT_0)
            cpu.ullAt = FileTimeTo100ns (ftExit);
    }
    return cpu;
}
}

TEST_P (OnCreatedFaultE2E, EndsWithTheCodeWithoutBoxAndGoesNoFurther)
{
    const FAULT_CASE& tc = GetParam ();
    CMark mark;
    appdriver::CAppProcess app;
    ASSERT_TRUE (StartMarked (app, tc.szMode, mark));
    ExpectEndedByFault (WatchUntilEnd (app, kStartTimeoutMs), tc.dwExitCode, mark, tc.szName);
}

INSTANTIATE_TEST_SUITE_P (Faults, OnCreatedFaultE2E, testing::ValuesIn (kOnCreatedCases), &CaseName);

TEST_P (SentClickFaultE2E, EndsTheRunningProgramAndGoesNoFurther)
{
    const FAULT_CASE& tc = GetParam ();
    CMark mark;
    appdriver::CAppProcess app;
    ASSERT_TRUE (StartMarked (app, tc.szMode, mark));
    HWND hButton = WaitForDesignedButton (app);
    ASSERT_NE (hButton, (HWND) NULL) << "no designed button; running: " << app.IsRunning ();
    SendClick (hButton);
    ExpectEndedByFault (WatchUntilEnd (app, kExitTimeoutMs), tc.dwExitCode, mark, tc.szName);
}

INSTANTIATE_TEST_SUITE_P (Faults, SentClickFaultE2E, testing::ValuesIn (kClickCases), &CaseName);

TEST (BoxLoopFaultE2E, ThrowWhileTheProgramsBoxIsUpEndsItWithoutSpinning)
{
    CMark mark;
    appdriver::CAppProcess app;
    ASSERT_TRUE (StartMarked (app, L"click-box-then-throw", mark));
    HWND hButton = WaitForDesignedButton (app);
    ASSERT_NE (hButton, (HWND) NULL) << "no designed button; running: " << app.IsRunning ();
    ASSERT_TRUE (::PostMessageW (hButton, BM_CLICK, 0, 0));
    HWND hBox = winquery::WaitForTopLevelWindow (app.GetProcessId (), L"#32770", kInfoBoxCaption, kStartTimeoutMs);
    ASSERT_NE (hBox, (HWND) NULL) << "no box after the first click";

    // From here on: start-up, which keeps a processor busy, is behind.
    PROCESS_CPU from = GetProcessCpu (app.GetProcessHandle ());
    ASSERT_TRUE (from.blRead);
    ASSERT_GT (from.ullCpu, 0u) << "no processor time reported for the started program";
    // A while with the box up, in which a loop that spins would show.
    ::Sleep (kBoxDwellMs);
    ASSERT_TRUE (::IsWindow (hBox)) << "the box went away on its own";
    // The box stays up: this process never closes it.
    DWORD dwStart = ::GetTickCount ();
    SendClick (hButton);
    DWORD dwExitCode = 0;
    bool blEnded = app.WaitExit (kExitTimeoutMs, &dwExitCode);
    DWORD dwElapsedMs = ::GetTickCount () - dwStart;
    PROCESS_CPU to = GetProcessCpu (app.GetProcessHandle ());
    ASSERT_TRUE (to.blRead);

    ULONGLONG ullCpu = to.ullCpu - from.ullCpu;
    ULONGLONG ullWall = to.ullAt - from.ullAt;
    EXPECT_LT (ullCpu * 2, ullWall) << "the program spun: CPU " << ullCpu / 10000 << " ms in " << ullWall / 10000
                                    << " ms";
    ASSERT_TRUE (blEnded) << "still running; box up: " << !!::IsWindow (hBox);
    EXPECT_NE (dwExitCode, 0u);
    EXPECT_NE (dwExitCode, kExitCodeTerminatedByTest);
    EXPECT_FALSE (mark.IsSet ()) << "the box returned to the first click's handler";
    std::printf ("box loop: exit code 0x%08lX %lu ms after the second click; CPU %llu ms in %llu ms with the box up\n",
                 dwExitCode, dwElapsedMs, ullCpu / 10000, ullWall / 10000);
}
