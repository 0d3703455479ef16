// The application start-up in process: InitInstance of the MFC application
// object, the state it leaves, and the way back through ExitInstance. Its own
// executable, since Init runs once per process.
#include <gtest/gtest.h>

#include <objbase.h>

#include <string>
#include <vector>

#include "mfc/mfc_ole.h"
#include "window_query.h"
#include "zcls_rg_startup_class.h"
#include "zor_test_support.h"

namespace
{
using rg_zorvane_app::rg_startup_class;

// Gives the startup object that is already registered, so that a second Init
// leaves the registration as it is.
CZorObject* GiveRegisteredObject ()
{
    // Used as the creation function of the record given to a second Init, so that call makes
    // nothing and hands back the object already registered.
    return g_objZorApp.m_pZorAppObject;
}

// InitInstance must register the startup object, show its main window and set up COM and the
// message filter; ExitInstance must free it all, live blocks included.
TEST (StartupOrder, InitInstanceStartsTheProgramAndExitInstanceEndsIt)
{
    zortest::CAssertCapture capture;
    const INT64 npLiveBlocks = g_objZorApp.GetMemManager ()->GetLiveBlockCount ();
    ASSERT_EQ (nullptr, g_objZorApp.m_pZorAppObject);

    // InitInstance works with this instance handle, which Init is given again below.
    g_objZorMfcApp.m_hInstance = ::GetModuleHandleW (NULL);
    ASSERT_TRUE (g_objZorMfcApp.InitInstance ());

    // The startup object, kept as the window program, owns the main window.
    CZorObject* pAppObject = g_objZorApp.m_pZorAppObject;
    ASSERT_NE (nullptr, pAppObject);
    ASSERT_EQ (1, pAppObject->IsKindOf (rg_startup_class::sGetRuntimeClass ()));
    rg_startup_class* pStartup = static_cast<rg_startup_class*> (pAppObject);
    // The same object serves both as the registered application object and as MFC's window
    // program.
    EXPECT_EQ (static_cast<rg_zorvane_base::rg_ChuangKouChengXuLei*> (pStartup), g_objZorMfcApp.m_pWinProgram);
    ASSERT_NE (nullptr, g_objZorMfcApp.m_pMainWnd);
    EXPECT_EQ (static_cast<CWnd*> (pStartup->m_objMainWindow.GetWnd ()), g_objZorMfcApp.m_pMainWnd);
    HWND hMainWnd = g_objZorMfcApp.m_pMainWnd->m_hWnd;
    EXPECT_TRUE (::IsWindowVisible (hMainWnd));
    EXPECT_EQ (L"我的主窗口", winquery::GetWindowTextString (hMainWnd));

    // A single-threaded apartment on this thread.
    APTTYPE aptType = APTTYPE_CURRENT;
    APTTYPEQUALIFIER aptQualifier = APTTYPEQUALIFIER_NONE;
    ASSERT_EQ (S_OK, ::CoGetApartmentType (&aptType, &aptQualifier));
    EXPECT_TRUE (aptType == APTTYPE_STA || aptType == APTTYPE_MAINSTA) << aptType;
    // RPC_E_CHANGED_MODE shows this thread already has an apartment of another model, so it was
    // not left uninitialised.
    EXPECT_EQ (RPC_E_CHANGED_MODE, ::CoInitializeEx (NULL, COINIT_MULTITHREADED));
    EXPECT_TRUE (g_objZorApp.m_blpComInitSucceeded);
    EXPECT_EQ (::GetCurrentThreadId (), g_objZorApp.m_dwMainThreadId);

    COleMessageFilter* pFilter = AfxOleGetMessageFilter ();
    ASSERT_NE (nullptr, pFilter);
    // The message filter settings InitInstance is expected to leave.
    EXPECT_FALSE (pFilter->m_bEnableBusy);
    EXPECT_EQ (static_cast<DWORD> (SERVERCALL_RETRYLATER), pFilter->m_nBusyReply);
    EXPECT_TRUE (pFilter->m_bEnableNotResponding);
    EXPECT_EQ (0xFFFFFFFFu, pFilter->m_nTimeout);
    EXPECT_TRUE (capture.Reports ().empty ());

    // Init runs once per process: a second call is reported.
    RUNTIME_CLASS_INFO infRegistered = {};
    ZorRuntimeClassInit (&infRegistered, "rg_zorvane_app::rg_startup_class", &GiveRegisteredObject);
    // Same arguments as the first Init, only with the record above; a single report must follow
    // and the registered object must be unchanged.
    g_objZorApp.Init (g_objZorApp.m_hInstance, g_objZorApp.m_npArgC, g_objZorApp.m_ppszArgV, &infRegistered);
    ASSERT_EQ (1u, capture.Reports ().size ());
    EXPECT_NE (std::wstring::npos, capture.Reports ()[0].find (L"运行时校验失败(\"zor_classes\", 330): "));
    EXPECT_EQ (pAppObject, g_objZorApp.m_pZorAppObject);
    // Cleared so the final check sees only reports raised from here on.
    capture.Clear ();

    // Closing the main window ends the message loop.
    EXPECT_TRUE (::DestroyWindow (hMainWnd));
    EXPECT_EQ (nullptr, g_objZorMfcApp.m_pMainWnd);
    MSG msg;
    // WM_QUIT is removed so it cannot end a later message loop in this process.
    EXPECT_TRUE (::PeekMessageW (&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    zortest::PumpMessages ();

    // ExitInstance must free the startup object, clear both pointers and return the live block
    // count to its value before InitInstance.
    g_objZorMfcApp.ExitInstance ();
    EXPECT_EQ (nullptr, g_objZorApp.m_pZorAppObject);
    EXPECT_EQ (nullptr, g_objZorMfcApp.m_pWinProgram);
    EXPECT_EQ (npLiveBlocks, g_objZorApp.GetMemManager ()->GetLiveBlockCount ());
    EXPECT_TRUE (capture.Reports ().empty ());
}

// Both getters must give the same record on every call and never fill it again.
TEST (StartupOrder, StartupRecordIsSetUpOnceAndTheSameOnEveryCall)
{
    zortest::CAssertCapture capture;
    const RUNTIME_CLASS_INFO* pinf = GetStartupRuntimeClass ();
    ASSERT_EQ (rg_startup_class::sGetRuntimeClass (), pinf);
    // Marks in the record: a getter that filled its record again on a later
    // call, or gave a new record, would not show them.
    RUNTIME_CLASS_INFO* pRecord = const_cast<RUNTIME_CLASS_INFO*> (pinf);
    // Kept whole, so the record is restored after the marks whatever they changed.
    const RUNTIME_CLASS_INFO infKept = *pRecord;
    pRecord->m_pfnCreateObject = &GiveRegisteredObject;
    // XOR with 2 flips a single bit of the hash; XOR with 2 again gives it back.
    pRecord->m_dwClassFullNameHash ^= 2;
    const RUNTIME_CLASS_INFO* const aryAgain[] = {GetStartupRuntimeClass (), rg_startup_class::sGetRuntimeClass ()};
    // Copied before the restore, so the marks seen by the later calls can be checked after it.
    const RUNTIME_CLASS_INFO infSeen = *aryAgain[0];
    *pRecord = infKept;

    for (const RUNTIME_CLASS_INFO* pAgain : aryAgain)
        EXPECT_EQ (pinf, pAgain);
    // Both marks survived the later calls, so neither getter filled the record again.
    EXPECT_EQ (&GiveRegisteredObject, infSeen.m_pfnCreateObject);
    EXPECT_EQ (infKept.m_dwClassFullNameHash ^ 2, infSeen.m_dwClassFullNameHash);
    // The restore put back the real creation function.
    EXPECT_EQ (&rg_startup_class::sCreateObject, pinf->m_pfnCreateObject);
    EXPECT_TRUE (capture.Reports ().empty ());
}

// What the MFC application asks of its window program, in order.
std::vector<std::string> g_aryCalls;
// Private message numbers above WM_APP; only these three are logged.
const UINT kConsumed = WM_APP + 1;
const UINT kFirst = WM_APP + 2;
const UINT kSecond = WM_APP + 3;
HWND g_hTarget = NULL;
int g_nIdleCalls = 0;

// NULL for any other message, so system traffic stays out of the log.
const char* NameOf (UINT nMessage)
{
    return nMessage == kConsumed ? "consumed" : nMessage == kFirst ? "first" : nMessage == kSecond ? "second" : NULL;
}

// Logs only the messages that reached the window, that is, those the program did not consume.
LRESULT CALLBACK NoteDispatched (HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (NameOf (nMessage) != NULL)
        g_aryCalls.push_back (std::string ("window ") + NameOf (nMessage));
    return ::DefWindowProcW (hWnd, nMessage, wParam, lParam);
}

// Consumes one message, asks for the second in its first idle time and ends
// the loop when it comes.
class CNotingProgram : public rg_zorvane_base::rg_ChuangKouChengXuLei
{
public:
    // Logs "deleted", so the order shows the program freed after OnExit.
    ~CNotingProgram () override { g_aryCalls.push_back ("deleted"); }

    // Answers 0 for the consumed message, which is never dispatched, and 1 otherwise; on the
    // second it posts the quit yet still lets it be dispatched.
    int OnPreTranslateMessage (MSG* pMsg) override
    {
        const char* szName = NameOf (pMsg->message);
        if (szName == NULL)
            return 1;
        g_aryCalls.push_back (std::string ("pre ") + szName);
        if (pMsg->message == kSecond)
            ::PostQuitMessage (7);
        return pMsg->message == kConsumed ? 0 : 1;
    }
    int OnIdle (LONG lCount) override
    {
        // Only the first idle call logs and posts the second message; the count is logged,
        // expected 0.
        if (g_nIdleCalls++ == 0)
        {
            g_aryCalls.push_back ("idle " + std::to_string (lCount));
            ::PostMessageW (g_hTarget, kSecond, 0, 0);
        }
        // Answering 0 asks for no more idle calls until the next message.
        return 0;
    }
    void OnExit () override { g_aryCalls.push_back ("exit"); }
};

// Run must pass each message to the program before dispatch, call idle, return the quit code and
// end with OnExit and the program's deletion.
TEST (StartupOrder, TheMessageLoopAsksTheWindowProgramAndExitInstanceEndsIt)
{
    zortest::CAssertCapture capture;
    ASSERT_EQ (nullptr, g_objZorApp.m_pZorAppObject);
    const INT64 npLiveBlocks = g_objZorApp.GetMemManager ()->GetLiveBlockCount ();
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &NoteDispatched;
    wc.hInstance = ::GetModuleHandleW (NULL);
    wc.lpszClassName = L"ZorNotingTarget";
    ASSERT_NE (0, ::RegisterClassW (&wc));
    // A message-only window, which receives posted messages without being shown.
    g_hTarget = ::CreateWindowExW (0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
    ASSERT_NE (nullptr, g_hTarget);
    // Messages and quits left by earlier tests are taken out, so the first quit Run sees is the
    // program's own.
    zortest::PumpMessages ();
    zortest::DrainQuitMessages ();

    g_aryCalls.clear ();
    g_nIdleCalls = 0;
    // Made through ZorNewObject, which registers it as the application object.
    CNotingProgram* pProgram = ZorNewObject<CNotingProgram> ();
    ASSERT_EQ (pProgram, g_objZorApp.m_pZorAppObject);
    g_objZorMfcApp.m_pWinProgram = pProgram;
    ::PostMessageW (g_hTarget, kConsumed, 0, 0);
    ::PostMessageW (g_hTarget, kFirst, 0, 0);

    // 7 is the code passed to PostQuitMessage when the second message arrived.
    EXPECT_EQ (7, g_objZorMfcApp.Run ());

    EXPECT_EQ ((std::vector<std::string> {"pre consumed", "pre first", "window first", "idle 0", "pre second",
                                          "window second", "exit", "deleted"}),
               g_aryCalls);
    // Run itself cleared the program pointer and the registration and freed the program.
    EXPECT_EQ (nullptr, g_objZorMfcApp.m_pWinProgram);
    EXPECT_EQ (nullptr, g_objZorApp.m_pZorAppObject);
    EXPECT_EQ (npLiveBlocks, g_objZorApp.GetMemManager ()->GetLiveBlockCount ());
    ::DestroyWindow (g_hTarget);
    EXPECT_TRUE (capture.Reports ().empty ());
}
}
