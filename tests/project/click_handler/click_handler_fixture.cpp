/*
 * Implements the shared fixture and the thread hook wrapper. SetUp records the framework's live
 * block count. TearDown closes a window that is still open and deletes an object that is still
 * there, so a test that stops early still releases both. It then requires that the runtime checks
 * reported nothing. DestroyObject compares the live block count with SetUp's.
 */
#include "click_handler_fixture.h"

namespace clickhandlertest
{
// Hooks only the calling thread. On failure m_hHook is NULL, which IsSet reports and the
// destructor skips.
CThreadCbtHook::CThreadCbtHook (HOOKPROC pfnHook)
    : m_hHook (::SetWindowsHookExW (WH_CBT, pfnHook, NULL, ::GetCurrentThreadId ()))
{
}

CThreadCbtHook::~CThreadCbtHook ()
{
    if (m_hHook != NULL)
        ::UnhookWindowsHookEx (m_hHook);
}

void ClickHandlerTest::SetUp ()
{
    m_npLiveBlocks = g_objZorApp.GetMemManager ()->GetLiveBlockCount ();
}

void ClickHandlerTest::TearDown ()
{
    if (m_hWnd != NULL && ::IsWindow (m_hWnd))
        CloseWindow ();
    if (m_pWindow != NULL)
        DestroyObject ();
    EXPECT_TRUE (m_objCapture.Reports ().empty ()) << "runtime check reported: " << ::testing::PrintToString (
                                                           m_objCapture.Reports ());
}

void ClickHandlerTest::Open ()
{
    ASSERT_NE (NewObject (), nullptr);
    ASSERT_EQ (CLiveMainWindow::Open (), 1);
    ASSERT_NE (m_hWnd, nullptr);
    // m_hDesigned is NULL if the designed button has no window.
    m_hDesigned = ::GetDlgItem (m_hWnd, kDesignedId);
}

void ClickHandlerTest::CloseWindow ()
{
    EXPECT_TRUE (Close ());
    // Cleared because the designed button's window has gone with its parent.
    m_hDesigned = NULL;
}

void ClickHandlerTest::DestroyObject ()
{
    Delete ();
    EXPECT_EQ (g_objZorApp.GetMemManager ()->GetLiveBlockCount (), m_npLiveBlocks) << "framework blocks left behind";
}
}
