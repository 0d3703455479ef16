// The names of the in-process probe's figures: zorvane_bench_heap.exe prints
// them as "subject.figure value" lines, zorvane_bench.exe reads them back by
// the same names, so that a misspelt one does not compile instead of showing
// as a missing figure.
#pragma once

#include <string>

namespace zorbench
{
namespace key
{
// Subjects: the windows clicked in process ...
const char kInprocApp[] = "inproc_app";
const char kInprocSame[] = "inproc_same";
const char kInprocIdiomatic[] = "inproc_idiomatic";
const char kStepApp[] = "step_app";
const char kStepNone[] = "step_none";
const char kStepTextAfterCreate[] = "step_text_after_create";
const char kStepCbtHook[] = "step_cbt_hook";
const char kStepSubclass[] = "step_subclass";
const char kStepAll[] = "step_all";
// ... the program's window against the baselines, and the framework heap.
const char kInproc[] = "inproc";
const char kHeap[] = "heap";

// Figures of a clicked window.
const char kButtons[] = "buttons";
const char kClickUs[] = "click_us";
const char kFirst100Us[] = "first100_us";
const char kLast100Us[] = "last100_us";
const char kEdgeGrowth[] = "edge_growth";

// Figures of kInproc.
const char kBlocks[] = "blocks";
const char kRatioSame[] = "ratio_same";
const char kRatioIdiomatic[] = "ratio_idiomatic";
const char kEdgeGrowthSame[] = "edge_growth_same";
const char kEdgeGrowthIdiomatic[] = "edge_growth_idiomatic";

// Figures of kHeap.
const char kClicks[] = "clicks";
const char kWindowBytes[] = "window_bytes";
const char kWindowBlocks[] = "window_blocks";
const char kBytesPerButton[] = "bytes_per_button";
const char kBlocksPerButton[] = "blocks_per_button";
const char kLeftBlocks[] = "left_blocks";
const char kLeftBytes[] = "left_bytes";
const char kCheckReports[] = "check_reports";
}

// "subject.figure".
inline std::string FigureKey (const char* szSubject, const char* szFigure)
{
    return std::string (szSubject) + "." + szFigure;
}
}
