/*
 * Holds the process's one application object and drives it. The first CWinApp constructed becomes
 * the global. AfxWinMain, reached from wWinMain, gives it the instance handle, watches the UI
 * thread while it runs, and calls InitInstance and then Run. Run's loop gives idle time first,
 * then gets, pretranslates and dispatches messages. Every Windows call in the loop that can run
 * window procedures goes through AfxCallWindows, so an exception they caught leaves the loop.
 * ExitInstance ends OLE and answers the quit code.
 */
#include "mfc/mfc_app.h"
#include "mfc/mfc_ole.h"
#include "mfc/mfc_wnd.h"
#include "ui_thread_watch.h"

namespace
{
CWinApp* g_pApp = NULL;

// Messages that say nothing new happened, so they do not restart idle time.
BOOL IsIdleMessage (const MSG& msg)
{
    return msg.message != WM_MOUSEMOVE && msg.message != WM_NCMOUSEMOVE && msg.message != WM_PAINT &&
           msg.message != 0x0118 /* WM_SYSTIMER: caret blink */;
}
}

CWinApp* AfxGetApp ()
{
    return g_pApp;
}

CWinApp::CWinApp () : m_hInstance (NULL), m_pMainWnd (NULL), m_nQuitCode (0)
{
    // Only the first object constructed registers; a later one leaves the global as it is.
    if (g_pApp == NULL)
        g_pApp = this;
}

CWinApp::~CWinApp ()
{
    if (g_pApp == this)
        g_pApp = NULL;
}

BOOL CWinApp::InitInstance ()
{
    return TRUE;
}

BOOL CWinApp::PreTranslateMessage (MSG* pMsg)
{
    // From the target window up to its top-level ancestor.
    for (HWND hWnd = pMsg->hwnd; hWnd != NULL; hWnd = ::GetParent (hWnd))
    {
        CWnd* pWnd = CWnd::FromHandlePermanent (hWnd);
        if (pWnd != NULL && pWnd->PreTranslateMessage (pMsg))
            return TRUE;
    }
    return FALSE;
}

BOOL CWinApp::OnIdle (LONG)
{
    return FALSE;
}

int CWinApp::Run ()
{
    MSG msg = {};
    BOOL blIdle = TRUE;
    LONG lIdleCount = 0;
    for (;;)
    {
        // Each of these calls can run window procedures (sent messages are
        // delivered inside the first two); what they caught leaves the loop.
        while (blIdle && !AfxCallWindows ([&] { return ::PeekMessageW (&msg, NULL, 0, 0, PM_NOREMOVE); }))
        {
            if (!OnIdle (lIdleCount++))
                blIdle = FALSE;
        }

        BOOL blGot = AfxCallWindows ([&] { return ::GetMessageW (&msg, NULL, 0, 0); });
        // 0 means WM_QUIT was retrieved and -1 an error; either ends the loop.
        if (blGot == 0 || blGot == -1)
            break;
        if (!PreTranslateMessage (&msg))
        {
            ::TranslateMessage (&msg);
            AfxCallWindows ([&] { return ::DispatchMessageW (&msg); });
        }
        // A real message restarts idle time with a count of 0. Mouse moves, paints and caret
        // blinks leave it off, so OnIdle is not called again for them.
        if (IsIdleMessage (msg))
        {
            blIdle = TRUE;
            lIdleCount = 0;
        }
    }
    // GetMessageW's error gives -1; a WM_QUIT gives its wParam, so PostQuitMessage (3) exits with
    // 3.
    m_nQuitCode = (msg.message == WM_QUIT) ? static_cast<int> (msg.wParam) : -1;
    return ExitInstance ();
}

int CWinApp::ExitInstance ()
{
    AfxOleTerm ();
    return m_nQuitCode;
}

int AfxWinMain (HINSTANCE hInstance, HINSTANCE, LPWSTR, int)
{
    CWinApp* pApp = AfxGetApp ();
    // Without a constructed CWinApp nothing runs and the exit code is -1.
    if (pApp == NULL)
        return -1;
    pApp->m_hInstance = hInstance;
    CAfxUiThreadWatch watch;
    if (!pApp->InitInstance ())
    {
        if (pApp->m_pMainWnd != NULL)
            pApp->m_pMainWnd->DestroyWindow ();
        pApp->ExitInstance ();
        return -1;
    }
    return pApp->Run ();
}

extern "C" int WINAPI wWinMain (HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow)
{
    return AfxWinMain (hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
