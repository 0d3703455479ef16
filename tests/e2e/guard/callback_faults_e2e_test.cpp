// Faults inside window callbacks, seen from another process: the real program,
// made to fail in one way per case, ends on its own within a bounded time with
// the exit code that says what failed, and the code after the fault point never
// runs (the program sets the test's event mark there). Inside OnCreated during
// start-up: breakpoints and warning codes pass the start-up guard (no box); a
// stack overflow ends the process too. In a click handler that a click sent by
// this process runs inside the program's GetMessageW: faults, raised codes,
// breakpoints and thrown C++ exceptions end the program. A handler that throws
// while the program's own message box is up ends it without anybody closing the
// box, and without spinning. Each case runs in a prefix without a crash debugger
// and in one with Wine's, which users' prefixes have: the crash debugger
// attaches and gets the fault as unhandled, and the program ends all the same.
// A debugger that passes every exception on, whether the program starts under
// it or the system starts it for the fault, gets the fault's second chance,
// and the program ends with the fault's code.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <zor_test_paths.h>

#include "app_driver.h"
#include "crash_debugger_setting.h"
#include "passing_debugger.h"
#include "window_query.h"

namespace
{
const wchar_t kGuardApp[] = ZOR_BIN_DIR_W L"\\e2e_guard_app.exe";
const wchar_t kMainCaption[] = L"我的主窗口";
const wchar_t kInfoBoxCaption[] = L"信息:";
const int kDesignedButtonId = 101;
const DWORD kStartTimeoutMs = 15000;
const UINT kSendTimeoutMs = 5000;
// From the fault to the end; Wine's crash debugger takes about 4 s of it.
const DWORD kFaultEndTimeoutMs = 20000;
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
    DWORD dwElapsedMs; // since dwStart
};

// Watches the program until it ends on its own, within the time.
RUN_END WatchUntilEnd (DWORD dwProcessId, HANDLE hProcess, DWORD dwTimeoutMs, DWORD dwStart)
{
    RUN_END end = {false, 0, false, 0};
    winquery::WaitUntil (
        [&] {
            end.blBoxSeen = winquery::FindProcessWindow (dwProcessId, L"#32770", NULL) != NULL;
            return end.blBoxSeen || ::WaitForSingleObject (hProcess, 0) != WAIT_TIMEOUT;
        },
        dwTimeoutMs);
    end.blEnded =
        ::WaitForSingleObject (hProcess, 0) == WAIT_OBJECT_0 && ::GetExitCodeProcess (hProcess, &end.dwExitCode);
    end.dwElapsedMs = ::GetTickCount () - dwStart;
    return end;
}

// Asserts how the program ended and that it did not go on past the fault.
void ExpectEndedByFault (const RUN_END& end, DWORD dwExpectedCode, const CMark& mark, const char* szName)
{
    EXPECT_FALSE (end.blBoxSeen) << "a box came up";
    // Read first: a program that went on need not end.
    EXPECT_FALSE (mark.IsSet ()) << "the code after the fault ran";
    ASSERT_TRUE (end.blEnded) << "the program did not end on its own";
    if (dwExpectedCode == kAnyNonZero)
    {
        EXPECT_NE (end.dwExitCode, 0u);
        EXPECT_NE (end.dwExitCode, kExitCodeTerminatedByTest);
    }
    else
        EXPECT_EQ (end.dwExitCode, dwExpectedCode) << std::hex << "0x" << end.dwExitCode;
    std::printf ("%s: exit code 0x%08lX after %lu ms\n", szName, end.dwExitCode, end.dwElapsedMs);
}

using guardtest::CRASH_DEBUGGER;

struct FAULT_CASE
{
    const char* szName;
    const wchar_t* szMode; // the guard program's argument
    // Or kAnyNonZero. The same with Wine's crash debugger, which lets the
    // process end with the code.
    DWORD dwExitCode;
};

void PrintTo (const FAULT_CASE& tc, std::ostream* pOut)
{
    *pOut << tc.szName;
}

// Each case once in a prefix without a crash debugger and once with Wine's.
typedef std::tuple<FAULT_CASE, CRASH_DEBUGGER> FAULT_RUN;

std::string RunName (const testing::TestParamInfo<FAULT_RUN>& info)
{
    return std::string (std::get<0> (info.param).szName) + "_" +
           guardtest::CrashDebuggerName (std::get<1> (info.param));
}

