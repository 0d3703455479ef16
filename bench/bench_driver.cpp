// zorvane_bench.exe: measures the program against the baseline (the same
// window written straight against the Windows API) on one display, and
// prints medians over repeated runs:
//   (a) start-up: CreateProcess until the visible main window is there;
//   (b) one added button: a click on the designed button, sent from here and
//       handled end to end by the other process's message loop;
//   (c) private bytes of the process per added button;
//   (d) framework heap per added button, from zorvane_bench_heap.exe.
// The goals are reported, not enforced: the exit code is 0 whatever the
// figures are (1 only when a program to measure is missing).
#include <windows.h>
#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include <zor_test_paths.h>

#include "baseline_window.h"
#include "bench_stats.h"
#include "e2e_support.h"

namespace
{
const wchar_t kMainCaption[] = L"我的主窗口";
const int kStartupRuns = 15;
const int kClickRounds = 3;
const int kClicks = 1000;
const int kEdgeClicks = 100;
const int kBlockClicks = 50;
const DWORD kWindowTimeoutMs = 30000;
const DWORD kExitTimeoutMs = 15000;
const UINT kClickTimeoutMs = 10000;
const DWORD kHeapProbeTimeoutMs = 180000;

const double kStartupGoal = 1.10;
const double kClickGoal = 1.10;
const double kFlatGoal = 1.10;
const double kHeapGoalBytes = 1024.0;

zorbench::CStopwatchClock g_clock;

std::string ToUtf8 (const std::wstring& str)
{
    int n = ::WideCharToMultiByte (CP_UTF8, 0, str.c_str (), -1, NULL, 0, NULL, NULL);
    std::string strOut (n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        ::WideCharToMultiByte (CP_UTF8, 0, str.c_str (), -1, &strOut[0], n, NULL, NULL);
    return strOut;
}

bool FileExists (const std::wstring& strPath)
{
    DWORD dw = ::GetFileAttributesW (strPath.c_str ());
    return dw != INVALID_FILE_ATTRIBUTES && (dw & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::wstring GetOwnDir ()
{
    wchar_t sz[MAX_PATH] = L"";
    ::GetModuleFileNameW (NULL, sz, MAX_PATH);
    std::wstring str = sz;
    size_t n = str.find_last_of (L"\\/");
    return n != std::wstring::npos ? str.substr (0, n) : L".";
}

// Next to this program first (the build tree may have moved), else where
// the build put it.
std::wstring FindAppExe ()
{
    std::wstring strBeside = GetOwnDir () + L"\\zorvane_app.exe";
    return FileExists (strBeside) ? strBeside : std::wstring (ZOR_APP_EXE_W);
}

std::wstring FindSiblingExe (const wchar_t* szName)
{
    std::wstring strBeside = GetOwnDir () + L"\\" + szName;
    return FileExists (strBeside) ? strBeside : std::wstring (ZOR_BIN_DIR_W) + L"\\" + szName;
}

// The visible top-level window of the process captioned as the main window.
HWND FindMainWindow (DWORD dwProcessId)
{
    HWND hWnd = NULL;
    while ((hWnd = ::FindWindowExW (NULL, hWnd, NULL, kMainCaption)) != NULL)
    {
        DWORD dwPid = 0;
        ::GetWindowThreadProcessId (hWnd, &dwPid);
        if (dwPid == dwProcessId && ::IsWindowVisible (hWnd))
            return hWnd;
    }
    return NULL;
}

// Polls in steps of about a millisecond; NULL when the process ended or the
// time ran out first.
HWND WaitForMainWindow (const e2e::CAppProcess& proc)
{
    LONGLONG npStart = zorbench::CStopwatchClock::Now ();
    for (;;)
    {
        HWND hWnd = FindMainWindow (proc.GetProcessId ());
        if (hWnd != NULL)
            return hWnd;
        if (!proc.IsRunning () || g_clock.UsSince (npStart) > kWindowTimeoutMs * 1000.0)
            return NULL;
        ::Sleep (1);
    }
}

// Closes the window as a user would and waits for the process to end; a
// process without its window is ended at once.
bool CloseAndWait (e2e::CAppProcess& proc, HWND hMainWnd)
{
    if (hMainWnd == NULL || !::IsWindow (hMainWnd))
    {
        proc.Terminate ();
        return false;
    }
    ::PostMessageW (hMainWnd, WM_CLOSE, 0, 0);
    DWORD dwCode = 0;
    if (proc.WaitExit (kExitTimeoutMs, &dwCode))
        return true;
    fprintf (stderr, "zorvane_bench: a process did not end after WM_CLOSE; terminated\n");
    proc.Terminate ();
    return false;
}

struct SUBJECT
{
    const char* m_szName;
    std::wstring m_strExe;
    std::wstring m_strArgs;
};

// Milliseconds from CreateProcess to the visible main window; < 0 on failure.
double MeasureStartup (const SUBJECT& subject)
{
    e2e::CAppProcess proc;
    LONGLONG npStart = zorbench::CStopwatchClock::Now ();
    if (!proc.Start (subject.m_strExe, subject.m_strArgs))
    {
        fprintf (stderr, "zorvane_bench: cannot start %s\n", ToUtf8 (subject.m_strExe).c_str ());
        return -1.0;
    }
    HWND hWnd = WaitForMainWindow (proc);
    double dblMs = g_clock.UsSince (npStart) / 1000.0;
    if (hWnd == NULL)
    {
        fprintf (stderr, "zorvane_bench: %s showed no main window\n", subject.m_szName);
        CloseAndWait (proc, NULL);
        return -1.0;
    }
    CloseAndWait (proc, hWnd);
    return dblMs;
}

struct CLICK_RESULTS
{
    std::vector<double> m_aryClickUs;
    std::vector<double> m_aryFirstUs;
    std::vector<double> m_aryLastUs;
    std::vector<double> m_aryPrivatePerButton;
    int m_nSessions = 0;
    int m_nFailures = 0;
    int m_nButtonsShort = 0;
};

// Wine leaves PrivateUsage at 0 and reports the private (anonymous) memory
// as PagefileUsage, which Windows also fills with the commit charge.
SIZE_T GetPrivateBytes (HANDLE hProcess, const char** pszField)
{
    PROCESS_MEMORY_COUNTERS_EX pmc = {};
    pmc.cb = sizeof (pmc);
    if (!::GetProcessMemoryInfo (hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*> (&pmc), sizeof (pmc)))
        return 0;
    if (pmc.PrivateUsage != 0)
    {
        *pszField = "PrivateUsage";
        return pmc.PrivateUsage;
    }
    *pszField = "PagefileUsage";
    return pmc.PagefileUsage;
}

const char* g_szPrivateField = "PrivateUsage";

int CountAddedButtons (HWND hParent)
{
    int nCount = 0;
    for (HWND hChild : e2e::GetChildWindows (hParent))
    {
        if (::GetDlgCtrlID (hChild) == zorbench::kAddedButtonId)
            nCount++;
    }
    return nCount;
}

// One process of a click session.
struct CLICK_PROCESS
{
    const SUBJECT* m_pSubject = NULL;
    CLICK_RESULTS* m_pResults = NULL;
    e2e::CAppProcess m_proc;
    HWND m_hWnd = NULL;
    HWND m_hButton = NULL;
    SIZE_T m_nPrivateBefore = 0;
    std::vector<double> m_aryUs;
    bool m_blFailed = false;
};

bool StartClickProcess (CLICK_PROCESS& cp)
{
    if (!cp.m_proc.Start (cp.m_pSubject->m_strExe, cp.m_pSubject->m_strArgs))
    {
        fprintf (stderr, "zorvane_bench: cannot start %s\n", ToUtf8 (cp.m_pSubject->m_strExe).c_str ());
        return false;
    }
    cp.m_hWnd = WaitForMainWindow (cp.m_proc);
    cp.m_hButton = cp.m_hWnd != NULL ? ::GetDlgItem (cp.m_hWnd, zorbench::kDesignedButtonId) : NULL;
    if (cp.m_hButton == NULL)
    {
        fprintf (stderr, "zorvane_bench: %s: no main window with button %d\n", cp.m_pSubject->m_szName,
                 zorbench::kDesignedButtonId);
        return false;
    }
    cp.m_proc.WaitInputIdle (kWindowTimeoutMs);
    return true;
}

// Lets the process finish what it has queued (a round trip through its loop).
void RoundTrip (const CLICK_PROCESS& cp)
{
    DWORD_PTR dwResult = 0;
    ::SendMessageTimeoutW (cp.m_hWnd, WM_NULL, 0, 0, SMTO_NORMAL, kClickTimeoutMs, &dwResult);
}

// nCount clicks on the designed button, each timed alone; false when one
// was not handled in time.
bool ClickBlock (CLICK_PROCESS& cp, int nCount)
{
    for (int i = 0; i < nCount; i++)
    {
        DWORD_PTR dwResult = 0;
        LONGLONG npStart = zorbench::CStopwatchClock::Now ();
        // Synchronous across processes; bounded so that a box that the other
        // side might open cannot stop the run.
        if (!::SendMessageTimeoutW (cp.m_hButton, BM_CLICK, 0, 0, SMTO_NORMAL, kClickTimeoutMs, &dwResult))
        {
            fprintf (stderr, "zorvane_bench: %s: click %zu was not handled in time\n", cp.m_pSubject->m_szName,
                     cp.m_aryUs.size () + 1);
            return false;
        }
        cp.m_aryUs.push_back (g_clock.UsSince (npStart));
    }
    return true;
}

void CollectClickResults (CLICK_PROCESS& cp)
{
    CLICK_RESULTS* pResults = cp.m_pResults;
    if (cp.m_blFailed)
    {
        pResults->m_nFailures++;
        CloseAndWait (cp.m_proc, cp.m_hWnd);
        return;
    }
    RoundTrip (cp);
    SIZE_T nPrivateAfter = GetPrivateBytes (cp.m_proc.GetProcessHandle (), &g_szPrivateField);
    int nButtons = CountAddedButtons (cp.m_hWnd);
    CloseAndWait (cp.m_proc, cp.m_hWnd);
    if (nButtons != kClicks)
    {
        fprintf (stderr, "zorvane_bench: %s: %d buttons after %d clicks\n", cp.m_pSubject->m_szName, nButtons,
                 kClicks);
        pResults->m_nButtonsShort++;
    }
    const std::vector<double>& aryUs = cp.m_aryUs;
    pResults->m_nSessions++;
    pResults->m_aryClickUs.insert (pResults->m_aryClickUs.end (), aryUs.begin (), aryUs.end ());
    std::vector<double> aryFirst = zorbench::Slice (aryUs, 0, kEdgeClicks);
    std::vector<double> aryLast = zorbench::Slice (aryUs, aryUs.size () - kEdgeClicks, kEdgeClicks);
    pResults->m_aryFirstUs.insert (pResults->m_aryFirstUs.end (), aryFirst.begin (), aryFirst.end ());
    pResults->m_aryLastUs.insert (pResults->m_aryLastUs.end (), aryLast.begin (), aryLast.end ());
    pResults->m_aryPrivatePerButton.push_back (
        (static_cast<double> (nPrivateAfter) - static_cast<double> (cp.m_nPrivateBefore)) / kClicks);
}

// Both processes at once, side by side, kClicks clicks each in blocks of
// kBlockClicks by turns: a busy machine slows both alike. Not click by
// click: a click focuses its button, so each change of process would also
// move the activation, which costs more than the click.
void RunClickSession (const SUBJECT& app, CLICK_RESULTS* pAppResults, const SUBJECT& baseline,
                      CLICK_RESULTS* pBaseResults, bool blAppFirst)
{
    CLICK_PROCESS aryProcs[2];
    aryProcs[0].m_pSubject = &app;
    aryProcs[0].m_pResults = pAppResults;
    aryProcs[1].m_pSubject = &baseline;
    aryProcs[1].m_pResults = pBaseResults;
    for (CLICK_PROCESS& cp : aryProcs)
    {
        cp.m_aryUs.reserve (kClicks);
        if (!StartClickProcess (cp))
            cp.m_blFailed = true;
    }
    if (!aryProcs[0].m_blFailed && !aryProcs[1].m_blFailed)
    {
        // The program stays centred; the baseline goes to the left of it.
        RECT rc = {};
        ::GetWindowRect (aryProcs[1].m_hWnd, &rc);
        ::SetWindowPos (aryProcs[1].m_hWnd, NULL, 16, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        for (CLICK_PROCESS& cp : aryProcs)
        {
            RoundTrip (cp);
            cp.m_nPrivateBefore = GetPrivateBytes (cp.m_proc.GetProcessHandle (), &g_szPrivateField);
        }
        for (int nRound = 0; nRound * kBlockClicks < kClicks; nRound++)
        {
            int nBlock = (std::min) (kBlockClicks, kClicks - nRound * kBlockClicks);
            for (int k = 0; k < 2; k++)
            {
                CLICK_PROCESS& cp = aryProcs[(k + nRound + (blAppFirst ? 0 : 1)) % 2];
                if (!cp.m_blFailed && !ClickBlock (cp, nBlock))
                    cp.m_blFailed = true;
            }
        }
    }
    else
    {
        for (CLICK_PROCESS& cp : aryProcs)
            cp.m_blFailed = true;
    }
    for (CLICK_PROCESS& cp : aryProcs)
        CollectClickResults (cp);
}

typedef std::map<std::string, double> FIGURES;

// Runs the in-process probe with its output in a temporary file; its
// "key value" lines, or nothing when it failed.
FIGURES RunHeapProbe (const std::wstring& strExe)
{
    FIGURES figures;
    wchar_t szTempDir[MAX_PATH] = L"";
    wchar_t szTempFile[MAX_PATH] = L"";
    ::GetTempPathW (MAX_PATH, szTempDir);
    if (::GetTempFileNameW (szTempDir, L"zbh", 0, szTempFile) == 0)
        return figures;

    SECURITY_ATTRIBUTES sa = {sizeof (sa), NULL, TRUE};
    HANDLE hOut = ::CreateFileW (szTempFile, GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_TEMPORARY, NULL);
    if (hOut == INVALID_HANDLE_VALUE)
        return figures;

    std::wstring strCmd = L"\"" + strExe + L"\"";
    std::vector<wchar_t> cmd (strCmd.begin (), strCmd.end ());
    cmd.push_back (L'\0');
    STARTUPINFOW si = {};
    si.cb = sizeof (si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = ::GetStdHandle (STD_INPUT_HANDLE);
    si.hStdOutput = hOut;
    si.hStdError = ::GetStdHandle (STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi = {};
    BOOL blStarted = ::CreateProcessW (strExe.c_str (), cmd.data (), NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi);
    ::CloseHandle (hOut);
    if (!blStarted)
    {
        fprintf (stderr, "zorvane_bench: cannot start %s\n", ToUtf8 (strExe).c_str ());
        ::DeleteFileW (szTempFile);
        return figures;
    }
    if (::WaitForSingleObject (pi.hProcess, kHeapProbeTimeoutMs) != WAIT_OBJECT_0)
    {
        fprintf (stderr, "zorvane_bench: the heap probe did not end in time; terminated\n");
        ::TerminateProcess (pi.hProcess, 0xDEAD);
        ::WaitForSingleObject (pi.hProcess, 5000);
    }
    ::CloseHandle (pi.hThread);
    ::CloseHandle (pi.hProcess);

    FILE* pFile = _wfopen (szTempFile, L"r");
    if (pFile != NULL)
    {
        char szLine[512];
        while (fgets (szLine, sizeof (szLine), pFile) != NULL)
        {
            char szKey[256] = "";
            double dblValue = 0.0;
            if (sscanf (szLine, "%255s %lf", szKey, &dblValue) == 2)
                figures[szKey] = dblValue;
            else if (strncmp (szLine, "error", 5) == 0)
                fprintf (stderr, "zorvane_bench: heap probe: %s", szLine);
        }
        fclose (pFile);
    }
    ::DeleteFileW (szTempFile);
    return figures;
}

double Figure (const FIGURES& figures, const char* szKey)
{
    FIGURES::const_iterator it = figures.find (szKey);
    return it != figures.end () ? it->second : -1.0;
}

double Ratio (double dblA, double dblB)
{
    return (dblA > 0.0 && dblB > 0.0) ? dblA / dblB : 0.0;
}

// ---- Printing -------------------------------------------------------------------

const int kLabelWidth = 58;

void PrintRule ()
{
    printf ("  %s\n", std::string (kLabelWidth + 38, '-').c_str ());
}

std::string FormatValue (double dblValue, int nDecimals)
{
    char sz[32] = "n/a";
    if (dblValue >= 0.0)
        snprintf (sz, sizeof (sz), "%.*f", nDecimals, dblValue);
    return sz;
}

// A difference, with its sign.
std::string FormatDelta (double dblValue)
{
    char sz[32];
    snprintf (sz, sizeof (sz), "%+.1f", dblValue);
    return sz;
}

// One row: label [unit], program, baseline and, when asked, program/baseline.
// A negative value is missing.
void PrintRow (const char* szLabel, const char* szUnit, double dblApp, double dblBase, int nDecimals, bool blRatio)
{
    std::string strRatio;
    if (blRatio && Ratio (dblApp, dblBase) > 0.0)
        strRatio = FormatValue (Ratio (dblApp, dblBase), 3);
    std::string strLabel = std::string ("    ") + szLabel + " [" + szUnit + "]";
    printf ("  %-*s %12s %12s %10s\n", kLabelWidth, strLabel.c_str (), FormatValue (dblApp, nDecimals).c_str (),
            FormatValue (dblBase, nDecimals).c_str (), strRatio.c_str ());
}

void PrintGoal (const char* szGoal, const std::string& strValue, bool blMet, bool blKnown)
{
    printf ("  %-52s %-24s %s\n", szGoal, strValue.c_str (), !blKnown ? "not measured" : (blMet ? "met" : "NOT met"));
}

const char* GetWineVersion ()
{
    typedef const char*(CDECL * PFN_WINE_GET_VERSION) ();
    HMODULE hNtdll = ::GetModuleHandleW (L"ntdll.dll");
    PFN_WINE_GET_VERSION pfn =
        hNtdll != NULL ? reinterpret_cast<PFN_WINE_GET_VERSION> (
                             reinterpret_cast<void*> (::GetProcAddress (hNtdll, "wine_get_version")))
                       : NULL;
    return pfn != NULL ? pfn () : "none (Windows)";
}

int GetScreenDpi ()
{
    HDC hdc = ::GetDC (NULL);
    int nDpi = hdc != NULL ? ::GetDeviceCaps (hdc, LOGPIXELSY) : 0;
    if (hdc != NULL)
        ::ReleaseDC (NULL, hdc);
    return nDpi;
}

double MedianOrMissing (const std::vector<double>& aryValues)
{
    return aryValues.empty () ? -1.0 : zorbench::Median (aryValues);
}
}

int main ()
{
    LONGLONG npBenchStart = zorbench::CStopwatchClock::Now ();
    SUBJECT app = {"program", FindAppExe (), L""};
    SUBJECT baseline = {"baseline", FindSiblingExe (L"bench_baseline.exe"), L""};
    SUBJECT baselineOle = {"baseline+OLE", baseline.m_strExe, L"--ole"};
    std::wstring strHeapExe = FindSiblingExe (L"zorvane_bench_heap.exe");

    for (const std::wstring* pstr : {&app.m_strExe, &baseline.m_strExe, &strHeapExe})
    {
        if (!FileExists (*pstr))
        {
            fprintf (stderr, "zorvane_bench: %s is missing (build first)\n", ToUtf8 (*pstr).c_str ());
            return 1;
        }
    }

    printf ("Zorvane benchmark: the program against a raw Win32 baseline with the same window\n");
    printf ("  Wine %s, screen %dx%d, %d dpi\n", GetWineVersion (), ::GetSystemMetrics (SM_CXSCREEN),
            ::GetSystemMetrics (SM_CYSCREEN), GetScreenDpi ());
    printf ("  program:  %s\n", ToUtf8 (app.m_strExe).c_str ());
    printf ("  baseline: %s\n", ToUtf8 (baseline.m_strExe).c_str ());
    fflush (stdout);

    // (a) Start-up, interleaved so that drifts of the machine hit all alike;
    // one unrecorded run each first warms the file cache and the server.
    fprintf (stderr, "zorvane_bench: start-up, %d runs each ...\n", kStartupRuns);
    const SUBJECT* aryStartupSubjects[] = {&app, &baseline, &baselineOle};
    const int nStartupSubjects = 3;
    std::vector<double> aryStartupMs[nStartupSubjects];
    int nStartupFailures = 0;
    for (int nRun = -1; nRun < kStartupRuns; nRun++)
    {
        for (int k = 0; k < nStartupSubjects; k++)
        {
            // A different one goes first in each round.
            int nSubject = (k + (nRun < 0 ? 0 : nRun)) % nStartupSubjects;
            double dblMs = MeasureStartup (*aryStartupSubjects[nSubject]);
            if (dblMs < 0.0)
                nStartupFailures++;
            else if (nRun >= 0)
                aryStartupMs[nSubject].push_back (dblMs);
        }
    }

    // (b), (c) Clicks: both processes in each session.
    fprintf (stderr, "zorvane_bench: %d sessions of %d clicks each ...\n", kClickRounds, kClicks);
    CLICK_RESULTS appClicks;
    CLICK_RESULTS baseClicks;
    for (int nRound = 0; nRound < kClickRounds; nRound++)
        RunClickSession (app, &appClicks, baseline, &baseClicks, (nRound % 2) == 0);

    // (d) In process.
    fprintf (stderr, "zorvane_bench: in-process heap probe ...\n");
    FIGURES heap = RunHeapProbe (strHeapExe);

    // ---- The table ----
    double dblStartApp = MedianOrMissing (aryStartupMs[0]);
    double dblStartBase = MedianOrMissing (aryStartupMs[1]);
    double dblClickApp = MedianOrMissing (appClicks.m_aryClickUs);
    double dblClickBase = MedianOrMissing (baseClicks.m_aryClickUs);
    double dblFirstApp = MedianOrMissing (appClicks.m_aryFirstUs);
    double dblLastApp = MedianOrMissing (appClicks.m_aryLastUs);
    double dblFirstBase = MedianOrMissing (baseClicks.m_aryFirstUs);
    double dblLastBase = MedianOrMissing (baseClicks.m_aryLastUs);
    double dblHeapBytes = Figure (heap, "heap.bytes_per_button");

    printf ("\n  %-*s %12s %12s %10s\n", kLabelWidth, "", "program", "baseline", "ratio");
    PrintRule ();
    printf ("  (a) Start-up: CreateProcess until the main window is visible, %zu / %zu runs\n",
            aryStartupMs[0].size (), aryStartupMs[1].size ());
    PrintRow ("median", "ms", dblStartApp, dblStartBase, 1, true);
    PrintRow ("fastest", "ms", aryStartupMs[0].empty () ? -1 : zorbench::MinOf (aryStartupMs[0]),
              aryStartupMs[1].empty () ? -1 : zorbench::MinOf (aryStartupMs[1]), 1, true);
    PrintRow ("slowest", "ms", aryStartupMs[0].empty () ? -1 : zorbench::MaxOf (aryStartupMs[0]),
              aryStartupMs[1].empty () ? -1 : zorbench::MaxOf (aryStartupMs[1]), 1, true);
    PrintRow ("median, baseline with OLE/COM/comctl init", "ms", dblStartApp,
              MedianOrMissing (aryStartupMs[2]), 1, true);
    PrintRule ();
    printf ("  (b) One added button: BM_CLICK sent to the designed button, %d / %d sessions x %d clicks\n",
            appClicks.m_nSessions, baseClicks.m_nSessions, kClicks);
    PrintRow ("median per click", "us", dblClickApp, dblClickBase, 1, true);
    PrintRow ("median of clicks 1-100", "us", dblFirstApp, dblFirstBase, 1, true);
    PrintRow ("median of clicks 901-1000", "us", dblLastApp, dblLastBase, 1, true);
    PrintRow ("clicks 901-1000 / clicks 1-100", "x", Ratio (dblLastApp, dblFirstApp),
              Ratio (dblLastBase, dblFirstBase), 3, false);
    PrintRule ();
    printf ("  (c) Process memory per added button: (%s after - before) / %d, median of sessions\n",
            g_szPrivateField, kClicks);
    PrintRow ("private bytes per button", "B", MedianOrMissing (appClicks.m_aryPrivatePerButton),
              MedianOrMissing (baseClicks.m_aryPrivatePerButton), 1, true);
    PrintRule ();
    printf ("  (d) In process (zorvane_bench_heap.exe), %d clicks each\n", kClicks);
    PrintRow ("framework heap per button", "B", dblHeapBytes, -1, 1, false);
    PrintRow ("framework heap blocks per button", "blocks", Figure (heap, "heap.blocks_per_button"), -1, 2, false);
    PrintRow ("framework heap of the window, before clicks", "B", Figure (heap, "heap.window_bytes"), -1, 0,
              false);
    PrintRow ("framework blocks left after the window", "blocks", Figure (heap, "heap.left_blocks"), -1, 0,
              false);
    PrintRow ("median per click", "us", Figure (heap, "inproc_app.click_us"), Figure (heap, "inproc_baseline.click_us"),
              1, true);
    PrintRow ("median of clicks 1-100", "us", Figure (heap, "inproc_app.first100_us"),
              Figure (heap, "inproc_baseline.first100_us"), 1, true);
    PrintRow ("median of clicks 901-1000", "us", Figure (heap, "inproc_app.last100_us"),
              Figure (heap, "inproc_baseline.last100_us"), 1, true);
    PrintRule ();
    printf ("  What single steps of window-layer work cost, in process: the baseline plus one\n"
            "  step at a time, 300 clicks each, by turns with a program window\n");
    const struct
    {
        const char* m_szLabel;
        const char* m_szKey;
    } arySteps[] = {
        {"baseline, no step", "step_none.click_us"},
        {"+ caption set after creation", "step_text_after_create.click_us"},
        {"+ CBT hook around CreateWindowEx", "step_cbt_hook.click_us"},
        {"+ window property, subclassed procedure", "step_subclass.click_us"},
        {"+ all three", "step_all.click_us"},
    };
    double dblStepNone = Figure (heap, "step_none.click_us");
    printf ("  %-*s %12s %12s\n", kLabelWidth, "", "median", "over none");
    for (const auto& step : arySteps)
    {
        double dbl = Figure (heap, step.m_szKey);
        std::string strLabel = std::string ("    ") + step.m_szLabel + " [us]";
        printf ("  %-*s %12s %12s\n", kLabelWidth, strLabel.c_str (), FormatValue (dbl, 1).c_str (),
                (dbl >= 0.0 && dblStepNone >= 0.0) ? FormatDelta (dbl - dblStepNone).c_str () : "");
    }
    double dblStepApp = Figure (heap, "step_app.click_us");
    printf ("  %-*s %12s %12s\n", kLabelWidth, "    the program's window [us]", FormatValue (dblStepApp, 1).c_str (),
            (dblStepApp >= 0.0 && dblStepNone >= 0.0) ? FormatDelta (dblStepApp - dblStepNone).c_str () : "");
    PrintRule ();

    // What the figures rest on.
    printf ("  failed runs: start-up %d; click sessions %d (program), %d (baseline); sessions with fewer than %d "
            "buttons: %d, %d\n",
            nStartupFailures, appClicks.m_nFailures, baseClicks.m_nFailures, kClicks, appClicks.m_nButtonsShort,
            baseClicks.m_nButtonsShort);
    printf ("  heap probe: %s; buttons made %s (program), %s (baseline); runtime-check reports %s\n",
            heap.empty () ? "FAILED" : "ok", FormatValue (Figure (heap, "inproc_app.buttons"), 0).c_str (),
            FormatValue (Figure (heap, "inproc_baseline.buttons"), 0).c_str (),
            FormatValue (Figure (heap, "heap.check_reports"), 0).c_str ());

    // ---- Goals ----
    printf ("\n  Goals (reported, not enforced)\n");
    double dblStartRatio = Ratio (dblStartApp, dblStartBase);
    PrintGoal ("start-up: program / baseline <= 1.10", FormatValue (dblStartRatio, 3), dblStartRatio <= kStartupGoal,
               dblStartRatio > 0.0);
    double dblClickRatio = Ratio (dblClickApp, dblClickBase);
    PrintGoal ("per click: program / baseline <= 1.10", FormatValue (dblClickRatio, 3), dblClickRatio <= kClickGoal,
               dblClickRatio > 0.0);
    double dblFlat = Ratio (dblLastApp, dblFirstApp);
    PrintGoal ("flat cost: program's clicks 901-1000 / 1-100 <= 1.10",
               FormatValue (dblFlat, 3) + " (baseline " + FormatValue (Ratio (dblLastBase, dblFirstBase), 3) + ")",
               dblFlat <= kFlatGoal, dblFlat > 0.0);
    PrintGoal ("framework heap per button <= 1 KiB", FormatValue (dblHeapBytes, 1) + " B",
               dblHeapBytes <= kHeapGoalBytes, dblHeapBytes >= 0.0);

    printf ("\n  benchmark time: %.1f s\n", g_clock.UsSince (npBenchStart) / 1e6);
    return 0;
}
