// zorvane_bench_heap.exe: the program's main window class run in this
// process. Clicks its designed button 1,000 times and prints, as "key value"
// lines, the framework heap that each added button takes (the memory
// manager's own counts) and the cost of one click, next to both baseline
// windows (same calls, idiomatic) clicked the same way in the same process,
// with the median of per-block ratios; then next to baseline windows that
// each add one step of the framework's per-button work.
// The windows are clicked by turns, so that a busy machine slows all alike.
#include <fcntl.h>
#include <io.h>
#include <stdarg.h>
#include <stdio.h>

#include <memory>

#include "baseline_window.h"
#include "bench_keys.h"
#include "bench_stats.h"
#include "window_query.h"
#include "zcls_rg_my_main_window.h"
#include "zor_test_support.h"
#include "zorvane/zor_testing.h"

namespace
{
namespace key = zorbench::key;

const int kClicks = 1000;
const int kEdgeClicks = 100;
const int kStepClicks = 300;
const int kWarmUpClicks = 50;
const int kBlockClicks = 50;

int g_nCheckReports = 0;

// A failed runtime check would otherwise open a box and stop the run.
void CountCheckReport (const wchar_t* szReport)
{
    g_nCheckReports++;
    char szUtf8[1024] = "";
    ::WideCharToMultiByte (CP_UTF8, 0, szReport, -1, szUtf8, sizeof (szUtf8), NULL, NULL);
    fprintf (stderr, "runtime check: %s\n", szUtf8);
}

// One "subject.figure value" line, the value as szValueFormat gives it.
__attribute__ ((format (__MINGW_PRINTF_FORMAT, 3, 4))) void PrintFigure (const char* szSubject, const char* szFigure,
                                                                       const char* szValueFormat, ...)
{
    printf ("%s.%s ", szSubject, szFigure);
    va_list args;
    va_start (args, szValueFormat);
    vprintf (szValueFormat, args);
    va_end (args);
    printf ("\n");
}

// Windows side by side, so that none hides another's drawing.
void PlaceWindow (HWND hWnd, int nSlot)
{
    RECT rc = {};
    ::GetWindowRect (hWnd, &rc);
    int nWidth = rc.right - rc.left;
    int nHeight = rc.bottom - rc.top;
    int nColumns = (std::max) (1, ::GetSystemMetrics (SM_CXSCREEN) / (nWidth + 8));
    ::SetWindowPos (hWnd, NULL, (nSlot % nColumns) * (nWidth + 8), (nSlot / nColumns) * (nHeight + 8), 0, 0,
                    SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

struct CLICK_TARGET
{
    const char* m_szKey;
    HWND m_hWnd;
    HWND m_hButton;
    std::vector<double> m_aryUs;
};

// Every target gets nClicks clicks, in blocks of kBlockClicks by turns,
// starting with a different one each round. Not click by click: a click
// focuses its button, so a change of target also activates another window,
// which would cost more than the click itself. With paryBlocks, each
// block's median goes there, the target's index as its subject.
void ClickInTurn (std::vector<CLICK_TARGET>& aryTargets, int nClicks, const zorbench::CStopwatchClock& clock,
                  std::vector<zorbench::CLICK_BLOCK>* paryBlocks = NULL)
{
    for (CLICK_TARGET& target : aryTargets)
        target.m_aryUs.reserve (nClicks);
    size_t n = aryTargets.size ();
    for (int nRound = 0; nRound * kBlockClicks < nClicks; nRound++)
    {
        int nBlock = (std::min) (kBlockClicks, nClicks - nRound * kBlockClicks);
        for (size_t k = 0; k < n; k++)
        {
            size_t npTarget = (k + nRound) % n;
            CLICK_TARGET& target = aryTargets[npTarget];
            int nFirstClick = static_cast<int> (target.m_aryUs.size ());
            for (int i = 0; i < nBlock; i++)
            {
                LONGLONG npStart = zorbench::CStopwatchClock::Now ();
                ::SendMessageW (target.m_hButton, BM_CLICK, 0, 0);
                target.m_aryUs.push_back (clock.UsSince (npStart));
            }
            if (paryBlocks != NULL)
                paryBlocks->push_back ({static_cast<int> (npTarget), 0, nFirstClick,
                                        zorbench::Median (zorbench::Slice (target.m_aryUs, nFirstClick, nBlock))});
        }
    }
}

void PrintClickFigures (const CLICK_TARGET& target)
{
    const std::vector<double>& aryUs = target.m_aryUs;
    PrintFigure (target.m_szKey, key::kButtons, "%zu",
                 winquery::GetChildWindowsWithId (target.m_hWnd, zorbench::kAddedButtonId).size ());
    PrintFigure (target.m_szKey, key::kClickUs, "%.3f", zorbench::Median (aryUs));
    double dblFirst = zorbench::Median (zorbench::Slice (aryUs, 0, kEdgeClicks));
    double dblLast = zorbench::Median (zorbench::Slice (aryUs, aryUs.size () - kEdgeClicks, kEdgeClicks));
    PrintFigure (target.m_szKey, key::kFirst100Us, "%.3f", dblFirst);
    PrintFigure (target.m_szKey, key::kLast100Us, "%.3f", dblLast);
    if (dblFirst > 0.0)
        PrintFigure (target.m_szKey, key::kEdgeGrowth, "%.4f", dblLast / dblFirst);
}

// The program's (target 0) paired block ratios to the target nBaseline,
// over all clicks and as the change from clicks 1-100 to the last 100.
void PrintPairedFigures (const std::vector<zorbench::CLICK_BLOCK>& aryBlocks, int nBaseline, const char* szRatioKey,
                         const char* szEdgeGrowthKey)
{
    std::vector<double> aryAll = zorbench::PairedBlockRatios (aryBlocks, 0, nBaseline, 0, kClicks);
    double dblFirst = zorbench::Median (zorbench::PairedBlockRatios (aryBlocks, 0, nBaseline, 0, kEdgeClicks));
    double dblLast =
        zorbench::Median (zorbench::PairedBlockRatios (aryBlocks, 0, nBaseline, kClicks - kEdgeClicks, kClicks));
    PrintFigure (key::kInproc, key::kBlocks, "%zu", aryAll.size ());
    PrintFigure (key::kInproc, szRatioKey, "%.4f", zorbench::Median (aryAll));
    if (dblFirst > 0.0)
        PrintFigure (key::kInproc, szEdgeGrowthKey, "%.4f", dblLast / dblFirst);
}

// The program's window; NULL handles when it could not be made.
bool CreateProgramWindow (rg_zorvane_app::rg_my_main_window& objWindow, CLICK_TARGET* pTarget)
{
    if (!objWindow.CreateTopLevel (CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL))
        return false;
    pTarget->m_hWnd = objWindow.GetSafeHwnd ();
    pTarget->m_hButton = ::GetDlgItem (pTarget->m_hWnd, zorbench::kDesignedButtonId);
    return pTarget->m_hButton != NULL;
}

bool CreateBaseline (DWORD dwSteps, CLICK_TARGET* pTarget)
{
    pTarget->m_hWnd = zorbench::CreateBaselineMainWindow (::GetModuleHandleW (NULL), FALSE, dwSteps);
    pTarget->m_hButton = pTarget->m_hWnd != NULL ? ::GetDlgItem (pTarget->m_hWnd, zorbench::kDesignedButtonId) : NULL;
    return pTarget->m_hButton != NULL;
}

void DestroyTargets (std::vector<CLICK_TARGET>& aryTargets)
{
    for (CLICK_TARGET& target : aryTargets)
    {
        if (target.m_hWnd != NULL && ::IsWindow (target.m_hWnd))
            ::DestroyWindow (target.m_hWnd);
    }
    // Takes the quit message that destroying a main window posts with the
    // rest; there is no loop for it to end.
    zortest::PumpMessages ();
}
}

int main ()
{
    // Its stderr goes straight to the benchmark's: LF line ends, as there.
    _setmode (_fileno (stderr), _O_BINARY);
    ZorTestSetAssertReportHook (&CountCheckReport);
    zorbench::CStopwatchClock clock;
    CZorMemManager* pMem = g_objZorApp.GetMemManager ();

    // The first window of a process pays for loading and first-use work.
    {
        std::vector<CLICK_TARGET> aryWarmUp (1);
        aryWarmUp[0].m_szKey = "warm_up";
        if (!CreateBaseline (0, &aryWarmUp[0]))
        {
            printf ("error the baseline window was not created\n");
            return 1;
        }
        ClickInTurn (aryWarmUp, kWarmUpClicks, clock);
        DestroyTargets (aryWarmUp);
    }

    // The program's window against the baseline; the framework heap is
    // counted around the whole run, and only the program's window uses it.
    INT64 npBlocksAtStart = pMem->GetLiveBlockCount ();
    INT64 npBytesAtStart = pMem->GetLiveByteCount ();
    {
        rg_zorvane_app::rg_my_main_window objWindow;
        std::vector<CLICK_TARGET> aryTargets (3);
        aryTargets[0].m_szKey = key::kInprocApp;
        aryTargets[1].m_szKey = key::kInprocSame;
        aryTargets[2].m_szKey = key::kInprocIdiomatic;
        if (!CreateProgramWindow (objWindow, &aryTargets[0]) ||
            !CreateBaseline (zorbench::BASELINE_SAME_CALLS, &aryTargets[1]) || !CreateBaseline (0, &aryTargets[2]))
        {
            printf ("error a window was not created\n");
            return 1;
        }
        for (size_t i = 0; i < aryTargets.size (); i++)
            PlaceWindow (aryTargets[i].m_hWnd, static_cast<int> (i));
        zortest::PumpMessages ();

        INT64 npBlocksBefore = pMem->GetLiveBlockCount ();
        INT64 npBytesBefore = pMem->GetLiveByteCount ();
        std::vector<zorbench::CLICK_BLOCK> aryBlocks;
        ClickInTurn (aryTargets, kClicks, clock, &aryBlocks);
        INT64 npBlocksAfter = pMem->GetLiveBlockCount ();
        INT64 npBytesAfter = pMem->GetLiveByteCount ();

        PrintFigure (key::kHeap, key::kClicks, "%d", kClicks);
        PrintFigure (key::kHeap, key::kWindowBytes, "%lld", static_cast<long long> (npBytesBefore - npBytesAtStart));
        PrintFigure (key::kHeap, key::kWindowBlocks, "%lld", static_cast<long long> (npBlocksBefore - npBlocksAtStart));
        PrintFigure (key::kHeap, key::kBytesPerButton, "%.3f",
                     static_cast<double> (npBytesAfter - npBytesBefore) / kClicks);
        PrintFigure (key::kHeap, key::kBlocksPerButton, "%.3f",
                     static_cast<double> (npBlocksAfter - npBlocksBefore) / kClicks);
        for (const CLICK_TARGET& target : aryTargets)
            PrintClickFigures (target);
        PrintPairedFigures (aryBlocks, 1, key::kRatioSame, key::kEdgeGrowthSame);
        PrintPairedFigures (aryBlocks, 2, key::kRatioIdiomatic, key::kEdgeGrowthIdiomatic);

        // The program's window is closed first, as a user closes it; its
        // objects go after it.
        DestroyTargets (aryTargets);
    }
    zortest::PumpMessages ();
    PrintFigure (key::kHeap, key::kLeftBlocks, "%lld",
                 static_cast<long long> (pMem->GetLiveBlockCount () - npBlocksAtStart));
    PrintFigure (key::kHeap, key::kLeftBytes, "%lld",
                 static_cast<long long> (pMem->GetLiveByteCount () - npBytesAtStart));

    // One step of the framework's per-button work at a time, on top of the
    // baseline, with a fresh program window alongside.
    {
        const DWORD dwAllSteps =
            zorbench::BASELINE_TEXT_AFTER_CREATE | zorbench::BASELINE_CBT_HOOK | zorbench::BASELINE_SUBCLASS;
        const struct
        {
            const char* m_szKey;
            DWORD m_dwSteps;
        } aryStepRuns[] = {
            {key::kStepNone, 0},
            {key::kStepTextAfterCreate, zorbench::BASELINE_TEXT_AFTER_CREATE},
            {key::kStepCbtHook, zorbench::BASELINE_CBT_HOOK},
            {key::kStepSubclass, zorbench::BASELINE_SUBCLASS},
            {key::kStepAll, dwAllSteps},
        };
        rg_zorvane_app::rg_my_main_window objWindow;
        std::vector<CLICK_TARGET> aryTargets (1);
        aryTargets[0].m_szKey = key::kStepApp;
        if (!CreateProgramWindow (objWindow, &aryTargets[0]))
        {
            printf ("error the program's window was not created\n");
            return 1;
        }
        for (const auto& run : aryStepRuns)
        {
            CLICK_TARGET target;
            target.m_szKey = run.m_szKey;
            if (!CreateBaseline (run.m_dwSteps, &target))
            {
                printf ("error the baseline window was not created\n");
                return 1;
            }
            aryTargets.push_back (target);
        }
        for (size_t i = 0; i < aryTargets.size (); i++)
            PlaceWindow (aryTargets[i].m_hWnd, static_cast<int> (i));
        zortest::PumpMessages ();
        ClickInTurn (aryTargets, kStepClicks, clock);
        for (const CLICK_TARGET& target : aryTargets)
            PrintFigure (target.m_szKey, key::kClickUs, "%.3f", zorbench::Median (target.m_aryUs));
        DestroyTargets (aryTargets);
    }
    zortest::PumpMessages ();

    PrintFigure (key::kHeap, key::kCheckReports, "%d", g_nCheckReports);
    return 0;
}
