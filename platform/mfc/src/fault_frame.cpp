// A frame with a structured-exception handler around a window procedure.
//
// GCC on this target has no __try: catch (...) does not see processor
// faults, and the system's callback dispatcher swallows any exception that
// leaves a window procedure called from inside CreateWindowExW or SendMessageW.
// This frame is the last chance that Windows gives an exception at a thread's
// base, taken inside the callback: an exception that nothing inside it handled
// (handlers inside, such as IsBadReadPtr's, run first) goes to the process's
// unhandled-exception filter. With a debugger attached (also a crash debugger
// that the filter has just started) the exception is raised again as
// unhandled, so that the debugger gets its second chance; whatever the
// debugger does not handle, and every exception without one, ends the process
// with the exception code. Breakpoints take this road too. C++ exceptions are
// the C++ runtime's own business and pass on untouched.
#include <windows.h>

#include "fault_frame.h"

namespace
{
// The codes with which GCC's runtime raises and unwinds C++ exceptions.
bool IsCppRuntimeCode (DWORD dwCode)
{
    const DWORD dwGccThrow = 0x20474343, dwGccUnwind = 0x21474343, dwGccForcedUnwind = 0x22474343;
    return dwCode == dwGccThrow || dwCode == dwGccUnwind || dwCode == dwGccForcedUnwind;
}

typedef LONG (NTAPI* PFN_NT_RAISE_EXCEPTION) (EXCEPTION_RECORD*, CONTEXT*, BOOLEAN);

// The raise that the system makes when a search finds no handler: the
// debugger is told of the exception as unhandled. If it does not handle it,
// the system ends the process with the exception code; if it does, the
// faulting context goes on as the debugger left it. Returns only where the
// raise itself is not to be had.
void RaiseSecondChance (EXCEPTION_RECORD* pRecord, CONTEXT* pContext)
{
    HMODULE hNtDll = ::GetModuleHandleW (L"ntdll.dll");
    auto pfnRaise = hNtDll != NULL ? reinterpret_cast<PFN_NT_RAISE_EXCEPTION> (
                                         reinterpret_cast<void*> (::GetProcAddress (hNtDll, "NtRaiseException")))
                                   : NULL;
    if (pfnRaise != NULL)
        pfnRaise (pRecord, pContext, FALSE);
}
}

extern "C" EXCEPTION_DISPOSITION AfxFaultFrameHandler (EXCEPTION_RECORD* pRecord, void*, CONTEXT* pContext, void*)
{
    if ((pRecord->ExceptionFlags & EXCEPTION_UNWIND) != 0 || IsCppRuntimeCode (pRecord->ExceptionCode))
        return ExceptionContinueSearch;

    EXCEPTION_POINTERS pointers = {pRecord, pContext};
    LONG lVerdict = ::UnhandledExceptionFilter (&pointers);
    if (lVerdict == EXCEPTION_CONTINUE_EXECUTION)
        return ExceptionContinueExecution;
    // Handing the exception back to the search would let the callback
    // dispatcher drop it, debugger or not.
    if (lVerdict == EXCEPTION_CONTINUE_SEARCH && ::IsDebuggerPresent ())
        RaiseSecondChance (pRecord, pContext);
    // What the system does with an unhandled exception at a thread's base.
    ::TerminateProcess (::GetCurrentProcess (), pRecord->ExceptionCode);
    return ExceptionContinueSearch;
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
