// Runtime checks of the class library: a failed check is reported with the
// condition, the source file and the line, and the caller goes on.
//
// The file and line that a report names are report coordinates fixed by its
// text, not source locations; docs/architecture.md lists every one with the
// code that raises it.
#pragma once

#include <windows.h>

// Reports a failed check and answers 0. With a debugger attached the text goes
// to the debugger and the program stops at a breakpoint; otherwise a box shows
// it, followed by the C runtime's assertion box for "FALSE" (zor_assert, 65):
// Abort ends the process with exit code 3, Retry breaks into a debugger, and
// Ignore lets the caller go on.
int ZorAssertFailed (const char* szCondition, const char* szFile, INT64 npLine, const wchar_t* szExtraText = L"");

// Answers the condition; reports when it is 0.
inline int ZorAssert (int nCondition, const char* szCondition, const char* szFile, INT64 npLine)
{
    if (nCondition == 0)
        ZorAssertFailed (szCondition, szFile, npLine);
    return nCondition;
}

// ZorAssert with the condition's own spelling as its text, where the report
// names the condition as written.
#define ZOR_ASSERT(condition, szFile, npLine) ZorAssert ((condition), #condition, szFile, npLine)

// The report text: 运行时校验失败("file", line): condition
void ZorFormatAssertReport (wchar_t* szBuffer, size_t nBufferChars, const char* szCondition, const char* szFile,
                            INT64 npLine, const wchar_t* szExtraText);
