// The end of a control seen from a test: a receiver kept in the control's
// spare event slot, which the control lets go when it is destroyed.
#pragma once

#include <vector>

#include "zorvane/zor_ui.h"

namespace zortest
{
// Appends nMark to *paryEnded when the control is destroyed, so that the
// marks of several controls come in the order of their ends; then calls
// pfnAtEnd (pvContext) when one is given, to act at that moment.
void MarkEndOf (rg_zorvane_MFCJieMian_base::CZorWinControl* pControl, int nMark, std::vector<int>* paryEnded,
                void (*pfnAtEnd) (void*) = NULL, void* pvContext = NULL);
}
