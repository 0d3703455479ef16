/*
 * Methods of the window fixture: SetUp notes the live block count, which DestroyWindowObject
 * expects back after Delete; CloseWindow requires the window to be MFC's main window and checks
 * that closing cleared it and posted a quit; TearDown closes and deletes whatever a failing test
 * left, then requires no main window and no captured report.
 */
#include "main_window_fixture.h"

namespace mainwindowtest
{
void MainWindowTest::SetUp ()
{
    m_npLiveBlocks = g_objZorApp.GetMemManager ()->GetLiveBlockCount ();
}

void MainWindowTest::TearDown ()
{
    if (m_pWindow != NULL)
    {
        if (m_pWindow->GetSafeHwnd () != NULL)
            Close ();
        DestroyWindowObject ();
    }
    EXPECT_EQ (nullptr, g_objZorMfcApp.m_pMainWnd);
    EXPECT_TRUE (m_objCapture.Reports ().empty ());
}

rg_my_main_window* MainWindowTest::NewWindowObject ()
{
    return NewObject ();
}

HWND MainWindowTest::OpenWindow ()
{
    EXPECT_EQ (1, Open ());
    return m_pWindow->GetSafeHwnd ();
}

void MainWindowTest::CloseWindow ()
{
    ASSERT_EQ (static_cast<CWnd*> (m_pWindow->GetWnd ()), g_objZorMfcApp.m_pMainWnd);
    EXPECT_TRUE (Close ());
    EXPECT_EQ (nullptr, m_pWindow->GetSafeHwnd ());
    EXPECT_EQ (nullptr, g_objZorMfcApp.m_pMainWnd);
    EXPECT_LE (1, GetQuitsTaken ()) << "no quit message posted";
}

void MainWindowTest::DestroyWindowObject ()
{
    Delete ();
    EXPECT_EQ (m_npLiveBlocks, g_objZorApp.GetMemManager ()->GetLiveBlockCount ());
}
}
