// Added to the real program for the guard tests: the first command-line
// argument names what goes wrong inside the startup method: at the start of
// making the main window, before any window exists; or inside the window
// callbacks of its creation (the designed button's creation within OnCreated,
// a window created there in turn); or, once the message loop runs, in a click
// handler, also one that runs inside the program's own message box; or a
// runtime check that fails; or on a thread that the startup method starts; or
// a second time while the guard's report of the first shows. One mode only
// probes memory there, which must go unnoticed. Without a known name the
// program starts normally.
// A second argument names an event of the test that the modes with a mark set
// right after their fault point: set, it shows that the code went on past it.
#include <windows.h>
#include <shellapi.h>

#include <stdexcept>
#include <string>

#include "zcls_rg_startup_class.h"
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

void RaiseErrorCode ()
{
    ::RaiseException (0xE0000011, 0, 0, NULL);
}

// Codes that the C runtime's own frame at the base of the main thread would
// resume; raised in the startup method itself, the guard must take them.
void RaiseMisalignment ()
{
    ::RaiseException (EXCEPTION_DATATYPE_MISALIGNMENT, 0, 0, NULL);
}

void RaiseIntegerOverflow ()
{
    ::RaiseException (EXCEPTION_INT_OVERFLOW, 0, 0, NULL);
}

// Warning severity: not an error, so the start-up guard must let it pass.
void RaiseWarningCode ()
{
    ::RaiseException (0xA0000011, 0, 0, NULL);
}

// Non-zero, but unknown to the compiler: the recursion is not provably endless.
volatile int g_nRecurse = 1;

void RecurseWithoutEnd ()
{
    // About 512 bytes a frame that the compiler must keep, and work after the
    // call, so that it is no tail call.
    volatile char szFrame[512];
    szFrame[0] = static_cast<char> (g_nRecurse);
    if (g_nRecurse != 0)
        RecurseWithoutEnd ();
    szFrame[sizeof (szFrame) - 1] = szFrame[0];
}

// The test's event, from the second argument; empty without one.
std::wstring g_strMarkEvent;

void SetMark ()
{
    if (g_strMarkEvent.empty ())
        return;
    HANDLE hEvent = ::OpenEventW (EVENT_MODIFY_STATE, FALSE, g_strMarkEvent.c_str ());
    if (hEvent == NULL)
        return;
    ::SetEvent (hEvent);
    ::CloseHandle (hEvent);
}

// The fault, then the mark that it must never reach.
template <void (*FAULT) ()>
void FaultThenMark ()
{
    FAULT ();
    SetMark ();
}

rg_zorvane_app::rg_my_main_window& GetMainWindow ()
{
    return static_cast<rg_zorvane_app::rg_startup_class*> (g_objZorApp.GetZorAppObject ())->m_objMainWindow;
}

// What goes wrong inside the window callbacks; set by the mode.
void (*g_pfnInCallback) () = NULL;

// Fired when the designed button's window exists: inside OnCreated, within
// the main window's WM_CREATE.
int OnDesignedButtonCreated (CZorObject*, CZorObject*, int, CZorObject*, int)
{
    g_pfnInCallback ();
    return 0;
}

void FailWhenDesignedButtonIsCreated (void (*pfnFailure) ())
{
    g_pfnInCallback = pfnFailure;
    rg_zorvane_app::rg_my_main_window& window = GetMainWindow ();
    window.m_objButton1.m_slotCreatedInParent.SetEventReceiver (&OnDesignedButtonCreated, window.m_pEventReceiver, 0);
}

void ThrowZorWindowCreation ()
{
    throw CZorException (11, L"窗口创建");
}

// The platform's pointer probe meets a fault and handles it itself; nothing
// else may take that fault. A wrong answer fails loudly.
void ProbeUnreadableMemory ()
{
    void* pNoAccess = ::VirtualAlloc (NULL, 4096, MEM_RESERVE, PAGE_NOACCESS);
    int nValid = IsValidDataPointer (pNoAccess, 16, FALSE);
    ::VirtualFree (pNoAccess, 0, MEM_RELEASE);
    if (nValid != 0)
        throw CZorException (1, L"unreadable memory probed as valid");
}

