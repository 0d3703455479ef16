#include "click_handler_fixture.h"

namespace clickhandlertest
{
std::vector<HWND> GetChildren (HWND hParent)
{
    std::vector<HWND> aryChildren;
    for (HWND h = ::GetWindow (hParent, GW_CHILD); h != NULL; h = ::GetWindow (h, GW_HWNDNEXT))
        aryChildren.push_back (h);
    return aryChildren;
}

rg_button3* GetAddedButton (const rg_my_main_window* pWindow, INT64 npIndex)
{
    CZorWrapperObject* pWrapper = static_cast<CZorWrapperObject*> (pWindow->m_aryDynamicObjects.GetAt (npIndex));
    if (pWrapper == NULL || !pWrapper->IsZorObjectClass (rg_button3::sGetRuntimeClass ()))
        return NULL;
    return static_cast<rg_button3*> (pWrapper->GetZorObjectPointer ());
}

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
    if (m_hMain != NULL && ::IsWindow (m_hMain))
        CloseWindow ();
    if (m_pWindow != NULL)
        DestroyObject ();
    EXPECT_TRUE (m_objCapture.Reports ().empty ()) << "runtime check reported: " << ::testing::PrintToString (
                                                           m_objCapture.Reports ());
}

void ClickHandlerTest::Open ()
{
    m_pWindow = static_cast<rg_my_main_window*> (rg_my_main_window::sCreateObject ());
    ASSERT_NE (m_pWindow, nullptr);
    ASSERT_EQ (m_pWindow->CreateTopLevel (CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL), 1);
    zortest::PumpMessages ();
    m_hMain = m_pWindow->GetSafeHwnd ();
    ASSERT_NE (m_hMain, nullptr);
    m_hDesigned = ::GetDlgItem (m_hMain, kDesignedId);
}

void ClickHandlerTest::CloseWindow ()
{
    EXPECT_TRUE (::DestroyWindow (m_hMain));
    // The quit message must not end a later test's message box at once.
    MSG msg;
    while (::PeekMessageW (&msg, NULL, 0, 0, PM_REMOVE))
    {
        if (msg.message != WM_QUIT)
            ::DispatchMessageW (&msg);
    }
    m_hMain = NULL;
    m_hDesigned = NULL;
}

void ClickHandlerTest::DestroyObject ()
{
    m_pWindow->DeleteSelf ();
    m_pWindow = NULL;
    EXPECT_EQ (g_objZorApp.GetMemManager ()->GetLiveBlockCount (), m_npLiveBlocks) << "framework blocks left behind";
}
}
