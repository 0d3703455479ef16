// Cases that end their process (std::terminate) or would end it on a fault:
// each runs as a disabled test of this executable in a child process. The
// child notes what happened in memory shared with the parent, which makes
// the assertions once the child has ended.
#pragma once

#include <windows.h>

namespace mfctest
{
// The exit code of a child that std::terminate ended.
const DWORD kTerminatedExitCode = 0x7E7E;
// nTerminateValue when nothing was being handled, or something else than an int.
const int kNoException = -1000;
const int kNotAnInt = -1001;

// Written by the child.
struct CHILD_REPORT
{
    // The parent's pick among the child's cases.
    int nCase;
    bool blTerminated;
    // The int being handled when std::terminate was called.
    int nTerminateValue;
    DWORD dwTerminateTick;
    // What the cases note on their way.
    int nQuitsSeen;
    DWORD dwFirstQuitTick;
    bool blReturned;
    int nCaught;
    bool blWindowLeft;
};

struct CHILD_RUN
{
    bool blEnded;
    DWORD dwExitCode;
    CHILD_REPORT report;
};

// Runs the disabled test szTest ("Suite.DISABLED_Name") of this executable
// in a child process with nCase; ends it should it run longer than dwBoundMs.
CHILD_RUN RunChildTest (const char* szTest, int nCase, DWORD dwBoundMs);

// In the child: its report, or NULL when RunChildTest did not start it.
CHILD_REPORT* GetChildReport ();
// In the child: std::terminate notes what is being handled, then ends the
// process with kTerminatedExitCode.
void NoteTerminate ();
}