// A layouter whose own WM_CREATE fails in the way of the mode.
class CFailingLayouter : public rg_zorvane_MFCJieMian_base::rg_ZuJianBuJuQi
{
public:
    explicit CFailingLayouter (void (*pfnFailure) ()) : m_pfnFailure (pfnFailure) {}
    void OnCreated () override { m_pfnFailure (); }

private:
    void (*m_pfnFailure) ();
};

void (*g_pfnNestedFailure) () = NULL;

// Creates, inside OnCreated, a window whose WM_CREATE fails: a nested callback.
void CreateFailingChild ()
{
    CFailingLayouter objChild (g_pfnNestedFailure);
    objChild.ConnectListener ();
    objChild.Create (&GetMainWindow (), 0, 0, 20, 20, 7, -1);
}

void FailInNestedCreation (void (*pfnFailure) ())
{
    g_pfnNestedFailure = pfnFailure;
    FailWhenDesignedButtonIsCreated (&CreateFailingChild);
}

// A layouter's window that throws when it is destroyed.
class CThrowOnDestroyWnd : public rg_zorvane_MFCJieMian_base::CZWnd_Container
{
public:
    BOOL OnWndMsg (UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        if (message == WM_DESTROY)
            throw CZorException (13, L"窗口销毁");
        return CZWnd_Container::OnWndMsg (message, wParam, lParam, pResult);
    }
};

class CThrowOnDestroyLayouter : public rg_zorvane_MFCJieMian_base::rg_ZuJianBuJuQi
{
public:
    CThrowOnDestroyLayouter () : rg_ZuJianBuJuQi (new CThrowOnDestroyWnd, WS_VISIBLE | WS_CLIPSIBLINGS) {}
};

// A child made inside OnCreated and let go at the end of the scope: its
// window is destroyed from a destructor, which cannot pass the exception on.
void ThrowWhileDestroyedFromADestructor ()
{
    CThrowOnDestroyLayouter objChild;
    objChild.Create (&GetMainWindow (), 0, 0, 20, 20, 8, -1);
}

// Whether the guard's report box of this thread shows.
bool IsReportShowing ()
{
    bool blShowing = false;
    ::EnumThreadWindows (
        ::GetCurrentThreadId (),
        [] (HWND hWnd, LPARAM lParam) -> BOOL {
            wchar_t szClass[16] = L"", szCaption[16] = L"";
            ::GetClassNameW (hWnd, szClass, 16);
            ::GetWindowTextW (hWnd, szCaption, 16);
            bool blReport = std::wstring (szClass) == L"#32770" && std::wstring (szCaption) == L"运行时异常";
            if (blReport && ::IsWindowVisible (hWnd))
                *reinterpret_cast<bool*> (lParam) = true;
            return TRUE;
        },
        reinterpret_cast<LPARAM> (&blShowing));
    return blShowing;
}

// A layouter's window whose timer, run by the loop of the guard's report box,
// raises an error code once, when the box has shown for a while.
class CFaultWhileReportShowsWnd : public rg_zorvane_MFCJieMian_base::CZWnd_Container
{
public:
    BOOL OnWndMsg (UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        const int kTicksWithTheBoxUp = 10;
        if (message == WM_TIMER && IsReportShowing () && ++m_nTicks == kTicksWithTheBoxUp)
            RaiseErrorCode ();
        return CZWnd_Container::OnWndMsg (message, wParam, lParam, pResult);
    }

private:
    int m_nTicks = 0;
};

class CFaultWhileReportShowsLayouter : public rg_zorvane_MFCJieMian_base::rg_ZuJianBuJuQi
{
public:
    CFaultWhileReportShowsLayouter () : rg_ZuJianBuJuQi (new CFaultWhileReportShowsWnd, WS_VISIBLE | WS_CLIPSIBLINGS) {}
};

// A fault whose report is up when the child's timer faults again.
void FaultTwice ()
{
    const UINT kTickMs = 50;
    CFaultWhileReportShowsLayouter objChild;
    objChild.Create (&GetMainWindow (), 0, 0, 20, 20, 9, -1);
    ::SetTimer (objChild.GetSafeHwnd (), 1, kTickMs, NULL);
    WriteThroughNull ();
}

// What goes wrong in the designed button's click handler; set by the mode.
void (*g_pfnInClick) () = NULL;

int FailFromClick (CZorObject*, CZorObject*, int)
{
    g_pfnInClick ();
    return 0;
}

