/*
 * Starts and stops the framework's process. A global instance records the module handle,
 * arguments, main thread, COM state and display scale, and creates the program's startup object
 * from a runtime class. The MFC application object drives the sequence: it sets up OLE and common
 * controls, calls Init, keeps the startup object as a window program when it is one, then calls
 * RunStartup. While the program runs, a window program can consume messages and ask for idle time.
 * ExitInstance calls OnExit, then Uninit deletes the startup object and balances COM.
 */
#include <stdlib.h>

#include "mfc/mfc_ole.h"
#include "zorvane/zor_app.h"
#include "zorvane/zor_string.h"

#include <commctrl.h>
#include <objbase.h>

// Constructed in this order: the instance first, since the MFC application
// object and everything after it allocate through it.
CZorAppInstance g_objZorApp;
CZorMFCApp g_objZorMfcApp;

// ---- CZorAppInstance --------------------------------------------------------

CZorAppInstance::CZorAppInstance ()
    : m_hInstance (NULL), m_npArgC (0), m_ppszArgV (NULL), m_dwMainThreadId (0), m_blpComInitSucceeded (FALSE),
      m_dblDisplayScale (1.0), m_pZorAppObject (NULL)
{
    // Set to 1 once constructed; the destructor sets 2 as its last step.
    m_npObjectState = 1;
}

CZorAppInstance::~CZorAppInstance ()
{
    // exit() after a failed start-up gets here with the startup object still held.
    if (m_pZorAppObject != NULL)
    {
        // The member is cleared before DeleteSelf, so the CZorUserApp destructor's own check finds
        // nothing left to clear.
        CZorObject* p = m_pZorAppObject;
        m_pZorAppObject = NULL;
        p->DeleteSelf ();
    }
    if (m_blpComInitSucceeded)
    {
        ::CoUninitialize ();
        m_blpComInitSucceeded = FALSE;
    }
    m_npObjectState = 2;
}

void CZorAppInstance::Init (HINSTANCE hInstance, INT_PTR npArgC, wchar_t** ppszArgV,
                            const RUNTIME_CLASS_INFO* pZorAppRuntimeClass)
{
    // If the check returns, the early return below still stops a second call from replacing the
    // startup object.
    ZOR_ASSERT (pZorAppRuntimeClass != NULL && hInstance != NULL && npArgC >= 0 && m_hInstance == NULL &&
                    m_pZorAppObject == NULL && m_blpComInitSucceeded == FALSE,
                "zor_classes", 330);
    // Once only: a second call must not replace (and so lose) the startup object.
    if (m_pZorAppObject != NULL)
        return;

    m_hInstance = hInstance;
    m_npArgC = npArgC;
    m_ppszArgV = ppszArgV;
    m_dwMainThreadId = ::GetCurrentThreadId ();

    // Any non-negative HRESULT counts, including the one for an already initialized thread, since
    // that too needs a matching CoUninitialize.
    if (!m_blpComInitSucceeded)
        m_blpComInitSucceeded = ::CoInitializeEx (NULL, COINIT_APARTMENTTHREADED) >= 0 ? TRUE : FALSE;

    HDC hdc = ::GetDC (NULL);
    if (hdc != NULL)
    {
        // For example, 144 dots per inch gives a scale of 1.5; without a screen DC the scale stays
        // 1.0.
        m_dblDisplayScale = ::GetDeviceCaps (hdc, LOGPIXELSX) / 96.0;
        ::ReleaseDC (NULL, hdc);
    }

    if (pZorAppRuntimeClass == NULL)
    {
        exit (-1);
    }
    CZorObject* pObject = pZorAppRuntimeClass->CreateObject ();
    m_pZorAppObject = pObject;
    // Only a CZorUserApp is kept; any other object is deleted and the process exits after the
    // report.
    if (pObject != NULL && pObject->IsKindOf (CZorUserApp::sGetRuntimeClass ()))
        return;

    if (pObject != NULL)
        pObject->DeleteSelf ();
    m_pZorAppObject = NULL;
    ZOR_ASSERT (FALSE, "zor_classes", 349);
    exit (-1);
}

void CZorAppInstance::Uninit ()
{
    // Clearing the pointer and the COM flag lets the destructor skip both after a normal exit.
    CZorObject* p = m_pZorAppObject;
    if (p != NULL)
    {
        p->DeleteSelf ();
        m_pZorAppObject = NULL;
    }
    if (m_blpComInitSucceeded)
    {
        ::CoUninitialize ();
        m_blpComInitSucceeded = FALSE;
    }
}

CZorObject* CZorAppInstance::GetZorAppObject () const
{
    ZOR_ASSERT (m_pZorAppObject != NULL, "zor_app_instance", 106);
    return m_pZorAppObject;
}

// ---- Program classes ----------------------------------------------------------

ZOR_IMPLEMENT_RUNTIME_CLASS (CZorUserApp, CZorObject, "CZorUserApp", "zor_classes", 20)

