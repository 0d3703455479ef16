// The program's package: the start-up glue, the startup method and the
// operations of both classes.
#include <assert.h>
#include <stdlib.h>

#include <exception>

#include "zcls_rg_startup_class.h"
// The C runtime's assertion reports this file and the line of a failed check.
#define ZPKG_CHECK_CLASS(cls) \
    ((cls::CZorObject::sGetRuntimeClass () != NULL) ? (void) 0 : _wassert (L"(" #cls "::CZorObject::sGetRuntimeClass () != NULL)", L"zpkg_main", __LINE__))
void rg_zorvane_app::CheckPackageClasses ()
{
    ZPKG_CHECK_CLASS (CZorObjectArray);
    ZPKG_CHECK_CLASS (CZorWrapperObject);
    ZPKG_CHECK_CLASS (CZorBaseDataType);
    ZPKG_CHECK_CLASS (CZorRefObject);
    ZPKG_CHECK_CLASS (CZorUserApp);
    ZPKG_CHECK_CLASS (CZorBaseStream);
    ZPKG_CHECK_CLASS (CZorBaseInputStream);
    ZPKG_CHECK_CLASS (CZorBaseOutputStream);
    ZPKG_CHECK_CLASS (CZorString);
}

namespace rg_zorvane_app
{
using rg_zorvane_MFCJieMian_base::CZorWinControl;
using rg_zorvane_MFCJieMian_base::rg_button3;

namespace
{
// The designed button "动态生成组件": place and size in the main window's
// client area, and control ID.
constexpr int kDesignedButtonX = 221;
constexpr int kDesignedButtonY = 254;
constexpr int kDesignedButtonWidth = 80;
constexpr int kDesignedButtonHeight = 32;
constexpr int kDesignedButtonId = 101;

// Every added button "动态按钮" gets the same place, size and control ID.
constexpr int kAddedButtonX = 0;
constexpr int kAddedButtonY = 50;
constexpr int kAddedButtonWidth = 100;
constexpr int kAddedButtonHeight = 50;
constexpr int kAddedButtonId = 0xFFFF;

// The tag with which an added button's click arrives. It equals
// kDesignedButtonId but is no control ID: the designed button's clicks carry
// tag 0 and are told apart by identity.
constexpr int kAddedButtonTag = 101;

// On no page of a paged container.
constexpr int kNoGroup = -1;
}

// ---- rg_startup_class -------------------------------------------------------

ZOR_IMPLEMENT_RUNTIME_CLASS_BUT_KIND_TEST (rg_startup_class, "rg_zorvane_app::rg_startup_class")

rg_startup_class::rg_startup_class ()
{
}

rg_startup_class::rg_startup_class (const rg_startup_class& src) : rg_startup_class ()
{
    CopyContent (src);
}

rg_startup_class::~rg_startup_class ()
{
}

void rg_startup_class::CopyContent (const rg_startup_class& other)
{
    CZorObject::CopyContent (other);
    CopyMembers (other);
}

void rg_startup_class::CopyMembers (const rg_startup_class& other)
{
    m_objMainWindow = other.m_objMainWindow;
}

int rg_startup_class::IsMembersEqual (const rg_startup_class& other) const
{
    if (IsDifferentObject (&m_objMainWindow, &other.m_objMainWindow))
        return 0;
    return 1;
}

void rg_startup_class::ReadFromStream (CZorBaseInputStream& stream)
{
    if (IsStreamFailed (stream))
        return;
    CZorObject::ReadFromStream (stream);
    m_objMainWindow.ReadFromStream (stream);
}

void rg_startup_class::WriteToStream (CZorBaseOutputStream& stream)
{
    if (IsStreamFailed (stream))
        return;
    CZorObject::WriteToStream (stream);
    m_objMainWindow.WriteToStream (stream);
}

int rg_startup_class::Startup ()
{
    CheckPackageClasses ();
    rg_zorvane_MFCJieMian_base::rg_CaiChanLei objMenu;
    rg_zorvane_MFCJieMian_base::CRefZorMenu* pNoMenu = objMenu.SetEmpty ().GetMenuRefObject ();
    m_objMainWindow.CreateTopLevel (CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, pNoMenu);
    return 1;
}

// ---- rg_my_main_window ------------------------------------------------------

ZOR_IMPLEMENT_RUNTIME_CLASS_BUT_KIND_TEST (rg_my_main_window, "rg_zorvane_app::rg_my_main_window")

rg_my_main_window::rg_my_main_window () : m_aryDynamicObjects (32), m_pEventReceiver (NULL)
{
    Initialize ();
}

void rg_my_main_window::Initialize ()
{
    m_pEventReceiver = new CZorEventObjectPointer (this);
    try
    {
        SetText (CWConstString (L"我的主窗口"));
        m_objButton2.SetClickReceiver (&rg_my_main_window::OnButtonClickedThunk, m_pEventReceiver, 0);
    }
    catch (...)
    {
        // The destructor will not run: give the owner's reference up here.
        m_pEventReceiver->Detach ();
        throw;
    }
}

rg_my_main_window::rg_my_main_window (const rg_my_main_window& src) : rg_my_main_window ()
{
    CopyContent (src);
}

rg_my_main_window::~rg_my_main_window ()
{
    MarkDestroying ();
    // No receiver function runs for this window after this; the members'
    // click slots give up their references as they are destroyed.
    m_pEventReceiver->Detach ();
}

rg_my_main_window& rg_my_main_window::operator= (const rg_my_main_window& other)
{
    Assign (other);
    return *this;
}

void rg_my_main_window::CopyContent (const rg_my_main_window& other)
{
    CZorWinControl::CopyContent (other);
    CopyMembers (other);
}

void rg_my_main_window::CopyMembers (const rg_my_main_window& other)
{
    m_objButton1 = other.m_objButton1;
    m_aryDynamicObjects = other.m_aryDynamicObjects;
    m_objButton2 = other.m_objButton2;
}

int rg_my_main_window::IsMembersEqual (const rg_my_main_window& other) const
{
    if (IsDifferentObject (&m_objButton1, &other.m_objButton1))
        return 0;
    if (IsDifferentObject (&m_aryDynamicObjects, &other.m_aryDynamicObjects))
        return 0;
    if (IsDifferentObject (&m_objButton2, &other.m_objButton2))
        return 0;
    return 1;
}

void rg_my_main_window::ReadFromStream (CZorBaseInputStream& stream)
{
    if (IsStreamFailed (stream))
        return;
    CZorWinControl::ReadFromStream (stream);
    m_objButton1.ReadFromStream (stream);
    m_aryDynamicObjects.ReadFromStream (stream);
    m_objButton2.ReadFromStream (stream);
}

void rg_my_main_window::WriteToStream (CZorBaseOutputStream& stream)
{
    if (IsStreamFailed (stream))
        return;
    CZorWinControl::WriteToStream (stream);
    m_objButton1.WriteToStream (stream);
    m_aryDynamicObjects.WriteToStream (stream);
    m_objButton2.WriteToStream (stream);
}

void rg_my_main_window::OnCreated ()
{
    CZorWinContainer::OnCreated ();
    BindButton1Click ();
    m_objButton1.SetText (CWConstString (L"动态生成组件"));
    m_objButton1.Create (this, kDesignedButtonX, kDesignedButtonY, kDesignedButtonWidth, kDesignedButtonHeight,
                         kDesignedButtonId, kNoGroup);
}

int rg_my_main_window::BindButton1Click ()
{
    m_objButton1.SetClickReceiver (&rg_my_main_window::OnButtonClickedThunk, m_pEventReceiver, 0);
    return 1;
}

int rg_my_main_window::OnButtonClickedThunk (CZorObject* pTarget, CZorObject* pSource, int nTag)
{
    return static_cast<rg_my_main_window*> (pTarget)->OnButtonClicked (pSource, nTag);
}

int rg_my_main_window::OnButtonClicked (CZorObject* pSource, int nTag)
{
    CZorWrapperObject objWrapper;
    // Identity first: the designed button adds a button whatever its tag.
    if (IsSameObject (pSource, &m_objButton1))
    {
        int nCreated = rg_zorvane_base::rg_DuiXiangLeiXinXi (rg_button3::sGetRuntimeClass ()).CreateObjectInto (objWrapper);
        if (nCreated == 1)
        {
            // The array's copy shares the new button and keeps it alive.
            m_aryDynamicObjects.Add (objWrapper);
            CZorWinControl* pControl =
                static_cast<CZorWinControl*> (objWrapper.GetZorObjectAs (CZorWinControl::sGetRuntimeClass ()));
            pControl->Create (this, kAddedButtonX, kAddedButtonY, kAddedButtonWidth, kAddedButtonHeight, kAddedButtonId,
                              kNoGroup);
            pControl->SetText (CWConstString (L"动态按钮"));
            // Made from rg_button3's record, so the control is that button.
            static_cast<rg_button3*> (pControl)->SetClickReceiver (&rg_my_main_window::OnButtonClickedThunk,
                                                                    m_pEventReceiver, kAddedButtonTag);
        }
    }
    else if (nTag == kAddedButtonTag)
    {
        ShowMessageBox (CWConstString (L"你好，新按钮！"), MB_OK, CWConstString (L"信息:"));
    }
    return 0;
}
}

// ---- Start-up glue -------------------------------------------------------------

namespace
{
const wchar_t kRuntimeExceptionCaption[] = L"运行时异常";

// The guard covers more than the C++ handlers see. Structured exceptions
// (processor faults, raised error codes) of the startup method meet a frame of
// the guard's around its call, before the C runtime's frame at the base of
// the thread, which would resume some of them (a misalignment, an integer
// overflow). Those of the window procedures, which the system would swallow
// inside its callbacks, the window layer hands to the process's filter for
// what nothing handled, which the guard also holds. An exception that cannot
// propagate (met while a destructor or a window's clean-up runs) reaches
// std::terminate. All report it like the handlers, then end the process.
DWORD g_dwGuardedThreadId = 0;
LPTOP_LEVEL_EXCEPTION_FILTER g_pfnPrevFilter = NULL;
std::terminate_handler g_pfnPrevTerminate = NULL;
volatile LONG g_nReporting = 0;

void ShowReport (const wchar_t* szText)
{
    // A failure while a report is up, or while the process ends after it,
    // cannot be reported in turn: it ends the process at once.
    if (::InterlockedExchange (&g_nReporting, 1) != 0)
        _exit (-1);
    ::MessageBoxW (NULL, szText, kRuntimeExceptionCaption, MB_ICONERROR);
}

void ReportZorException (const CZorException& e)
{
    CWString strReport;
    strReport.Format (L"俘获到异常,代码值为: %d, 描述为: %s", e.GetCode (), e.GetDescription ().GetText ());
    ShowReport (strReport.GetText ());
}

void ReportUnmanagedException ()
{
    ShowReport (L"程序在运行时抛出了未被管理的异常");
}

// Every raised exception of error severity (0xC... and 0xE... codes, the
// processor faults among them) and a misaligned access. Breakpoints and
// single steps are not errors and pass the guard, as do the C++ runtime's
// own codes (0x2...), with which GCC raises and unwinds C++ exceptions.
bool IsGuardedException (DWORD dwCode)
{
    const DWORD dwSeverityError = 3;
    return (dwCode >> 30) == dwSeverityError || dwCode == static_cast<DWORD> (EXCEPTION_DATATYPE_MISALIGNMENT);
}
}

// The handler of the frame around the startup method's call. Handlers of
// inner frames (the pointer probe's, the window procedures') have run first.
extern "C" EXCEPTION_DISPOSITION ZpkgStartupFrameHandler (EXCEPTION_RECORD* pRecord, void*, CONTEXT*, void*)
{
    if ((pRecord->ExceptionFlags & EXCEPTION_UNWIND) == 0 && IsGuardedException (pRecord->ExceptionCode))
    {
        ReportUnmanagedException ();
        exit (-1);
    }
    return ExceptionContinueSearch;
}

// int ZpkgCallInStartupFrame (int (*pfnBody) ()): calls pfnBody in a frame
// whose handler is ZpkgStartupFrameHandler. GCC has no __try.
asm (R"(
    .text
    .p2align 4
    .globl ZpkgCallInStartupFrame
    .def ZpkgCallInStartupFrame; .scl 2; .type 32; .endef
    .seh_proc ZpkgCallInStartupFrame
ZpkgCallInStartupFrame:
    subq $40, %rsp
    .seh_stackalloc 40
    .seh_endprologue
    .seh_handler ZpkgStartupFrameHandler, @except
    callq *%rcx
    nop
    addq $40, %rsp
    ret
    .seh_endproc
)");

extern "C" int ZpkgCallInStartupFrame (int (*pfnBody) ());

namespace
{

LONG WINAPI StartupFaultFilter (EXCEPTION_POINTERS* pExceptionInfo)
{
    if (::GetCurrentThreadId () == g_dwGuardedThreadId &&
        IsGuardedException (pExceptionInfo->ExceptionRecord->ExceptionCode))
    {
        ReportUnmanagedException ();
        exit (-1);
    }
    return g_pfnPrevFilter != NULL ? g_pfnPrevFilter (pExceptionInfo) : EXCEPTION_CONTINUE_SEARCH;
}

void StartupTerminateHandler ()
{
    if (::GetCurrentThreadId () == g_dwGuardedThreadId)
    {
        try
        {
            std::exception_ptr exc = std::current_exception ();
            if (exc)
                std::rethrow_exception (exc);
            ReportUnmanagedException ();
        }
        catch (CZorException& e)
        {
            ReportZorException (e);
        }
        catch (...)
        {
            ReportUnmanagedException ();
        }
        exit (-1);
    }
    if (g_pfnPrevTerminate != NULL)
        g_pfnPrevTerminate ();
    abort ();
}

class CStartupFaultGuard
{
public:
    CStartupFaultGuard ()
    {
        g_dwGuardedThreadId = ::GetCurrentThreadId ();
        g_pfnPrevFilter = ::SetUnhandledExceptionFilter (&StartupFaultFilter);
        g_pfnPrevTerminate = std::set_terminate (&StartupTerminateHandler);
    }
    ~CStartupFaultGuard ()
    {
        std::set_terminate (g_pfnPrevTerminate);
        ::SetUnhandledExceptionFilter (g_pfnPrevFilter);
        g_pfnPrevTerminate = NULL;
        g_pfnPrevFilter = NULL;
        g_dwGuardedThreadId = 0;
    }
};

int CallStartup ()
{
    // Made from the startup class's record by the start-up.
    return static_cast<rg_zorvane_app::rg_startup_class*> (g_objZorApp.GetZorAppObject ())->Startup ();
}
}

const RUNTIME_CLASS_INFO* GetStartupRuntimeClass ()
{
    return rg_zorvane_app::rg_startup_class::sGetRuntimeClass ();
}

int RunStartup ()
{
    if (::IsDebuggerPresent ())
        return CallStartup ();

    CStartupFaultGuard faultGuard;
    try
    {
        return ZpkgCallInStartupFrame (&CallStartup);
    }
    catch (CZorException& e)
    {
        ReportZorException (e);
    }
    catch (...)
    {
        ReportUnmanagedException ();
    }
    // The guard stays for the orderly exit: what fails there ends it at once.
    exit (-1);
}