const auto kBothCrashDebuggerSettings = testing::Values (guardtest::kNoCrashDebugger, guardtest::kWineCrashDebugger);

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

class OnCreatedFaultE2E : public testing::TestWithParam<FAULT_RUN>
{
};

class SentClickFaultE2E : public testing::TestWithParam<FAULT_RUN>
{
};

// The designed button of the program's main window, once it shows.
HWND WaitForDesignedButton (DWORD dwProcessId)
{
    HWND hMain = winquery::WaitForTopLevelWindow (dwProcessId, NULL, kMainCaption, kStartTimeoutMs);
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
// A loop that spins through the window server (each message a round trip)
// shows about half a processor in the program itself, the rest in the server.
const int kMaxCpuPercentWithBox = 25;

ULONGLONG FileTimeTo100ns (const FILETIME& ft)
{
    return (static_cast<ULONGLONG> (ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

std::string ReadWholeFile (const std::wstring& strPath)
{
    std::string strContent;
    HANDLE hFile = ::CreateFileW (strPath.c_str (), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                  OPEN_EXISTING, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return strContent;
    char szBuffer[4096];
    DWORD dwRead = 0;
    while (::ReadFile (hFile, szBuffer, sizeof (szBuffer), &dwRead, NULL) && dwRead > 0)
        strContent.append (szBuffer, dwRead);
    ::CloseHandle (hFile);
    return strContent;
}

// Under Wine: the Linux process whose command line holds the (unique) mark
// name; its user and system time from /proc, in 100 ns units. Wine 8's
// GetProcessTimes of another process missed a UI thread spinning in a box's
// loop (10 ms counted in 10 s at half a processor), so it cannot be used there.
bool ReadLinuxCpu (const std::wstring& strMark, ULONGLONG* pullCpu)
{
    // ASCII; the whole argument, which ends with a NUL there.
    std::string strNeedle (strMark.begin (), strMark.end ());
    strNeedle.push_back ('\0');
    WIN32_FIND_DATAW fd = {};
    HANDLE hFind = ::FindFirstFileW (L"Z:\\proc\\*", &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return false;
    bool blFound = false;
    do
    {
        std::wstring strPid = fd.cFileName;
        if (strPid.find_first_not_of (L"0123456789") != std::wstring::npos)
            continue;
        std::wstring strDir = L"Z:\\proc\\" + strPid + L"\\";
        if (ReadWholeFile (strDir + L"cmdline").find (strNeedle) == std::string::npos)
            continue;
        // After the name in parentheses: state is field 3, utime 14, stime 15.
        std::string strStat = ReadWholeFile (strDir + L"stat");
        size_t nAfterName = strStat.rfind (')');
        unsigned long long ullUser = 0, ullSystem = 0;
        if (nAfterName != std::string::npos &&
            std::sscanf (strStat.c_str () + nAfterName + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu",
                         &ullUser, &ullSystem) == 2)
        {
            const ULONGLONG ullPerTick = 100000; // clock ticks of 10 ms
            *pullCpu = (ullUser + ullSystem) * ullPerTick;
            blFound = true;
        }
    } while (!blFound && ::FindNextFileW (hFind, &fd));
    ::FindClose (hFind);
    return blFound;
}

// Processor and wall time from the first to the last reading while it ran;
// from /proc where there is one, else from GetProcessTimes, never mixed.
struct CPU_WATCH
{
    bool blLinux;
    ULONGLONG ullFirstCpu;
    DWORD dwFirstTick;
    ULONGLONG ullLastCpu;
    DWORD dwLastTick;
};

bool ReadProcessCpu (const appdriver::CAppProcess& app, const std::wstring& strMark, bool blLinux, ULONGLONG* pullCpu)
{
    if (blLinux)
        return ReadLinuxCpu (strMark, pullCpu);
    FILETIME ftCreation = {}, ftExit = {}, ftKernel = {}, ftUser = {};
    if (!::GetProcessTimes (app.GetProcessHandle (), &ftCreation, &ftExit, &ftKernel, &ftUser))
        return false;
    *pullCpu = FileTimeTo100ns (ftKernel) + FileTimeTo100ns (ftUser);
    return true;
}

bool StartCpuWatch (const appdriver::CAppProcess& app, const std::wstring& strMark, CPU_WATCH* pWatch)
{
    pWatch->blLinux = ReadLinuxCpu (strMark, &pWatch->ullFirstCpu);
    if (!pWatch->blLinux && !ReadProcessCpu (app, strMark, false, &pWatch->ullFirstCpu))
        return false;
    pWatch->dwFirstTick = pWatch->dwLastTick = ::GetTickCount ();
    pWatch->ullLastCpu = pWatch->ullFirstCpu;
    return true;
}

// A reading that fails (the program ending meanwhile) keeps the last one.
void UpdateCpuWatch (const appdriver::CAppProcess& app, const std::wstring& strMark, CPU_WATCH* pWatch)
{
    ULONGLONG ullCpu = 0;
    if (app.IsRunning () && ReadProcessCpu (app, strMark, pWatch->blLinux, &ullCpu) && ullCpu >= pWatch->ullLastCpu)
    {
        pWatch->ullLastCpu = ullCpu;
        pWatch->dwLastTick = ::GetTickCount ();
    }
}
}

TEST_P (OnCreatedFaultE2E, EndsWithTheCodeWithoutBoxAndGoesNoFurther)
{
    const FAULT_CASE& tc = std::get<0> (GetParam ());
    guardtest::CCrashDebuggerSetting setting (std::get<1> (GetParam ()));
    ASSERT_TRUE (setting.IsApplied ()) << "the crash debugger setting cannot be written";
    CMark mark;
    appdriver::CAppProcess app;
    DWORD dwStart = ::GetTickCount ();
    ASSERT_TRUE (StartMarked (app, tc.szMode, mark));
    RUN_END end = WatchUntilEnd (app.GetProcessId (), app.GetProcessHandle (), kFaultEndTimeoutMs, dwStart);
    ExpectEndedByFault (end, tc.dwExitCode, mark, tc.szName);
}

INSTANTIATE_TEST_SUITE_P (Faults, OnCreatedFaultE2E,
                          testing::Combine (testing::ValuesIn (kOnCreatedCases), kBothCrashDebuggerSettings), &RunName);

TEST_P (SentClickFaultE2E, EndsTheRunningProgramAndGoesNoFurther)
{
    const FAULT_CASE& tc = std::get<0> (GetParam ());
    guardtest::CCrashDebuggerSetting setting (std::get<1> (GetParam ()));
    ASSERT_TRUE (setting.IsApplied ()) << "the crash debugger setting cannot be written";
    CMark mark;
    appdriver::CAppProcess app;
    ASSERT_TRUE (StartMarked (app, tc.szMode, mark));
    HWND hButton = WaitForDesignedButton (app.GetProcessId ());
    ASSERT_NE (hButton, (HWND) NULL) << "no designed button; running: " << app.IsRunning ();
    DWORD dwStart = ::GetTickCount ();
    SendClick (hButton);
    RUN_END end = WatchUntilEnd (app.GetProcessId (), app.GetProcessHandle (), kFaultEndTimeoutMs, dwStart);
    ExpectEndedByFault (end, tc.dwExitCode, mark, tc.szName);
}

INSTANTIATE_TEST_SUITE_P (Faults, SentClickFaultE2E,
                          testing::Combine (testing::ValuesIn (kClickCases), kBothCrashDebuggerSettings), &RunName);

namespace
{
// How the debugger that passes every exception on comes to the program.
enum DEBUGGER_ROAD
{
    kStartedUnderDebugger,
    // The system starts it for the unhandled exception, as it starts Wine's
    // crash debugger, and it attaches.
    kJustInTimeDebugger,
};

struct DEBUGGED_CASE
{
    const char* szName;
    const wchar_t* szMode; // the guard program's argument
    bool blClick;          // the fault comes with a click sent from here
    DWORD dwCode;          // the fault's
    DEBUGGER_ROAD road;
};

void PrintTo (const DEBUGGED_CASE& tc, std::ostream* pOut)
{
    *pOut << tc.szName;
}

const DEBUGGED_CASE kDebuggedCases[] = {
    // Inside CreateEx; with a debugger the start-up has no guard, so no box.
    {"AccessViolationInOnCreated", L"created-access-violation", false, 0xC0000005, kStartedUnderDebugger},
    {"RaisedErrorCodeInSentClick", L"click-raise-error", true, 0xE0000011, kStartedUnderDebugger},
    // Inside CreateEx the start-up guard takes the faults it guards: a breakpoint there.
    {"BreakpointInOnCreated_JustInTime", L"created-breakpoint", false, 0x80000003, kJustInTimeDebugger},
    {"AccessViolationInSentClick_JustInTime", L"click-access-violation", true, 0xC0000005, kJustInTimeDebugger},
};

const wchar_t kJitDebuggerExe[] = ZOR_BIN_DIR_W L"\\e2e_jit_debugger.exe";
// After the program's end: the crash debugger's own end, with its report.
const DWORD kJitReportTimeoutMs = 10000;

// Where the crash debugger reports what it met: a file of its own, gone with
// the object.
class CJitReport
{
public:
    CJitReport ()
    {
        static int s_nCount = 0;
        wchar_t szTemp[MAX_PATH] = L"";
        ::GetTempPathW (MAX_PATH, szTemp);
        m_strPath = std::wstring (szTemp) + L"zor_e2e_jit_" + std::to_wstring (::GetCurrentProcessId ()) + L"_" +
                    std::to_wstring (++s_nCount) + L".txt";
        ::DeleteFileW (m_strPath.c_str ());
    }
    ~CJitReport () { ::DeleteFileW (m_strPath.c_str ()); }
    CJitReport (const CJitReport&) = delete;
    CJitReport& operator= (const CJitReport&) = delete;

    // The AeDebug command that starts the crash debugger with this report.
    std::wstring GetDebuggerCommand () const
    {
        return L"\"" + std::wstring (kJitDebuggerExe) + L"\" \"" + m_strPath + L"\" %ld %ld";
    }
    // Once the report is there, within the time; false when none came.
    bool Read (std::vector<guardtest::DEBUG_EXCEPTION>* pExceptions) const
    {
        if (!winquery::WaitUntil ([&] { return ::GetFileAttributesW (m_strPath.c_str ()) != INVALID_FILE_ATTRIBUTES; },
                                  kJitReportTimeoutMs))
            return false;
        *pExceptions = guardtest::ParseExceptions (ReadWholeFile (m_strPath));
        return true;
    }

private:
    std::wstring m_strPath;
};

std::string DescribeExceptions (const std::vector<guardtest::DEBUG_EXCEPTION>& rgExceptions)
{
    std::string strText = guardtest::FormatExceptions (rgExceptions);
    for (char& ch : strText)
    {
        if (ch == '\n')
            ch = ';';
    }
    return strText.empty () ? "none" : strText;
}

// The case's fault in the running program, then the watch until its end;
// false when the program shows no designed button to click.
bool FaultAndWatch (const DEBUGGED_CASE& tc, DWORD dwProcessId, HANDLE hProcess, RUN_END* pEnd)
{
    DWORD dwStart = ::GetTickCount ();
    if (tc.blClick)
    {
        HWND hButton = WaitForDesignedButton (dwProcessId);
        if (hButton == NULL)
            return false;
        dwStart = ::GetTickCount ();
        SendClick (hButton);
    }
    *pEnd = WatchUntilEnd (dwProcessId, hProcess, kFaultEndTimeoutMs, dwStart);
    return true;
}

class DebuggedFaultE2E : public testing::TestWithParam<DEBUGGED_CASE>
{
};
}

TEST_P (DebuggedFaultE2E, DebuggerGetsTheFaultAsUnhandledAndTheProgramEndsWithItsCode)
{
    const DEBUGGED_CASE& tc = GetParam ();
    CMark mark;
    ASSERT_TRUE (mark.IsCreated ());
    const std::wstring strArgs = std::wstring (tc.szMode) + L" " + mark.GetName ();
    RUN_END end = {};
    std::vector<guardtest::DEBUG_EXCEPTION> rgExceptions;
    if (tc.road == kStartedUnderDebugger)
    {
        guardtest::CPassingDebugger debugger;
        ASSERT_TRUE (debugger.Start (kGuardApp, strArgs))
            << "the program does not start under the debugger, error " << debugger.GetStartError ();
        bool blDone = FaultAndWatch (tc, debugger.GetProcessId (), debugger.GetProcessHandle (), &end);
        rgExceptions = debugger.GetExceptions ();
        ASSERT_TRUE (blDone) << "no designed button; exceptions: " << DescribeExceptions (rgExceptions);
    }
    else
    {
        CJitReport report;
        guardtest::CCrashDebuggerSetting setting (report.GetDebuggerCommand ());
        ASSERT_TRUE (setting.IsApplied ()) << "the crash debugger setting cannot be written";
        appdriver::CAppProcess app;
        ASSERT_TRUE (app.Start (kGuardApp, strArgs)) << "CreateProcessW failed, error " << app.GetStartError ();
        ASSERT_TRUE (FaultAndWatch (tc, app.GetProcessId (), app.GetProcessHandle (), &end)) << "no designed button";
        EXPECT_TRUE (!end.blEnded || report.Read (&rgExceptions)) << "the crash debugger made no report";
    }
    EXPECT_TRUE (guardtest::HasSecondChance (rgExceptions, tc.dwCode))
        << "exceptions: " << DescribeExceptions (rgExceptions);
    ExpectEndedByFault (end, tc.dwCode, mark, tc.szName);
    std::printf ("%s: the debugger met %s\n", tc.szName, DescribeExceptions (rgExceptions).c_str ());
}

INSTANTIATE_TEST_SUITE_P (Faults, DebuggedFaultE2E, testing::ValuesIn (kDebuggedCases),
                          [] (const testing::TestParamInfo<DEBUGGED_CASE>& info) {
                              return std::string (info.param.szName);
                          });

class BoxLoopFaultE2E : public testing::TestWithParam<CRASH_DEBUGGER>
{
};

TEST_P (BoxLoopFaultE2E, ThrowWhileTheProgramsBoxIsUpEndsItWithoutSpinning)
{
    guardtest::CCrashDebuggerSetting setting (GetParam ());
    ASSERT_TRUE (setting.IsApplied ()) << "the crash debugger setting cannot be written";
    CMark mark;
    appdriver::CAppProcess app;
    ASSERT_TRUE (StartMarked (app, L"click-box-then-throw", mark));
    HWND hButton = WaitForDesignedButton (app.GetProcessId ());
    ASSERT_NE (hButton, (HWND) NULL) << "no designed button; running: " << app.IsRunning ();
    ASSERT_TRUE (::PostMessageW (hButton, BM_CLICK, 0, 0));
    HWND hBox = winquery::WaitForTopLevelWindow (app.GetProcessId (), L"#32770", kInfoBoxCaption, kStartTimeoutMs);
    ASSERT_NE (hBox, (HWND) NULL) << "no box after the first click";

    // From here on: start-up, which keeps a processor busy, is behind.
    CPU_WATCH cpu = {};
    ASSERT_TRUE (StartCpuWatch (app, mark.GetName (), &cpu)) << "the program's processor time cannot be read";
    // A while with the box up, in which a loop that spins would show.
    ::Sleep (kBoxDwellMs);
    ASSERT_TRUE (::IsWindow (hBox)) << "the box went away on its own";
    UpdateCpuWatch (app, mark.GetName (), &cpu);
    // The box stays up: this process never closes it.
    DWORD dwStart = ::GetTickCount ();
    SendClick (hButton);
    winquery::WaitUntil (
        [&] {
            UpdateCpuWatch (app, mark.GetName (), &cpu);
            return !app.IsRunning ();
        },
        kFaultEndTimeoutMs);
    DWORD dwExitCode = 0;
    bool blEnded = app.WaitExit (0, &dwExitCode);
    DWORD dwElapsedMs = ::GetTickCount () - dwStart;

    ULONGLONG ullCpuMs = (cpu.ullLastCpu - cpu.ullFirstCpu) / 10000;
    DWORD dwWallMs = cpu.dwLastTick - cpu.dwFirstTick;
    std::printf ("box loop: %s, exit code 0x%08lX, %lu ms after the second click; CPU %llu ms in %lu ms with the box "
                 "up (%s)\n",
                 blEnded ? "ended" : "running", dwExitCode, dwElapsedMs, ullCpuMs, dwWallMs,
                 cpu.blLinux ? "/proc" : "GetProcessTimes");
    EXPECT_GE (dwWallMs, kBoxDwellMs) << "no reading after the dwell";
    EXPECT_LE (ullCpuMs * 100, static_cast<ULONGLONG> (dwWallMs) * kMaxCpuPercentWithBox) << "the program spun";
    ASSERT_TRUE (blEnded) << "still running; box up: " << !!::IsWindow (hBox);
    EXPECT_NE (dwExitCode, 0u);
    EXPECT_NE (dwExitCode, kExitCodeTerminatedByTest);
    EXPECT_FALSE (mark.IsSet ()) << "the box returned to the first click's handler";
}

INSTANTIATE_TEST_SUITE_P (Settings, BoxLoopFaultE2E, kBothCrashDebuggerSettings,
                          [] (const testing::TestParamInfo<CRASH_DEBUGGER>& info) {
                              return guardtest::CrashDebuggerName (info.param);
                          });