CZorUserApp::CZorUserApp ()
{
    // One startup object per process: a further one is reported and not
    // registered, so the registration always names the first.
    if (ZOR_ASSERT (g_objZorApp.m_pZorAppObject == NULL, "zor_classes", 13))
        g_objZorApp.m_pZorAppObject = this;
}

CZorUserApp::CZorUserApp (const CZorUserApp& other) : CZorUserApp ()
{
    CopyContent (other);
}

CZorUserApp::~CZorUserApp ()
{
    // Never leave the instance holding a deleted object.
    if (g_objZorApp.m_pZorAppObject == this)
        g_objZorApp.m_pZorAppObject = NULL;
}

namespace rg_zorvane_base
{
ZOR_IMPLEMENT_RUNTIME_CLASS (rg_ChengXuLei, CZorUserApp, "rg_zorvane_base::rg_ChengXuLei", "zor_classes", 37)
ZOR_IMPLEMENT_RUNTIME_CLASS (rg_ChuangKouChengXuLei, rg_ChengXuLei, "rg_zorvane_base::rg_ChuangKouChengXuLei",
                             "zor_classes", 45)

const RUNTIME_CLASS_INFO* const* rg_ChengXuLei::GetBaseDataTypeClasses () const
{
    // CWString is the one value class with a record of its own; its bases
    // CZorBaseDataType and CZorString share CZorObject's.
    static const RUNTIME_CLASS_INFO* const s_aryClasses[] = {CWString::sGetRuntimeClass (), NULL};
    return s_aryClasses;
}

// Returning 1 lets every message go on to MFC, because 0 would consume it in
// CZorMFCApp::PreTranslateMessage.
int rg_ChuangKouChengXuLei::OnPreTranslateMessage (MSG*)
{
    return 1;
}

int rg_ChuangKouChengXuLei::OnIdle (LONG)
{
    // 0 asks for no further idle time.
    return 0;
}

void rg_ChuangKouChengXuLei::OnExit ()
{
}
}

// ---- The MFC application --------------------------------------------------------

BOOL CZorMfcAppBase::InitInstance ()
{
    AfxOleInit ();
    INITCOMMONCONTROLSEX icc = {sizeof (icc), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx (&icc);
    AfxEnableControlContainer ();
    CWinApp::InitInstance ();

    COleMessageFilter* pFilter = AfxOleGetMessageFilter ();
    if (pFilter != NULL)
    {
        // The OLE message filter turns off the busy dialog, tells callers to retry later while
        // busy, and keeps the not-responding dialog.
        pFilter->m_bEnableBusy = FALSE;
        pFilter->m_nBusyReply = SERVERCALL_RETRYLATER;
        pFilter->m_bEnableNotResponding = TRUE;
        pFilter->m_nTimeout = 0xFFFFFFFF;
    }
    return TRUE;
}

CZorMFCApp::CZorMFCApp () : m_pWinProgram (NULL)
{
}

BOOL CZorMFCApp::InitInstance ()
{
    CZorMfcAppBase::InitInstance ();

    g_objZorApp.Init (m_hInstance, __argc, __wargv, GetStartupRuntimeClass ());

    CZorObject* pAppObject = g_objZorApp.GetZorAppObject ();
    // For any other program m_pWinProgram stays NULL, so the message and idle hooks go straight to
    // MFC.
    if (pAppObject != NULL && pAppObject->IsKindOf (rg_zorvane_base::rg_ChuangKouChengXuLei::sGetRuntimeClass ()))
        m_pWinProgram = static_cast<rg_zorvane_base::rg_ChuangKouChengXuLei*> (pAppObject);

    int r = RunStartup ();
    // FALSE, whether from a failed startup or a missing main window, makes MFC end the application
    // instead of running its message loop.
    return (r != 0 && m_pMainWnd != NULL) ? TRUE : FALSE;
}

BOOL CZorMFCApp::PreTranslateMessage (MSG* pMsg)
{
    if (m_pWinProgram != NULL && m_pWinProgram->OnPreTranslateMessage (pMsg) == 0)
        return TRUE;
    return CZorMfcAppBase::PreTranslateMessage (pMsg);
}

BOOL CZorMFCApp::OnIdle (LONG lCount)
{
    BOOL blMore = CZorMfcAppBase::OnIdle (lCount);
    // Idle processing continues when either MFC or the program asks for more.
    if (m_pWinProgram != NULL && m_pWinProgram->OnIdle (lCount) != 0)
        blMore = TRUE;
    return blMore;
}

int CZorMFCApp::ExitInstance ()
{
    if (m_pWinProgram != NULL)
        m_pWinProgram->OnExit ();
    // Cleared before Uninit deletes the object, so no later hook reaches the deleted program.
    m_pWinProgram = NULL;
    g_objZorApp.Uninit ();
    return CZorMfcAppBase::ExitInstance ();
}
