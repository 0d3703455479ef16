// The application object: start-up, the message loop and the main-window rule.
#pragma once

#include <windows.h>

class CWnd;

class CWinApp
{
public:
    CWinApp ();
    virtual ~CWinApp ();

    HINSTANCE m_hInstance;
    // Destroying this window ends the message loop.
    CWnd* m_pMainWnd;

    virtual BOOL InitInstance ();
    virtual int Run ();
    virtual BOOL PreTranslateMessage (MSG* pMsg);
    // TRUE asks for more idle time.
    virtual BOOL OnIdle (LONG lCount);
    // Gives the process exit code.
    virtual int ExitInstance ();

protected:
    // The wParam of WM_QUIT once the loop has ended.
    int m_nQuitCode;

private:
    CWinApp (const CWinApp&) = delete;
    CWinApp& operator= (const CWinApp&) = delete;
};

class CWinAppEx : public CWinApp
{
};

// The one application object of the process, or NULL outside its lifetime.
CWinApp* AfxGetApp ();

// Drives the application object: InitInstance, then the loop or, when
// InitInstance fails, ExitInstance and exit code -1.
int AfxWinMain (HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow);
