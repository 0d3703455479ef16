// The failure roads seen from outside, with the real boxes: the real program,
// made to fail inside its startup method in one way per case (also inside the
// window callbacks of the main window's creation), reports the failure in an
// error box and exits with -1 after OK; a breakpoint passes the guard, a
// refused main window ends the program without a box, and so does a fault on
// another thread, with its code; a second fault while the box is up ends the
// program with -1 at once; an exception from a click handler ends the running
// program; a failed runtime check shows its box and the C runtime's assertion
// box, whose Ignore lets the program go on.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <zor_test_paths.h>

#include "app_driver.h"
#include "crash_debugger_setting.h"
#include "window_query.h"

namespace
{
const wchar_t kGuardApp[] = ZOR_BIN_DIR_W L"\\e2e_guard_app.exe";
const wchar_t kBoxCaption[] = L"运行时异常";
const wchar_t kMainCaption[] = L"我的主窗口";
const wchar_t kUnmanagedText[] = L"程序在运行时抛出了未被管理的异常";
const DWORD kStartTimeoutMs = 15000;
const DWORD kExitTimeoutMs = 10000;
const DWORD kExitCodeMinusOne = 0xFFFFFFFF;

// What a program that should end on its own showed until it ended.
struct UNTIL_EXIT
{
    bool blEnded;
    DWORD dwExitCode;
    std::wstring strBoxCaption; // of the first box seen; the watch stops there
    bool blBoxSeen;
    bool blMainWindowSeen;
};

UNTIL_EXIT WatchUntilExit (appdriver::CAppProcess& app, DWORD dwTimeoutMs)
{
    UNTIL_EXIT result = {false, 0, L"", false, false};
    // A box or the main window ends the watch as the end does: either decides.
    winquery::WaitUntil (
        [&] {
            if (winquery::FindProcessWindow (app.GetProcessId (), NULL, kMainCaption) != NULL)
                result.blMainWindowSeen = true;
            HWND hBox = winquery::FindProcessWindow (app.GetProcessId (), L"#32770", NULL);
            if (hBox != NULL)
            {
                result.blBoxSeen = true;
                result.strBoxCaption = winquery::GetWindowTextString (hBox);
                return true;
            }
            return result.blMainWindowSeen || !app.IsRunning ();
        },
        dwTimeoutMs);
    bool blWindowSeen = result.blBoxSeen || result.blMainWindowSeen;
    result.blEnded = app.WaitExit (blWindowSeen ? 0 : kExitTimeoutMs, &result.dwExitCode);
    return result;
}

std::string Utf8 (const std::wstring& str)
{
    int nLen = ::WideCharToMultiByte (CP_UTF8, 0, str.c_str (), static_cast<int> (str.size ()), NULL, 0, NULL, NULL);
    std::string strOut (nLen, '\0');
    ::WideCharToMultiByte (CP_UTF8, 0, str.c_str (), static_cast<int> (str.size ()), &strOut[0], nLen, NULL, NULL);
    return strOut;
}

// The visible boxes of the process, in Z order.
std::vector<HWND> FindVisibleBoxes (DWORD dwProcessId)
{
    struct FIND
    {
        DWORD dwProcessId;
        std::vector<HWND> rgFound;
    } find = {dwProcessId, {}};
    ::EnumWindows (
        [] (HWND hWnd, LPARAM lParam) -> BOOL {
            FIND* pFind = reinterpret_cast<FIND*> (lParam);
            DWORD dwPid = 0;
            ::GetWindowThreadProcessId (hWnd, &dwPid);
            if (dwPid == pFind->dwProcessId && ::IsWindowVisible (hWnd) &&
                winquery::GetClassNameString (hWnd) == L"#32770")
                pFind->rgFound.push_back (hWnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM> (&find));
    return find.rgFound;
}

// A visible box of the process other than hIgnore, or NULL.
HWND FindVisibleBox (DWORD dwProcessId, HWND hIgnore)
{
    for (HWND hBox : FindVisibleBoxes (dwProcessId))
    {
        if (hBox != hIgnore)
            return hBox;
    }
    return NULL;
}

enum WANTED
{
    kWantBox,
    kWantMainWindow,
    kWantExit,
};

struct OUTCOME
{
    HWND hWanted;     // the box or main window waited for, else NULL
    bool blEnded;     // the program has ended, wanted or not
    DWORD dwExitCode; // when ended
    std::string strSeen; // what ended the wait otherwise, for the message
};

// Waits for what the test wants of the program: a visible box (with this
// caption, any when NULL), its visible main window, or its end. Stops early
// once the outcome is decided otherwise: the program ended, or showed a box
// or its main window where it was not wanted; hIgnore (a box just answered,
// a main window just closed) decides nothing. The time is the upper bound.
OUTCOME WaitForOutcome (const appdriver::CAppProcess& app, WANTED wanted, const wchar_t* szBoxCaption,
                        DWORD dwTimeoutMs, HWND hIgnore = NULL)
{
    OUTCOME out = {NULL, false, 0, ""};
    const DWORD dwPid = app.GetProcessId ();
    bool blDecided = winquery::WaitUntil (
        [&] {
            HWND hBox = FindVisibleBox (dwPid, hIgnore);
            if (hBox != NULL)
            {
                std::wstring strCaption = winquery::GetWindowTextString (hBox);
                if (wanted == kWantBox && (szBoxCaption == NULL || strCaption == szBoxCaption))
                    out.hWanted = hBox;
                else
                    out.strSeen = "a box \"" + Utf8 (strCaption) + "\" showed: " +
                                  Utf8 (winquery::GetMessageBoxText (hBox));
                return true;
            }
            HWND hMain = winquery::WaitForTopLevelWindow (dwPid, NULL, kMainCaption, 0);
            if (hMain != NULL && hMain != hIgnore)
            {
                if (wanted == kWantMainWindow)
                    out.hWanted = hMain;
                else
                    out.strSeen = "the main window showed";
                return true;
            }
            if (!app.IsRunning ())
            {
                out.blEnded = true;
                ::GetExitCodeProcess (app.GetProcessHandle (), &out.dwExitCode);
                char szCode[64];
                std::snprintf (szCode, sizeof (szCode), "the program ended with exit code 0x%08lX", out.dwExitCode);
                out.strSeen = szCode;
                return true;
            }
            return false;
        },
        dwTimeoutMs);
    if (!blDecided)
        out.strSeen = "nothing within " + std::to_string (dwTimeoutMs) + " ms; the program still runs";
    if (out.hWanted != NULL && wanted == kWantBox)
        ::Sleep (150); // let the box finish showing before it gets input
    return out;
}

// Runs the guard program in the mode until it ends, which it must do on its
// own with neither a box nor the main window on the way; gives its exit code.
void RunToExitWithoutWindows (const wchar_t* szMode, DWORD* pdwExitCode)
{
    appdriver::CAppProcess app;
    ASSERT_TRUE (app.Start (kGuardApp, szMode)) << "CreateProcessW failed, error " << app.GetStartError ();
    UNTIL_EXIT seen = WatchUntilExit (app, kStartTimeoutMs);
    EXPECT_FALSE (seen.blBoxSeen) << "box \"" << Utf8 (seen.strBoxCaption) << "\"";
    EXPECT_FALSE (seen.blMainWindowSeen) << "the main window showed";
    ASSERT_TRUE (seen.blEnded) << (seen.blBoxSeen || seen.blMainWindowSeen
                                       ? "the program still ran when that window showed"
                                       : "the program did not end on its own");
    *pdwExitCode = seen.dwExitCode;
}

// The box's visible icon static, or NULL.
HWND FindIconStatic (HWND hBox)
{
    for (HWND hChild : winquery::GetChildWindows (hBox))
    {
        LONG lStyle = ::GetWindowLongW (hChild, GWL_STYLE);
        if (::IsWindowVisible (hChild) && winquery::GetClassNameString (hChild) == L"Static" &&
            (lStyle & SS_TYPEMASK) == SS_ICON)
            return hChild;
    }
    return NULL;
}

// Share of strongly red pixels on the screen where the window is: the error
// icon is a red disc, the warning, information and question icons are not red.
double GetRedShareOnScreen (HWND hWnd)
{
    RECT rc = {};
    ::GetWindowRect (hWnd, &rc);
    int cx = rc.right - rc.left;
    int cy = rc.bottom - rc.top;
    if (cx <= 0 || cy <= 0)
        return 0.0;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof (bi.bmiHeader);
    bi.bmiHeader.biWidth = cx;
    bi.bmiHeader.biHeight = -cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    HDC hScreen = ::GetDC (NULL);
    HDC hMem = ::CreateCompatibleDC (hScreen);
    void* pBits = NULL;
    HBITMAP hBitmap = ::CreateDIBSection (hMem, &bi, DIB_RGB_COLORS, &pBits, NULL, 0);
    int nRed = 0;
    if (hBitmap != NULL)
    {
        HGDIOBJ hOld = ::SelectObject (hMem, hBitmap);
        ::BitBlt (hMem, 0, 0, cx, cy, hScreen, rc.left, rc.top, SRCCOPY);
        ::GdiFlush ();
        const BYTE* pPixel = static_cast<const BYTE*> (pBits); // blue, green, red, unused
        for (int i = 0; i < cx * cy; ++i, pPixel += 4)
        {
            if (pPixel[2] >= 160 && pPixel[1] <= 100 && pPixel[0] <= 100)
                ++nRed;
        }
        ::SelectObject (hMem, hOld);
        ::DeleteObject (hBitmap);
    }
    ::DeleteDC (hMem);
    ::ReleaseDC (NULL, hScreen);
    return static_cast<double> (nRed) / (cx * cy);
}

int CountVisibleButtons (HWND hBox)
{
    int nCount = 0;
    for (HWND hChild : winquery::GetChildWindows (hBox))
    {
        if (::IsWindowVisible (hChild) && winquery::GetClassNameString (hChild) == L"Button")
            ++nCount;
    }
    return nCount;
}

struct BOX_CASE
{
    const char* szName;
    const wchar_t* szMode; // the guard program's argument
    const wchar_t* szText;
    // A fault inside a window callback is reported where it happens, before
    // anything unwinds: the main window being created exists, not yet shown.
    bool blReportedInsideCreation;
};

const BOX_CASE kBoxCases[] = {
    {"ZorExceptionCodeAndDescription", L"zor-code5", L"俘获到异常,代码值为: 5, 描述为: 错误", false},
    {"ZorExceptionNegativeCode", L"zor-negative", L"俘获到异常,代码值为: -7, 描述为: 负数代码", false},
    {"ZorExceptionEmptyDescription", L"zor-empty", L"俘获到异常,代码值为: 12, 描述为: ", false},
    {"ZorExceptionPercentSigns", L"zor-percent", L"俘获到异常,代码值为: 3, 描述为: 100% %d %s", false},
    {"ThrownInt", L"int", kUnmanagedText, false},
    {"StdException", L"std", kUnmanagedText, false},
    {"AccessViolation", L"access-violation", kUnmanagedText, false},
    {"DivisionByZero", L"divide-by-zero", kUnmanagedText, false},
    // Codes that the C runtime's frame at the thread's base would resume.
    {"RaisedMisalignment", L"misalignment", kUnmanagedText, false},
    {"RaisedIntegerOverflow", L"int-overflow", kUnmanagedText, false},
    // Inside WM_CREATE of the main window: OnCreated creating the designed button.
    {"ZorExceptionInOnCreated", L"created-zor11", L"俘获到异常,代码值为: 11, 描述为: 窗口创建", false},
    {"ThrownIntInOnCreated", L"created-int", kUnmanagedText, false},
    {"AccessViolationInOnCreated", L"created-access-violation", kUnmanagedText, true},
    {"RaisedErrorCodeInOnCreated", L"created-raise-error", kUnmanagedText, true},
    // Thrown where it cannot propagate: a window destroyed from a destructor.
    {"ZorExceptionInAWindowDestroyedByADestructor", L"created-destroy-throw", L"俘获到异常,代码值为: 13, 描述为: 窗口销毁",
     true},
    // Inside WM_CREATE of a window that OnCreated creates in turn.
    {"ThrownIntInNestedCreation", L"nested-int", kUnmanagedText, false},
    {"AccessViolationInNestedCreation", L"nested-access-violation", kUnmanagedText, true},
};

void PrintTo (const BOX_CASE& tc, std::ostream* pOut)
{
    *pOut << tc.szName;
}

class GuardBoxE2E : public testing::TestWithParam<BOX_CASE>
{
};
}

TEST_P (GuardBoxE2E, ErrorBoxWithoutOwnerThenExitCodeMinusOneAfterOk)
{
    const BOX_CASE& tc = GetParam ();
    appdriver::CAppProcess app;
    ASSERT_TRUE (app.Start (kGuardApp, tc.szMode)) << "CreateProcessW failed, error " << app.GetStartError ();
    OUTCOME seen = WaitForOutcome (app, kWantBox, NULL, kStartTimeoutMs);
    HWND hBox = seen.hWanted;
    ASSERT_NE (hBox, (HWND) NULL) << "no box: " << seen.strSeen;

    EXPECT_EQ (Utf8 (winquery::GetWindowTextString (hBox)), Utf8 (kBoxCaption));
    EXPECT_EQ (Utf8 (winquery::GetMessageBoxText (hBox)), Utf8 (tc.szText));
    HWND hIcon = FindIconStatic (hBox);
    ASSERT_NE (hIcon, (HWND) NULL) << "no icon";
    DWORD_PTR dwIcon = 0;
    EXPECT_TRUE (::SendMessageTimeoutW (hIcon, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, 3000, &dwIcon));
    EXPECT_NE (dwIcon, 0u) << "the icon static holds no icon";
    EXPECT_GE (GetRedShareOnScreen (hIcon), 0.25) << "not the error icon";
    EXPECT_NE (::GetDlgItem (hBox, IDOK), (HWND) NULL);
    EXPECT_EQ (::GetDlgItem (hBox, IDCANCEL), (HWND) NULL);
    EXPECT_EQ (CountVisibleButtons (hBox), 1);
    EXPECT_EQ (::GetWindow (hBox, GW_OWNER), (HWND) NULL);
    HWND hMain = winquery::FindProcessWindow (app.GetProcessId (), NULL, kMainCaption);
    if (tc.blReportedInsideCreation)
        EXPECT_TRUE (hMain == NULL || !::IsWindowVisible (hMain)) << "the main window shows beside the box";
    else
        EXPECT_EQ (hMain, (HWND) NULL) << "the main window exists while the box shows";

    HWND hOk = ::GetDlgItem (hBox, IDOK);
    ASSERT_NE (hOk, (HWND) NULL);
    appdriver::ClickWindowCenter (hOk);
    OUTCOME end = WaitForOutcome (app, kWantExit, NULL, kExitTimeoutMs, hBox);
    ASSERT_TRUE (end.blEnded) << "still running after OK: " << end.strSeen;
    EXPECT_EQ (end.dwExitCode, kExitCodeMinusOne);
}

INSTANTIATE_TEST_SUITE_P (Failures, GuardBoxE2E, testing::ValuesIn (kBoxCases),
                          [] (const testing::TestParamInfo<BOX_CASE>& info) { return std::string (info.param.szName); });

TEST (GuardE2E, BreakpointPassesTheGuard)
{
    DWORD dwExitCode = 0;
    ASSERT_NO_FATAL_FAILURE (RunToExitWithoutWindows (L"breakpoint", &dwExitCode));
    EXPECT_NE (dwExitCode, kExitCodeMinusOne) << "ended through the guard's exit";
    char szCode[16];
    std::snprintf (szCode, sizeof (szCode), "0x%08lX", dwExitCode);
    RecordProperty ("exit_code", szCode);
    std::printf ("breakpoint mode: exit code %s\n", szCode);
}

class GuardOtherThreadE2E : public testing::TestWithParam<guardtest::CRASH_DEBUGGER>
{
};

// The guard is the startup method's: a thread of its own that fails during
// start-up ends the process as at that thread's base, with its code, also
// where Wine's crash debugger comes first.
TEST_P (GuardOtherThreadE2E, FaultOnAnotherThreadDuringStartupEndsWithItsCodeWithoutBox)
{
    guardtest::CCrashDebuggerSetting setting (GetParam ());
    ASSERT_TRUE (setting.IsApplied ()) << "the crash debugger setting cannot be written";
    DWORD dwExitCode = 0;
    ASSERT_NO_FATAL_FAILURE (RunToExitWithoutWindows (L"thread-raise-error", &dwExitCode));
    EXPECT_EQ (dwExitCode, 0xE0000011u) << std::hex << "0x" << dwExitCode;
}

INSTANTIATE_TEST_SUITE_P (Settings, GuardOtherThreadE2E,
                          testing::Values (guardtest::kNoCrashDebugger, guardtest::kWineCrashDebugger),
                          [] (const testing::TestParamInfo<guardtest::CRASH_DEBUGGER>& info) {
                              return guardtest::CrashDebuggerName (info.param);
                          });

// A second fault while the report of the first is up cannot be reported in
// turn: the process ends with -1 at once, nobody closing the box.
TEST (GuardE2E, SecondFaultWhileTheReportShowsEndsWithMinusOneWithoutASecondBox)
{
    appdriver::CAppProcess app;
    ASSERT_TRUE (app.Start (kGuardApp, L"created-report-then-fault"))
        << "CreateProcessW failed, error " << app.GetStartError ();
    std::set<HWND> setReports;
    winquery::WaitUntil (
        [&] {
            for (HWND hBox : FindVisibleBoxes (app.GetProcessId ()))
            {
                if (winquery::GetWindowTextString (hBox) == kBoxCaption)
                    setReports.insert (hBox);
            }
            return !app.IsRunning ();
        },
        kStartTimeoutMs);
    DWORD dwExitCode = 0;
    ASSERT_TRUE (app.WaitExit (0, &dwExitCode)) << "still running with " << setReports.size () << " report box(es)";
    EXPECT_EQ (setReports.size (), 1u) << "report boxes seen";
    EXPECT_EQ (dwExitCode, kExitCodeMinusOne);
}

TEST (GuardE2E, RefusedMainWindowEndsWithoutBox)
{
    DWORD dwExitCode = 0;
    ASSERT_NO_FATAL_FAILURE (RunToExitWithoutWindows (L"refuse", &dwExitCode));
    EXPECT_EQ (dwExitCode, kExitCodeMinusOne);
}

class GuardQuietE2E : public testing::TestWithParam<const wchar_t*>
{
};

TEST_P (GuardQuietE2E, WithoutFailureMainWindowOpensAndClosesWithExitCodeZero)
{
    appdriver::CAppProcess app;
    ASSERT_TRUE (app.Start (kGuardApp, GetParam ())) << "CreateProcessW failed, error " << app.GetStartError ();
    OUTCOME seen = WaitForOutcome (app, kWantMainWindow, NULL, kStartTimeoutMs);
    HWND hMain = seen.hWanted;
    ASSERT_NE (hMain, (HWND) NULL) << "no main window: " << seen.strSeen;
    EXPECT_EQ (winquery::FindProcessWindow (app.GetProcessId (), L"#32770", NULL), (HWND) NULL)
        << "a box next to the main window";
    ASSERT_TRUE (::PostMessageW (hMain, WM_CLOSE, 0, 0));
    OUTCOME end = WaitForOutcome (app, kWantExit, NULL, kExitTimeoutMs, hMain);
    ASSERT_TRUE (end.blEnded) << "still running after WM_CLOSE: " << end.strSeen;
    EXPECT_EQ (end.dwExitCode, 0u);
}

// Normal start-up, and one where the platform's pointer probe handles a fault
// inside the main window's WM_CREATE.
INSTANTIATE_TEST_SUITE_P (Modes, GuardQuietE2E, testing::Values (L"normal", L"created-probe"),
                          [] (const testing::TestParamInfo<const wchar_t*>& info) {
                              return std::wstring (info.param) == L"normal" ? std::string ("Normal")
                                                                            : std::string ("PointerProbeInOnCreated");
                          });

namespace
{
const wchar_t kCheckCaption[] = L"运行时校验失败";
const wchar_t kRuntimeCaption[] = L"Microsoft Visual C++ Runtime Library";
const DWORD kExitCodeAbort = 3;
const DWORD kExitCodeBreakpoint = 0x80000003;

// The runtime check's own box: its caption, the report and one OK; closed
// with OK. Then the C runtime's assertion box, which is given back.
HWND CloseCheckBoxAndWaitForAssertionBox (const appdriver::CAppProcess& app, const wchar_t* szReport)
{
    OUTCOME seen = WaitForOutcome (app, kWantBox, kCheckCaption, kStartTimeoutMs);
    HWND hCheck = seen.hWanted;
    EXPECT_NE (hCheck, (HWND) NULL) << "no check box: " << seen.strSeen;
    if (hCheck == NULL)
        return NULL;
    EXPECT_EQ (Utf8 (winquery::GetMessageBoxText (hCheck)), Utf8 (szReport));
    EXPECT_EQ (CountVisibleButtons (hCheck), 1);
    EXPECT_NE (FindIconStatic (hCheck), (HWND) NULL) << "no icon";
    HWND hOk = ::GetDlgItem (hCheck, IDOK);
    EXPECT_NE (hOk, (HWND) NULL);
    if (hOk == NULL)
        return NULL;
    appdriver::ClickWindowCenter (hOk);
    EXPECT_TRUE (winquery::WaitWindowGone (hCheck, kExitTimeoutMs));

    seen = WaitForOutcome (app, kWantBox, kRuntimeCaption, kStartTimeoutMs, hCheck);
    HWND hAssert = seen.hWanted;
    EXPECT_NE (hAssert, (HWND) NULL) << "no assertion box after the check box: " << seen.strSeen;
    if (hAssert == NULL)
        return NULL;
    std::wstring strText = winquery::GetMessageBoxText (hAssert);
    for (const wchar_t* szPart : {L"Program: ", L"e2e_", L"_app.exe\n", L"\nFile: zor_assert\n", L"\nLine: 65\n",
                                  L"\nExpression: FALSE\n"})
        EXPECT_NE (strText.find (szPart), std::wstring::npos) << "missing \"" << Utf8 (szPart) << "\" in " << Utf8 (strText);
    EXPECT_EQ (CountVisibleButtons (hAssert), 3);
    EXPECT_NE (::GetDlgItem (hAssert, IDABORT), (HWND) NULL);
    EXPECT_NE (::GetDlgItem (hAssert, IDRETRY), (HWND) NULL);
    EXPECT_NE (::GetDlgItem (hAssert, IDIGNORE), (HWND) NULL);
    return hAssert;
}

const char kSecondInitReport[] =
    "运行时校验失败(\"zor_classes\", 330): pZorAppRuntimeClass != NULL && hInstance != NULL && npArgC >= 0 && "
    "m_hInstance == NULL && m_pZorAppObject == NULL && m_blpComInitSucceeded == FALSE";

std::wstring Wide (const char* szUtf8)
{
    int nLen = ::MultiByteToWideChar (CP_UTF8, 0, szUtf8, -1, NULL, 0);
    std::wstring str (nLen > 0 ? nLen - 1 : 0, L'\0');
    ::MultiByteToWideChar (CP_UTF8, 0, szUtf8, -1, &str[0], nLen);
    return str;
}

struct ASSERTION_CHOICE_CASE
{
    const char* szName;
    int nButton;
    DWORD dwExitCode;
};

const ASSERTION_CHOICE_CASE kEndingChoices[] = {
    {"AbortEndsWithTheRuntimesAbortCode", IDABORT, kExitCodeAbort},
    // No debugger here: the break is an unhandled breakpoint.
    {"RetryBreaksIntoTheDebugger", IDRETRY, kExitCodeBreakpoint},
};

void PrintTo (const ASSERTION_CHOICE_CASE& tc, std::ostream* pOut)
{
    *pOut << tc.szName;
}

class FailedCheckE2E : public testing::TestWithParam<ASSERTION_CHOICE_CASE>
{
};
}

TEST (FailedCheckE2E, IgnoreLetsTheProgramGoOnAndWork)
{
    appdriver::CAppProcess app;
    ASSERT_TRUE (app.Start (kGuardApp, L"check")) << "CreateProcessW failed, error " << app.GetStartError ();
    HWND hAssert = CloseCheckBoxAndWaitForAssertionBox (app, Wide (kSecondInitReport).c_str ());
    ASSERT_NE (hAssert, (HWND) NULL);
    appdriver::ClickWindowCenter (::GetDlgItem (hAssert, IDIGNORE));

    OUTCOME seen = WaitForOutcome (app, kWantMainWindow, NULL, kStartTimeoutMs, hAssert);
    HWND hMain = seen.hWanted;
    ASSERT_NE (hMain, (HWND) NULL) << "no main window after Ignore: " << seen.strSeen;
    HWND hButton = ::GetDlgItem (hMain, 101);
    ASSERT_NE (hButton, (HWND) NULL);
    DWORD_PTR dwResult = 0;
    ASSERT_TRUE (::SendMessageTimeoutW (hButton, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &dwResult));
    EXPECT_EQ (winquery::GetChildWindows (hMain).size (), 2u) << "the click added no button";
    ASSERT_TRUE (::PostMessageW (hMain, WM_CLOSE, 0, 0));
    OUTCOME end = WaitForOutcome (app, kWantExit, NULL, kExitTimeoutMs, hMain);
    ASSERT_TRUE (end.blEnded) << "still running after WM_CLOSE: " << end.strSeen;
    EXPECT_EQ (end.dwExitCode, 0u);
}

TEST_P (FailedCheckE2E, EndingChoiceOfTheAssertionBox)
{
    const ASSERTION_CHOICE_CASE& tc = GetParam ();
    appdriver::CAppProcess app;
    ASSERT_TRUE (app.Start (kGuardApp, L"check")) << "CreateProcessW failed, error " << app.GetStartError ();
    HWND hAssert = CloseCheckBoxAndWaitForAssertionBox (app, Wide (kSecondInitReport).c_str ());
    ASSERT_NE (hAssert, (HWND) NULL);
    appdriver::ClickWindowCenter (::GetDlgItem (hAssert, tc.nButton));
    OUTCOME end = WaitForOutcome (app, kWantExit, NULL, kExitTimeoutMs, hAssert);
    ASSERT_TRUE (end.blEnded) << "still running after the choice: " << end.strSeen;
    EXPECT_EQ (end.dwExitCode, tc.dwExitCode);
    EXPECT_EQ (winquery::FindProcessWindow (app.GetProcessId (), NULL, kMainCaption), (HWND) NULL);
}

INSTANTIATE_TEST_SUITE_P (Choices, FailedCheckE2E, testing::ValuesIn (kEndingChoices),
                          [] (const testing::TestParamInfo<ASSERTION_CHOICE_CASE>& info) {
                              return std::string (info.param.szName);
                          });

TEST (FailedCheckE2E, StartupObjectOfAnotherKindIsRefusedAfterIgnoreWithExitCodeMinusOne)
{
    appdriver::CAppProcess app;
    ASSERT_TRUE (app.Start (ZOR_BIN_DIR_W L"\\e2e_refused_startup_app.exe"))
        << "CreateProcessW failed, error " << app.GetStartError ();
    HWND hAssert = CloseCheckBoxAndWaitForAssertionBox (app, L"运行时校验失败(\"zor_classes\", 349): FALSE");
    ASSERT_NE (hAssert, (HWND) NULL);
    appdriver::ClickWindowCenter (::GetDlgItem (hAssert, IDIGNORE));
    OUTCOME end = WaitForOutcome (app, kWantExit, NULL, kExitTimeoutMs, hAssert);
    ASSERT_TRUE (end.blEnded) << "still running after Ignore: " << end.strSeen;
    EXPECT_EQ (end.dwExitCode, kExitCodeMinusOne);
    EXPECT_EQ (winquery::FindProcessWindow (app.GetProcessId (), L"#32770", NULL), (HWND) NULL);
}

TEST (GuardE2E, ExceptionFromClickHandlerEndsTheRunningProgram)
{
    appdriver::CAppProcess app;
    ASSERT_TRUE (app.Start (kGuardApp, L"click-throw")) << "CreateProcessW failed, error " << app.GetStartError ();
    OUTCOME seen = WaitForOutcome (app, kWantMainWindow, NULL, kStartTimeoutMs);
    HWND hMain = seen.hWanted;
    ASSERT_NE (hMain, (HWND) NULL) << "no main window: " << seen.strSeen;
    HWND hButton = ::GetDlgItem (hMain, 101);
    ASSERT_NE (hButton, (HWND) NULL);
    ASSERT_TRUE (::PostMessageW (hButton, BM_CLICK, 0, 0));

    // What the user sees on the way out: the C runtime's box, if any, is
    // noted and closed with its first button.
    std::wstring strSeen;
    winquery::WaitUntil (
        [&] {
            HWND hBox = winquery::FindProcessWindow (app.GetProcessId (), L"#32770", NULL);
            if (hBox != NULL && ::IsWindowVisible (hBox))
            {
                strSeen = winquery::GetWindowTextString (hBox) + L": " + winquery::GetMessageBoxText (hBox);
                ::PostMessageW (hBox, WM_COMMAND, IDOK, 0);
                return true;
            }
            return !app.IsRunning ();
        },
        kExitTimeoutMs);
    DWORD dwExitCode = 0;
    ASSERT_TRUE (app.WaitExit (kExitTimeoutMs, &dwExitCode)) << "still running after the click";
    EXPECT_NE (dwExitCode, 0u);
    EXPECT_NE (dwExitCode, 0xDEADu);
    std::printf ("click handler exception: exit code 0x%08lX, box: %s\n", dwExitCode,
                 strSeen.empty () ? "none" : Utf8 (strSeen).c_str ());
}