// After OnCreated has bound the designed button, its clicks go to a receiver
// that fails.
int RouteDesignedButtonToFailure (CZorObject*, CZorObject*, int)
{
    rg_zorvane_app::rg_my_main_window& window = GetMainWindow ();
    window.m_objButton1.SetClickReceiver (&FailFromClick, window.m_pEventReceiver, 0);
    return 0;
}

void FailInClickHandler (void (*pfnFailure) ())
{
    g_pfnInClick = pfnFailure;
    rg_zorvane_app::rg_my_main_window& window = GetMainWindow ();
    window.m_slotCreated.SetEventReceiver (&RouteDesignedButtonToFailure, window.m_pEventReceiver, 0);
}

// The first click shows the program's box, whose own loop then runs; the
// mark says that the box returned. The second click, inside that loop, throws.
void ShowBoxThenThrow ()
{
    static int s_nClicks = 0;
    if (++s_nClicks == 1)
    {
        GetMainWindow ().ShowMessageBox (CWConstString (L"你好，新按钮！"), MB_OK, CWConstString (L"信息:"));
        SetMark ();
        return;
    }
    ThrowInt ();
}

// A thread of the startup method's whose own fault is not the guard's: the
// startup method waits for it, and the fault ends the process first.
void FaultOnAnotherThread ()
{
    HANDLE hThread = ::CreateThread (
        NULL, 0,
        [] (void*) -> DWORD {
            RaiseErrorCode ();
            return 0;
        },
        NULL, 0, NULL);
    if (hThread == NULL)
        throw CZorException (2, L"no thread");
    ::WaitForSingleObject (hThread, 10000);
    ::CloseHandle (hThread);
}

// A real check of the platform that fails and lets its caller go on: the
// application instance refuses a second Init.
void FailRuntimeCheck ()
{
    g_objZorApp.Init (g_objZorApp.m_hInstance, g_objZorApp.m_npArgC, g_objZorApp.m_ppszArgV,
                      GetStartupRuntimeClass ());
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
    {L"misalignment", &RaiseMisalignment},
    {L"int-overflow", &RaiseIntegerOverflow},
    {L"thread-raise-error", &FaultOnAnotherThread},
    {L"breakpoint", &Breakpoint},
    {L"refuse", &RefuseMainWindow},
    {L"created-zor11", [] { FailWhenDesignedButtonIsCreated (&ThrowZorWindowCreation); }},
    {L"created-int", [] { FailWhenDesignedButtonIsCreated (&ThrowInt); }},
    {L"created-access-violation", [] { FailWhenDesignedButtonIsCreated (&FaultThenMark<&WriteThroughNull>); }},
    {L"nested-int", [] { FailInNestedCreation (&ThrowInt); }},
    {L"nested-access-violation", [] { FailInNestedCreation (&WriteThroughNull); }},
    {L"created-probe", [] { FailWhenDesignedButtonIsCreated (&ProbeUnreadableMemory); }},
    {L"created-destroy-throw", [] { FailWhenDesignedButtonIsCreated (&ThrowWhileDestroyedFromADestructor); }},
    {L"created-raise-error", [] { FailWhenDesignedButtonIsCreated (&RaiseErrorCode); }},
    {L"created-report-then-fault", [] { FailWhenDesignedButtonIsCreated (&FaultTwice); }},
    {L"created-breakpoint", [] { FailWhenDesignedButtonIsCreated (&FaultThenMark<&Breakpoint>); }},
    {L"created-raise-warning", [] { FailWhenDesignedButtonIsCreated (&FaultThenMark<&RaiseWarningCode>); }},
    {L"created-stack-overflow", [] { FailWhenDesignedButtonIsCreated (&FaultThenMark<&RecurseWithoutEnd>); }},
    {L"click-throw", [] { FailInClickHandler (&FaultThenMark<&ThrowInt>); }},
    {L"click-access-violation", [] { FailInClickHandler (&FaultThenMark<&WriteThroughNull>); }},
    {L"click-raise-error", [] { FailInClickHandler (&FaultThenMark<&RaiseErrorCode>); }},
    {L"click-breakpoint", [] { FailInClickHandler (&FaultThenMark<&Breakpoint>); }},
    {L"click-box-then-throw", [] { FailInClickHandler (&ShowBoxThenThrow); }},
    {L"check", &FailRuntimeCheck},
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
        if (nArgC > 2)
            g_strMarkEvent = pArgV[2];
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
