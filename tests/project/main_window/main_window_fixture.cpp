#include "main_window_fixture.h"

namespace mainwindowtest
{
std::wstring GetText (HWND hWnd)
{
    wchar_t szText[256] = L"";
    ::GetWindowTextW (hWnd, szText, 256);
    return szText;
}

std::vector<HWND> GetChildren (HWND hParent)
{
    std::vector<HWND> aryChildren;
    for (HWND h = ::GetWindow (hParent, GW_CHILD); h != NULL; h = ::GetWindow (h, GW_HWNDNEXT))
        aryChildren.push_back (h);
    return aryChildren;
}

void MainWindowTest::SetUp ()
{
    m_npLiveBlocks = g_objZorApp.GetMemManager ()->GetLiveBlockCount ();
}

void MainWindowTest::TearDown ()
{
    if (m_pWindow != NULL)
    {
        if (m_pWindow->GetSafeHwnd () != NULL)
            ::DestroyWindow (m_pWindow->GetSafeHwnd ());
        zortest::PumpMessages ();
        DestroyWindowObject ();
    }
    EXPECT_EQ (nullptr, g_objZorMfcApp.m_pMainWnd);
    EXPECT_TRUE (m_objCapture.Reports ().empty ());
}

rg_my_main_window* MainWindowTest::NewWindowObject ()
{
    m_pWindow = static_cast<rg_my_main_window*> (rg_my_main_window::sCreateObject ());
    return m_pWindow;
}

HWND MainWindowTest::CreateWindowOf (rg_my_main_window* pWindow)
{
    EXPECT_EQ (1, pWindow->CreateTopLevel (CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL));
    zortest::PumpMessages ();
    return pWindow->GetSafeHwnd ();
}

void MainWindowTest::CloseWindowOf (rg_my_main_window* pWindow)
{
    ASSERT_EQ (static_cast<CWnd*> (pWindow->GetWnd ()), g_objZorMfcApp.m_pMainWnd);
    EXPECT_TRUE (::DestroyWindow (pWindow->GetSafeHwnd ()));
    EXPECT_EQ (nullptr, pWindow->GetSafeHwnd ());
    EXPECT_EQ (nullptr, g_objZorMfcApp.m_pMainWnd);
    MSG msg;
    EXPECT_TRUE (::PeekMessageW (&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    zortest::PumpMessages ();
}

void MainWindowTest::DestroyWindowObject ()
{
    m_pWindow->DeleteSelf ();
    m_pWindow = NULL;
    EXPECT_EQ (m_npLiveBlocks, g_objZorApp.GetMemManager ()->GetLiveBlockCount ());
}
}
