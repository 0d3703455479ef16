// Added to the real program for the guard tests: the first command-line
// argument names what goes wrong at the start of making the main window,
// inside the startup method and before any window exists. Without a known
// name the program starts normally.
#include <windows.h>
#include <shellapi.h>

#include <stdexcept>
#include <string>

#include "zorvane/zor_classes.h"
#include "zorvane/zor_testing.h"

namespace
{
void ThrowZorCode5 ()
{
    throw CZorException (5, L"错误");
}

void ThrowZorNegativeCode ()
{
    throw CZorException (-7, L"负数代码");
}

void ThrowZorEmptyDescription ()
{
    throw CZorException (12, L"");
}

void ThrowZorPercentDescription ()
{
    throw CZorException (3, L"100% %d %s");
}

void ThrowInt ()
{
    throw 42;
}

void ThrowStdException ()
{
    throw std::runtime_error ("standard library exception");
}

void WriteThroughNull ()
{
    // Volatile twice: the compiler neither knows the address nor drops the store.
    volatile int* volatile pNull = NULL;
    *pNull = 1;
}

void DivideByZero ()
{
    volatile int nDividend = 1;
    volatile int nDivisor = 0;
    volatile int nQuotient = nDividend / nDivisor;
    (void) nQuotient;
}

void Breakpoint ()
{
    ::DebugBreak ();
}

// Only the main window is refused, so that a box could still be shown.
LRESULT CALLBACK RefuseWindowCreation (int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_CREATEWND)
    {
        const CREATESTRUCTW* pCreate = reinterpret_cast<CBT_CREATEWNDW*> (lParam)->lpcs;
        if (pCreate->hwndParent == NULL && !IS_INTRESOURCE (pCreate->lpszName) &&
            std::wstring (pCreate->lpszName) == L"我的主窗口")
            return 1;
    }
    return ::CallNextHookEx (NULL, nCode, wParam, lParam);
}

void RefuseMainWindow ()
{
    ::SetWindowsHookExW (WH_CBT, &RefuseWindowCreation, NULL, ::GetCurrentThreadId ());
}

struct FAILURE_MODE
{
    const wchar_t* szName;
    PFN_ZOR_BEFORE_CREATE_TOP_LEVEL_HOOK pfnHook;
};

const FAILURE_MODE kFailureModes[] = {
    {L"zor-code5", &ThrowZorCode5},
    {L"zor-negative", &ThrowZorNegativeCode},
    {L"zor-empty", &ThrowZorEmptyDescription},
    {L"zor-percent", &ThrowZorPercentDescription},
    {L"int", &ThrowInt},
    {L"std", &ThrowStdException},
    {L"access-violation", &WriteThroughNull},
    {L"divide-by-zero", &DivideByZero},
    {L"breakpoint", &Breakpoint},
    {L"refuse", &RefuseMainWindow},
};

// Runs among the static constructors, before the framework starts up.
class CFailureModeInstaller
{
public:
    CFailureModeInstaller ()
    {
        int nArgC = 0;
        LPWSTR* pArgV = ::CommandLineToArgvW (::GetCommandLineW (), &nArgC);
        if (pArgV == NULL)
            return;
        if (nArgC > 1)
        {
            for (const FAILURE_MODE& mode : kFailureModes)
            {
                if (std::wstring (pArgV[1]) == mode.szName)
                    ZorTestSetBeforeCreateTopLevelHook (mode.pfnHook);
            }
        }
        ::LocalFree (pArgV);
    }
};

CFailureModeInstaller g_objFailureModeInstaller;
}
