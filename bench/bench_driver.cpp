// zorvane_bench.exe: measures the program against the baseline (the same
// window written straight against the Windows API) on one display, and
// prints medians over repeated runs:
//   (a) start-up: CreateProcess until the visible main window is there;
//   (b) one added button: a click on the designed button, sent from here and
//       handled end to end by the other process's message loop;
//   (c) private bytes of the process per added button;
//   (d) framework heap per added button, from zorvane_bench_heap.exe.
// The table goes to stdout; progress (phase, session, clicks done, time
// taken) to stderr. The exit code is 0 whatever the figures are (1 only when
// a program to measure is missing).
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <psapi.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "app_driver.h"
#include "baseline_window.h"
#include "bench_keys.h"
#include "bench_stats.h"
#include "window_query.h"

namespace
{
namespace key = zorbench::key;

const wchar_t kMainCaption[] = L"我的主窗口";
const int kStartupRuns = 15;
const int kClickSessions = 3;
const int kClicks = 1000;
const int kEdgeClicks = 100;
const int kBlockClicks = 50;
// Growth with the number of buttons: one session with each baseline, as
// three processes of 10,000 windows would come near the window server's
// limit of about 32,700.
const int kGrowthClicks = 10000;
const int kGrowthBlockClicks = 100;
const int kGrowthSpan = 1000;
const DWORD kWindowTimeoutMs = 30000;
const DWORD kExitTimeoutMs = 15000;
const UINT kClickTimeoutMs = 10000;
const DWORD kHeapProbeTimeoutMs = 300000;
// A progress line is due this long after the last one. It is checked between
// steps of a few seconds at most (a start-up, a block of clicks, a closed
// process), so that lines come at least every 30 s.
const double kProgressEveryUs = 20e6;

zorbench::CStopwatchClock g_clock;
const LONGLONG g_npBenchStart = zorbench::CStopwatchClock::Now ();
LONGLONG g_npLastProgress = g_npBenchStart;

bool ProgressDue ()
{
    return g_clock.UsSince (g_npLastProgress) >= kProgressEveryUs;
}

// One progress line on stderr, after the time the benchmark has taken.
__attribute__ ((format (__MINGW_PRINTF_FORMAT, 1, 2))) void Progress (const char* szFormat, ...)
{
    g_npLastProgress = zorbench::CStopwatchClock::Now ();
    fprintf (stderr, "zorvane_bench: %4.0f s: ", g_clock.UsSince (g_npBenchStart) / 1e6);
    va_list args;
    va_start (args, szFormat);
    vfprintf (stderr, szFormat, args);
    va_end (args);
    fprintf (stderr, "\n");
}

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
HWND WaitForMainWindow (const appdriver::CAppProcess& proc)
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
bool CloseAndWait (appdriver::CAppProcess& proc, HWND hMainWnd)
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
    appdriver::CAppProcess proc;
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

// Subjects of the click sessions, by index.
enum
{
    SUBJECT_APP,
    SUBJECT_SAME_CALLS,
    SUBJECT_IDIOMATIC,
    SUBJECT_SAME_CALLS_OLE,
    SUBJECT_COUNT
};

// What all click sessions of one subject gave.
struct CLICK_RESULTS
{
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

// One process of a click session.
struct CLICK_PROCESS
{
    int m_nSubject = 0;
    const SUBJECT* m_pSubject = NULL;
    appdriver::CAppProcess m_proc;
    HWND m_hWnd = NULL;
    HWND m_hButton = NULL;
    SIZE_T m_nPrivateBefore = 0;
    int m_nClicksDone = 0;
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

// nCount clicks on the designed button, each timed alone, into paryUs; false
// when one was not handled in time.
bool ClickBlock (CLICK_PROCESS& cp, int nCount, std::vector<double>* paryUs)
{
    for (int i = 0; i < nCount; i++)
    {
        DWORD_PTR dwResult = 0;
        LONGLONG npStart = zorbench::CStopwatchClock::Now ();
        // Synchronous across processes; bounded so that a box that the other
        // side might open cannot stop the run.
        if (!::SendMessageTimeoutW (cp.m_hButton, BM_CLICK, 0, 0, SMTO_NORMAL, kClickTimeoutMs, &dwResult))
        {
            fprintf (stderr, "zorvane_bench: %s: click %d was not handled in time\n", cp.m_pSubject->m_szName,
                     cp.m_nClicksDone + 1);
            return false;
        }
        paryUs->push_back (g_clock.UsSince (npStart));
        cp.m_nClicksDone++;
    }
    return true;
}

void CollectClickResults (CLICK_PROCESS& cp, int nClicks, CLICK_RESULTS* pResults)
{
    if (cp.m_blFailed)
    {
        pResults->m_nFailures++;
        CloseAndWait (cp.m_proc, cp.m_hWnd);
        return;
    }
    RoundTrip (cp);
    SIZE_T nPrivateAfter = GetPrivateBytes (cp.m_proc.GetProcessHandle (), &g_szPrivateField);
    size_t npButtons = winquery::GetChildWindowsWithId (cp.m_hWnd, zorbench::kAddedButtonId).size ();
    int nButtons = static_cast<int> (npButtons);
    CloseAndWait (cp.m_proc, cp.m_hWnd);
    if (nButtons != nClicks)
    {
        fprintf (stderr, "zorvane_bench: %s: %d buttons after %d clicks\n", cp.m_pSubject->m_szName, nButtons,
                 nClicks);
        pResults->m_nButtonsShort++;
    }
    pResults->m_nSessions++;
    pResults->m_aryPrivatePerButton.push_back (
        (static_cast<double> (nPrivateAfter) - static_cast<double> (cp.m_nPrivateBefore)) / nClicks);
}

// "szPhase: <subject> <clicks done>, ... of nClicks clicks".
void SessionProgress (const char* szPhase, const std::vector<CLICK_PROCESS>& aryProcs, int nClicks)
{
    std::string strDone;
    for (const CLICK_PROCESS& cp : aryProcs)
    {
        char sz[128];
        snprintf (sz, sizeof (sz), "%s%s %d%s", strDone.empty () ? "" : ", ", cp.m_pSubject->m_szName,
                  cp.m_nClicksDone, cp.m_blFailed ? " (failed)" : "");
        strDone += sz;
    }
    Progress ("%s: %s of %d clicks", szPhase, strDone.c_str (), nClicks);
}

// One session: a process of each subject at once, nClicks clicks each, in
// blocks of nBlockClicks by turns, a different one first in each round, so
// that a busy machine weighs on all alike. Not click by click: a click
// focuses its button, so each change of process would also move the
// activation, which costs more than the click. Appends one CLICK_BLOCK per
// block to paryBlocks (its median click, or with blTotal its total time).
// Says how far it is at its end, and whenever a progress line is due.
void RunClickSession (const char* szPhase, const std::vector<int>& arySubjects, const SUBJECT* const* paSubjects,
                      int nSession, int nClicks, int nBlockClicks, bool blTotal, CLICK_RESULTS* paResults,
                      std::vector<zorbench::CLICK_BLOCK>* paryBlocks)
{
    size_t n = arySubjects.size ();
    std::vector<CLICK_PROCESS> aryProcs (n);
    bool blAllStarted = true;
    for (size_t k = 0; k < n; k++)
    {
        CLICK_PROCESS& cp = aryProcs[k];
        cp.m_nSubject = arySubjects[k];
        cp.m_pSubject = paSubjects[cp.m_nSubject];
        if (!StartClickProcess (cp))
        {
            cp.m_blFailed = true;
            blAllStarted = false;
        }
    }
    if (blAllStarted)
    {
        // Spread over the screen's width; where four overlap, only their
        // right edges, away from the buttons, are covered.
        for (size_t k = 0; k < n; k++)
        {
            RECT rc = {};
            ::GetWindowRect (aryProcs[k].m_hWnd, &rc);
            int nSpace = (std::max) (0, static_cast<int> (::GetSystemMetrics (SM_CXSCREEN) - (rc.right - rc.left)));
            int x = n > 1 ? static_cast<int> (nSpace * k / (n - 1)) : 0;
            ::SetWindowPos (aryProcs[k].m_hWnd, NULL, x, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        for (CLICK_PROCESS& cp : aryProcs)
        {
            RoundTrip (cp);
            cp.m_nPrivateBefore = GetPrivateBytes (cp.m_proc.GetProcessHandle (), &g_szPrivateField);
        }
        std::vector<double> aryUs;
        aryUs.reserve (nBlockClicks);
        for (int nRound = 0; nRound * nBlockClicks < nClicks; nRound++)
        {
            int nBlock = (std::min) (nBlockClicks, nClicks - nRound * nBlockClicks);
            for (size_t k = 0; k < n; k++)
            {
                if (ProgressDue ())
                    SessionProgress (szPhase, aryProcs, nClicks);
                CLICK_PROCESS& cp = aryProcs[(k + nRound + nSession) % n];
                if (cp.m_blFailed)
                    continue;
                aryUs.clear ();
                int nFirstClick = cp.m_nClicksDone;
                if (!ClickBlock (cp, nBlock, &aryUs))
                {
                    cp.m_blFailed = true;
                    continue;
                }
                double dblUs = 0.0;
                if (blTotal)
                {
                    for (double dbl : aryUs)
                        dblUs += dbl;
                }
                else
                    dblUs = zorbench::Median (aryUs);
                paryBlocks->push_back ({cp.m_nSubject, nSession, nFirstClick, dblUs});
            }
        }
    }
    else
    {
        for (CLICK_PROCESS& cp : aryProcs)
            cp.m_blFailed = true;
    }
    SessionProgress (szPhase, aryProcs, nClicks);
    for (size_t k = 0; k < n; k++)
    {
        if (ProgressDue ())
            Progress ("%s: closing the processes, %zu of %zu closed", szPhase, k, n);
        CollectClickResults (aryProcs[k], nClicks, &paResults[aryProcs[k].m_nSubject]);
    }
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
    LONGLONG npStart = zorbench::CStopwatchClock::Now ();
    DWORD dwWait = WAIT_TIMEOUT;
    while (g_clock.UsSince (npStart) < kHeapProbeTimeoutMs * 1000.0 &&
           (dwWait = ::WaitForSingleObject (pi.hProcess, 1000)) == WAIT_TIMEOUT)
    {
        if (ProgressDue ())
            Progress ("in-process probe: still running after %.0f s (at most %lu s)",
                      g_clock.UsSince (npStart) / 1e6, kHeapProbeTimeoutMs / 1000);
    }
    if (dwWait != WAIT_OBJECT_0)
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

double Figure (const FIGURES& figures, const char* szSubject, const char* szFigure)
{
    FIGURES::const_iterator it = figures.find (zorbench::FigureKey (szSubject, szFigure));
    return it != figures.end () ? it->second : -1.0;
}

double Ratio (double dblA, double dblB)
{
    return (dblA > 0.0 && dblB > 0.0) ? dblA / dblB : 0.0;
}

// ---- Printing -------------------------------------------------------------------

const int kLabelWidth = 52;

void PrintRule ()
{
    printf ("  %s\n", std::string (kLabelWidth + 56, '-').c_str ());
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

std::string RowLabel (const char* szLabel, const char* szUnit)
{
    return std::string ("    ") + szLabel + " [" + szUnit + "]";
}

// One row: label [unit], the program, both baselines and the program's
// ratios to them. A negative value is missing; a ratio of 0 is not shown.
void PrintRow (const char* szLabel, const char* szUnit, double dblApp, double dblSame, double dblIdiomatic,
               int nDecimals, double dblRatioSame, double dblRatioIdiomatic)
{
    std::string strLabel = RowLabel (szLabel, szUnit);
    printf ("  %-*s %10s %10s %10s %11s %11s\n", kLabelWidth, strLabel.c_str (), FormatValue (dblApp, nDecimals).c_str (),
            FormatValue (dblSame, nDecimals).c_str (), FormatValue (dblIdiomatic, nDecimals).c_str (),
            dblRatioSame > 0.0 ? FormatValue (dblRatioSame, 3).c_str () : "",
            dblRatioIdiomatic > 0.0 ? FormatValue (dblRatioIdiomatic, 3).c_str () : "");
}

// A row whose baseline figure stands for both baselines (they start alike):
// the figure and the ratio each once, across both of their columns.
void PrintBothBaselinesRow (const char* szLabel, const char* szUnit, double dblApp, double dblBaseline,
                            int nDecimals, double dblRatio)
{
    std::string strLabel = RowLabel (szLabel, szUnit);
    std::string strBaseline = FormatValue (dblBaseline, nDecimals) + " (both)";
    std::string strRatio = dblRatio > 0.0 ? FormatValue (dblRatio, 3) + " (both)" : "";
    printf ("  %-*s %10s %21s %23s\n", kLabelWidth, strLabel.c_str (), FormatValue (dblApp, nDecimals).c_str (),
            strBaseline.c_str (), strRatio.c_str ());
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

// The median of the paired block ratios of nA to nB over [nFrom, nTo), and
// how many there were.
struct PAIRED
{
    double m_dblRatio = -1.0;
    size_t m_npBlocks = 0;
};

PAIRED Paired (const std::vector<zorbench::CLICK_BLOCK>& aryBlocks, int nA, int nB, int nFrom, int nTo)
{
    std::vector<double> aryRatios = zorbench::PairedBlockRatios (aryBlocks, nA, nB, nFrom, nTo);
    PAIRED paired;
    paired.m_npBlocks = aryRatios.size ();
    paired.m_dblRatio = MedianOrMissing (aryRatios);
    return paired;
}

// How the ratio of nA to nB changes from [0, nSpan) to [nLast, nLast + nSpan):
// the paired ratio of the late blocks over that of the early ones.
double RelativeGrowth (const std::vector<zorbench::CLICK_BLOCK>& aryBlocks, int nA, int nB, int nSpan, int nLast)
{
    return Ratio (Paired (aryBlocks, nA, nB, nLast, nLast + nSpan).m_dblRatio,
                  Paired (aryBlocks, nA, nB, 0, nSpan).m_dblRatio);
}

// A subject's median block figure over [nFrom, nTo), times nScale.
double BlockMedian (const std::vector<zorbench::CLICK_BLOCK>& aryBlocks, int nSubject, int nFrom, int nTo,
                    double dblScale = 1.0)
{
    double dbl = MedianOrMissing (zorbench::BlockFigures (aryBlocks, nSubject, nFrom, nTo));
    return dbl >= 0.0 ? dbl * dblScale : -1.0;
}

std::string BlocksNote (const PAIRED& paired)
{
    char sz[64];
    snprintf (sz, sizeof (sz), "%zu blocks", paired.m_npBlocks);
    return sz;
}
}

int main ()
{
    // Lines end in LF, as those of the shell around it: the C runtime's text
    // mode would write CRLF, which Wine passes on as it is.
    _setmode (_fileno (stdout), _O_BINARY);
    _setmode (_fileno (stderr), _O_BINARY);
    std::wstring strBaselineExe = appdriver::FindBuiltExe (L"bench_baseline.exe");
    SUBJECT app = {"program", appdriver::FindBuiltExe (L"zorvane_app.exe"), L""};
    SUBJECT sameCalls = {"same-calls baseline", strBaselineExe, L"--same-calls"};
    SUBJECT idiomatic = {"idiomatic baseline", strBaselineExe, L""};
    SUBJECT sameCallsOle = {"same-calls baseline+OLE", strBaselineExe, L"--same-calls --ole"};
    SUBJECT idiomaticOle = {"idiomatic baseline+OLE", strBaselineExe, L"--ole"};
    const SUBJECT* const aSubjects[SUBJECT_COUNT] = {&app, &sameCalls, &idiomatic, &sameCallsOle};
    std::wstring strHeapExe = appdriver::FindBuiltExe (L"zorvane_bench_heap.exe");

    for (const std::wstring* pstr : {&app.m_strExe, &strBaselineExe, &strHeapExe})
    {
        if (!FileExists (*pstr))
        {
            fprintf (stderr, "zorvane_bench: %s is missing (build first)\n", ToUtf8 (*pstr).c_str ());
            return 1;
        }
    }

    printf ("Zorvane benchmark: the program against two raw Win32 baselines with the same window\n");
    printf ("  Wine %s, screen %dx%d, %d dpi\n", GetWineVersion (), ::GetSystemMetrics (SM_CXSCREEN),
            ::GetSystemMetrics (SM_CYSCREEN), GetScreenDpi ());
    printf ("  program:    %s\n", ToUtf8 (app.m_strExe).c_str ());
    printf ("  baselines:  %s\n", ToUtf8 (strBaselineExe).c_str ());
    printf ("    same calls: each added button created without its caption, then SetWindowTextW and\n"
            "                InvalidateRect, a subclassed window procedure, a font per button (the\n"
            "                program's calls without the framework)\n");
    printf ("    idiomatic:  the caption given to CreateWindowExW, nothing else (what one writes by hand)\n");
    printf ("  ratios: the median of per-block ratios, each block of the program over the mean of the\n"
            "  baseline's blocks just before and after it in the same session\n");
    fflush (stdout);

    // (a) Start-up, by turns so that drifts of the machine hit all alike; one
    // unrecorded run each first warms the file cache and the server. The
    // baselines start alike: their steps differ only for added buttons.
    Progress ("start-up: %d runs each of the program and two baselines ...", kStartupRuns);
    const SUBJECT* aryStartupSubjects[] = {&app, &idiomatic, &idiomaticOle};
    const int nStartupSubjects = 3;
    std::vector<zorbench::CLICK_BLOCK> aryStartupRuns;
    int nStartupFailures = 0;
    for (int nRun = -1; nRun < kStartupRuns; nRun++)
    {
        for (int k = 0; k < nStartupSubjects; k++)
        {
            if (ProgressDue ())
                Progress ("start-up: %zu runs measured", aryStartupRuns.size ());
            // A different one goes first in each round.
            int nSubject = (k + (nRun < 0 ? 0 : nRun)) % nStartupSubjects;
            double dblMs = MeasureStartup (*aryStartupSubjects[nSubject]);
            if (dblMs < 0.0)
                nStartupFailures++;
            else if (nRun >= 0)
                aryStartupRuns.push_back ({nSubject, 0, 0, dblMs});
        }
    }
    Progress ("start-up: %zu runs measured, %d failed", aryStartupRuns.size (), nStartupFailures);

    // (b) Clicks: a process of each subject in each session.
    Progress ("clicks: %d sessions of %d clicks each ...", kClickSessions, kClicks);
    CLICK_RESULTS aClickResults[SUBJECT_COUNT];
    std::vector<zorbench::CLICK_BLOCK> aryClickBlocks;
    const std::vector<int> aryAll = {SUBJECT_APP, SUBJECT_SAME_CALLS, SUBJECT_IDIOMATIC, SUBJECT_SAME_CALLS_OLE};
    for (int nSession = 0; nSession < kClickSessions; nSession++)
    {
        char szPhase[64];
        snprintf (szPhase, sizeof (szPhase), "clicks, session %d of %d", nSession + 1, kClickSessions);
        RunClickSession (szPhase, aryAll, aSubjects, nSession, kClicks, kBlockClicks, false, aClickResults,
                         &aryClickBlocks);
    }

    // (c) Growth and memory: up to kGrowthClicks buttons, the program against
    // one baseline per session.
    Progress ("growth: 2 sessions of %d clicks each ...", kGrowthClicks);
    CLICK_RESULTS aGrowthResults[SUBJECT_COUNT];
    std::vector<zorbench::CLICK_BLOCK> aryGrowthBlocks;
    RunClickSession ("growth, session 1 of 2", {SUBJECT_APP, SUBJECT_SAME_CALLS}, aSubjects, 0, kGrowthClicks,
                     kGrowthBlockClicks, true, aGrowthResults, &aryGrowthBlocks);
    RunClickSession ("growth, session 2 of 2", {SUBJECT_APP, SUBJECT_IDIOMATIC}, aSubjects, 1, kGrowthClicks,
                     kGrowthBlockClicks, true, aGrowthResults, &aryGrowthBlocks);

    // (d) In process.
    Progress ("in-process probe: %d clicks each of the program and the baselines, then single steps ...", kClicks);
    FIGURES heap = RunHeapProbe (strHeapExe);
    Progress ("in-process probe: %s", heap.empty () ? "FAILED" : "done");

    // ---- The table ----
    printf ("\n  %-*s %10s %10s %10s %11s %11s\n", kLabelWidth, "", "program", "same calls", "idiomatic",
            "/same calls", "/idiomatic");
    PrintRule ();

    std::vector<double> aryStartRatios;
    std::vector<double> aryStartMs[nStartupSubjects];
    for (const zorbench::CLICK_BLOCK& run : aryStartupRuns)
        aryStartMs[run.m_nSubject].push_back (run.m_dblUs);
    // Runs of one round are next to each other: the paired ratio is the
    // program's run over the mean of the baseline's runs around it.
    PAIRED startPaired = Paired (aryStartupRuns, 0, 1, 0, 1);
    PAIRED startOlePaired = Paired (aryStartupRuns, 0, 2, 0, 1);
    printf ("  (a) Start-up: CreateProcess until the main window is visible, %zu / %zu runs, %s;\n"
            "      the baselines start alike, so one baseline run stands for both; last row: the baseline\n"
            "      making the program's OLE, COM and common-controls calls first\n",
            aryStartMs[0].size (), aryStartMs[1].size (), BlocksNote (startPaired).c_str ());
    double dblStartApp = MedianOrMissing (aryStartMs[0]);
    PrintBothBaselinesRow ("median", "ms", dblStartApp, MedianOrMissing (aryStartMs[1]), 1, startPaired.m_dblRatio);
    PrintBothBaselinesRow ("fastest", "ms", aryStartMs[0].empty () ? -1 : zorbench::MinOf (aryStartMs[0]),
                           aryStartMs[1].empty () ? -1 : zorbench::MinOf (aryStartMs[1]), 1, 0);
    PrintBothBaselinesRow ("median, baseline with OLE/COM/comctl calls", "ms", dblStartApp,
                           MedianOrMissing (aryStartMs[2]), 1, startOlePaired.m_dblRatio);
    PrintRule ();

    PAIRED clickSame = Paired (aryClickBlocks, SUBJECT_APP, SUBJECT_SAME_CALLS, 0, kClicks);
    PAIRED clickIdiomatic = Paired (aryClickBlocks, SUBJECT_APP, SUBJECT_IDIOMATIC, 0, kClicks);
    PAIRED clickOle = Paired (aryClickBlocks, SUBJECT_APP, SUBJECT_SAME_CALLS_OLE, 0, kClicks);
    PAIRED sameIdiomatic = Paired (aryClickBlocks, SUBJECT_SAME_CALLS, SUBJECT_IDIOMATIC, 0, kClicks);
    printf ("  (b) One added button: BM_CLICK sent to the designed button from another process,\n"
            "      %d / %d / %d sessions x %d clicks in blocks of %d; %s\n",
            aClickResults[SUBJECT_APP].m_nSessions, aClickResults[SUBJECT_SAME_CALLS].m_nSessions,
            aClickResults[SUBJECT_IDIOMATIC].m_nSessions, kClicks, kBlockClicks, BlocksNote (clickSame).c_str ());
    PrintRow ("median per click", "us", BlockMedian (aryClickBlocks, SUBJECT_APP, 0, kClicks),
              BlockMedian (aryClickBlocks, SUBJECT_SAME_CALLS, 0, kClicks),
              BlockMedian (aryClickBlocks, SUBJECT_IDIOMATIC, 0, kClicks), 1, clickSame.m_dblRatio,
              clickIdiomatic.m_dblRatio);
    double aEdgeGrowth[SUBJECT_COUNT];
    for (int nSubject = 0; nSubject < SUBJECT_COUNT; nSubject++)
        aEdgeGrowth[nSubject] = Ratio (BlockMedian (aryClickBlocks, nSubject, kClicks - kEdgeClicks, kClicks),
                                       BlockMedian (aryClickBlocks, nSubject, 0, kEdgeClicks));
    double dblEdgeSame = RelativeGrowth (aryClickBlocks, SUBJECT_APP, SUBJECT_SAME_CALLS, kEdgeClicks,
                                         kClicks - kEdgeClicks);
    double dblEdgeIdiomatic = RelativeGrowth (aryClickBlocks, SUBJECT_APP, SUBJECT_IDIOMATIC, kEdgeClicks,
                                              kClicks - kEdgeClicks);
    PrintRow ("clicks 901-1000 / clicks 1-100", "x", aEdgeGrowth[SUBJECT_APP], aEdgeGrowth[SUBJECT_SAME_CALLS],
              aEdgeGrowth[SUBJECT_IDIOMATIC], 3, dblEdgeSame, dblEdgeIdiomatic);
    printf ("    same calls with the program's OLE/COM/comctl start-up: %s us per click; program / it %s;\n"
            "    same calls / idiomatic %s (%s)\n",
            FormatValue (BlockMedian (aryClickBlocks, SUBJECT_SAME_CALLS_OLE, 0, kClicks), 1).c_str (),
            FormatValue (clickOle.m_dblRatio, 3).c_str (), FormatValue (sameIdiomatic.m_dblRatio, 3).c_str (),
            BlocksNote (sameIdiomatic).c_str ());
    PrintRule ();

    const int nLast = kGrowthClicks - kGrowthSpan;
    const double dblPer1000 = 1000.0 / kGrowthBlockClicks / 1000.0;
    PAIRED growthFirst = Paired (aryGrowthBlocks, SUBJECT_APP, SUBJECT_SAME_CALLS, 0, kGrowthSpan);
    printf ("  (c) Growth: %d clicks each, blocks of %d, the program with one baseline per session;\n"
            "      %s per span; time per 1,000 clicks\n",
            kGrowthClicks, kGrowthBlockClicks, BlocksNote (growthFirst).c_str ());
    double aFirst[SUBJECT_COUNT];
    double aLast[SUBJECT_COUNT];
    for (int nSubject = 0; nSubject < SUBJECT_COUNT; nSubject++)
    {
        aFirst[nSubject] = BlockMedian (aryGrowthBlocks, nSubject, 0, kGrowthSpan, dblPer1000);
        aLast[nSubject] = BlockMedian (aryGrowthBlocks, nSubject, nLast, kGrowthClicks, dblPer1000);
    }
    PrintRow ("clicks 1-1,000 (0 to 1k buttons)", "ms", aFirst[SUBJECT_APP], aFirst[SUBJECT_SAME_CALLS],
              aFirst[SUBJECT_IDIOMATIC], 1,
              growthFirst.m_dblRatio,
              Paired (aryGrowthBlocks, SUBJECT_APP, SUBJECT_IDIOMATIC, 0, kGrowthSpan).m_dblRatio);
    PrintRow ("clicks 9,001-10,000 (9k to 10k buttons)", "ms", aLast[SUBJECT_APP], aLast[SUBJECT_SAME_CALLS],
              aLast[SUBJECT_IDIOMATIC], 1,
              Paired (aryGrowthBlocks, SUBJECT_APP, SUBJECT_SAME_CALLS, nLast, kGrowthClicks).m_dblRatio,
              Paired (aryGrowthBlocks, SUBJECT_APP, SUBJECT_IDIOMATIC, nLast, kGrowthClicks).m_dblRatio);
    double dblGrowthSame = RelativeGrowth (aryGrowthBlocks, SUBJECT_APP, SUBJECT_SAME_CALLS, kGrowthSpan, nLast);
    double dblGrowthIdiomatic = RelativeGrowth (aryGrowthBlocks, SUBJECT_APP, SUBJECT_IDIOMATIC, kGrowthSpan, nLast);
    PrintRow ("growth, 9k-10k over 0-1k", "x", Ratio (aLast[SUBJECT_APP], aFirst[SUBJECT_APP]),
              Ratio (aLast[SUBJECT_SAME_CALLS], aFirst[SUBJECT_SAME_CALLS]),
              Ratio (aLast[SUBJECT_IDIOMATIC], aFirst[SUBJECT_IDIOMATIC]), 3, dblGrowthSame, dblGrowthIdiomatic);
    PrintRule ();

    printf ("  (d) Process memory per added button: (%s after - before) / %d, median of sessions\n",
            g_szPrivateField, kGrowthClicks);
    double dblMemApp = MedianOrMissing (aGrowthResults[SUBJECT_APP].m_aryPrivatePerButton);
    double dblMemSame = MedianOrMissing (aGrowthResults[SUBJECT_SAME_CALLS].m_aryPrivatePerButton);
    double dblMemIdiomatic = MedianOrMissing (aGrowthResults[SUBJECT_IDIOMATIC].m_aryPrivatePerButton);
    PrintRow ("private bytes per button", "B", dblMemApp, dblMemSame, dblMemIdiomatic, 1, Ratio (dblMemApp, dblMemSame),
              Ratio (dblMemApp, dblMemIdiomatic));
    PrintRule ();

    double dblHeapBytes = Figure (heap, key::kHeap, key::kBytesPerButton);
    double dblInprocSame = Figure (heap, key::kInproc, key::kRatioSame);
    printf ("  (e) In process (zorvane_bench_heap.exe), %d clicks each in blocks of %d; %.0f blocks\n", kClicks,
            kBlockClicks, Figure (heap, key::kInproc, key::kBlocks));
    PrintRow ("median per click", "us", Figure (heap, key::kInprocApp, key::kClickUs),
              Figure (heap, key::kInprocSame, key::kClickUs), Figure (heap, key::kInprocIdiomatic, key::kClickUs), 1,
              dblInprocSame, Figure (heap, key::kInproc, key::kRatioIdiomatic));
    PrintRow ("clicks 901-1000 / clicks 1-100", "x", Figure (heap, key::kInprocApp, key::kEdgeGrowth),
              Figure (heap, key::kInprocSame, key::kEdgeGrowth), Figure (heap, key::kInprocIdiomatic, key::kEdgeGrowth),
              3, Figure (heap, key::kInproc, key::kEdgeGrowthSame),
              Figure (heap, key::kInproc, key::kEdgeGrowthIdiomatic));
    PrintRow ("framework heap per button", "B", dblHeapBytes, -1, -1, 1, 0, 0);
    PrintRow ("framework heap blocks per button", "blocks", Figure (heap, key::kHeap, key::kBlocksPerButton), -1, -1,
              2, 0, 0);
    PrintRow ("framework heap of the window, before clicks", "B", Figure (heap, key::kHeap, key::kWindowBytes), -1,
              -1, 0, 0, 0);
    PrintRow ("framework blocks left after the window", "blocks", Figure (heap, key::kHeap, key::kLeftBlocks), -1,
              -1, 0, 0, 0);
    PrintRule ();
    printf ("  What single steps of window-layer work cost, in process: the idiomatic baseline plus\n"
            "  one step at a time, 300 clicks each, by turns with a program window\n");
    const struct
    {
        const char* m_szLabel;
        const char* m_szSubject;
    } arySteps[] = {
        {"idiomatic baseline, no step", key::kStepNone},
        {"+ caption set after creation", key::kStepTextAfterCreate},
        {"+ CBT hook around CreateWindowEx", key::kStepCbtHook},
        {"+ subclassed window procedure", key::kStepSubclass},
        {"+ all three", key::kStepAll},
    };
    double dblStepNone = Figure (heap, key::kStepNone, key::kClickUs);
    printf ("  %-*s %10s %10s\n", kLabelWidth, "", "median", "over none");
    for (const auto& step : arySteps)
    {
        double dbl = Figure (heap, step.m_szSubject, key::kClickUs);
        std::string strLabel = RowLabel (step.m_szLabel, "us");
        printf ("  %-*s %10s %10s\n", kLabelWidth, strLabel.c_str (), FormatValue (dbl, 1).c_str (),
                (dbl >= 0.0 && dblStepNone >= 0.0) ? FormatDelta (dbl - dblStepNone).c_str () : "");
    }
    double dblStepApp = Figure (heap, key::kStepApp, key::kClickUs);
    printf ("  %-*s %10s %10s\n", kLabelWidth, "    the program's window [us]", FormatValue (dblStepApp, 1).c_str (),
            (dblStepApp >= 0.0 && dblStepNone >= 0.0) ? FormatDelta (dblStepApp - dblStepNone).c_str () : "");
    PrintRule ();

    // What the figures rest on.
    int nClickFailures = 0;
    int nShort = 0;
    for (int nSubject = 0; nSubject < SUBJECT_COUNT; nSubject++)
    {
        nClickFailures += aClickResults[nSubject].m_nFailures + aGrowthResults[nSubject].m_nFailures;
        nShort += aClickResults[nSubject].m_nButtonsShort + aGrowthResults[nSubject].m_nButtonsShort;
    }
    printf ("  failed runs: start-up %d; click processes %d; processes with fewer buttons than clicks: %d\n",
            nStartupFailures, nClickFailures, nShort);
    printf ("  in-process probe: %s; buttons made %s (program), %s (same calls), %s (idiomatic); runtime-check "
            "reports %s\n",
            heap.empty () ? "FAILED" : "ok", FormatValue (Figure (heap, key::kInprocApp, key::kButtons), 0).c_str (),
            FormatValue (Figure (heap, key::kInprocSame, key::kButtons), 0).c_str (),
            FormatValue (Figure (heap, key::kInprocIdiomatic, key::kButtons), 0).c_str (),
            FormatValue (Figure (heap, key::kHeap, key::kCheckReports), 0).c_str ());

    printf ("\n  benchmark time: %.1f s\n", g_clock.UsSince (g_npBenchStart) / 1e6);
    return 0;
}
