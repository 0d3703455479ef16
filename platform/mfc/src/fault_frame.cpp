// A frame with a structured-exception handler around a window procedure.
//
// GCC on this target has no __try: catch (...) does not see processor
// faults, and the system's callback dispatcher swallows any exception that
// leaves a window procedure called from inside CreateWindowExW or SendMessageW.
// This frame takes an error exception that nothing inside it handled (handlers
// inside, such as IsBadReadPtr's, run first) down the road of an unhandled
// exception: the process's unhandled-exception filter, then the crash road.
// C++ throws, breakpoints and other informational codes pass on untouched.
#include <windows.h>

#include "fault_frame.h"

extern "C" EXCEPTION_DISPOSITION AfxFaultFrameHandler (EXCEPTION_RECORD* pRecord, void*, CONTEXT* pContext, void*)
{
    const DWORD dwSeverityError = 3;
    if ((pRecord->ExceptionFlags & EXCEPTION_UNWIND) != 0 || (pRecord->ExceptionCode >> 30) != dwSeverityError)
        return ExceptionContinueSearch;

    EXCEPTION_POINTERS pointers = {pRecord, pContext};
    switch (::UnhandledExceptionFilter (&pointers))
    {
    case EXCEPTION_CONTINUE_EXECUTION:
        return ExceptionContinueExecution;
    case EXCEPTION_EXECUTE_HANDLER:
        // What the system does with an unhandled exception at a thread's base.
        ::TerminateProcess (::GetCurrentProcess (), pRecord->ExceptionCode);
        return ExceptionContinueSearch;
    default:
        // A debugger is attached: it gets the exception as it goes on.
        return ExceptionContinueSearch;
    }
}

// LRESULT AfxCallInFaultFrame (PFN_AFX_FRAME_BODY pfnBody, void* pvContext):
// calls pfnBody (pvContext) in a frame whose handler is AfxFaultFrameHandler.
asm (R"(
    .text
    .p2align 4
    .globl AfxCallInFaultFrame
    .def AfxCallInFaultFrame; .scl 2; .type 32; .endef
    .seh_proc AfxCallInFaultFrame
AfxCallInFaultFrame:
    subq $40, %rsp
    .seh_stackalloc 40
    .seh_endprologue
    .seh_handler AfxFaultFrameHandler, @except
    movq %rcx, %rax
    movq %rdx, %rcx
    callq *%rax
    nop
    addq $40, %rsp
    ret
    .seh_endproc
)");
