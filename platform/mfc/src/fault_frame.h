// Inside the MFC layer only: the structured-exception frame of AfxWndProc.
#pragma once

#include <windows.h>

typedef LRESULT (*PFN_AFX_FRAME_BODY) (void* pvContext);

// Calls pfnBody (pvContext) in a frame that sends a structured exception which
// nothing inside handled down the unhandled-exception road instead of letting
// the system's callback dispatcher swallow it; answers pfnBody's result.
extern "C" LRESULT AfxCallInFaultFrame (PFN_AFX_FRAME_BODY pfnBody, void* pvContext);
