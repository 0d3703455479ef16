// Seams for tests only: the program never sets them.
#pragma once

#include <windows.h>

// Receives a failed runtime check's report instead of the boxes.
typedef void (*PFN_ZOR_ASSERT_REPORT_HOOK) (const wchar_t* szReport);
// Gives the previous hook back; NULL restores the boxes.
PFN_ZOR_ASSERT_REPORT_HOOK ZorTestSetAssertReportHook (PFN_ZOR_ASSERT_REPORT_HOOK pfnHook);

// Called at the start of every CreateTopLevel, before any window exists.
typedef void (*PFN_ZOR_BEFORE_CREATE_TOP_LEVEL_HOOK) ();
PFN_ZOR_BEFORE_CREATE_TOP_LEVEL_HOOK ZorTestSetBeforeCreateTopLevelHook (PFN_ZOR_BEFORE_CREATE_TOP_LEVEL_HOOK pfnHook);
