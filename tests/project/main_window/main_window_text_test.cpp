// SetText on the main window and its button, before and after their windows
// exist.
#include "main_window_fixture.h"

namespace
{
using mainwindowtest::GetWindowTextString;
using mainwindowtest::MainWindowTest;
using rg_zorvane_app::rg_my_main_window;
using rg_zorvane_MFCJieMian_base::CZorWinControl;

// Before the window exists SetText only keeps the text: no window has that caption until
// OpenWindow makes one with it.
TEST_F (MainWindowTest, TextSetBeforeCreationBecomesTheCaption)
{
    rg_my_main_window* pWindow = NewWindowObject ();
    pWindow->SetText (CWConstString (L"另一个标题"));
    EXPECT_EQ (nullptr, pWindow->GetSafeHwnd ());
    EXPECT_EQ (nullptr, ::FindWindowW (NULL, L"另一个标题"));

    HWND hWnd = OpenWindow ();
    ASSERT_NE (nullptr, hWnd);
    EXPECT_EQ (L"另一个标题", GetWindowTextString (hWnd));
    CloseWindow ();
    DestroyWindowObject ();
}

// SetText must show at once on both windows, but leave an update region only on the button; the
// form's caption changes without one.
TEST_F (MainWindowTest, TextSetAfterCreationShowsAtOnceAndRedrawsOnlyButtons)
{
    rg_my_main_window* pWindow = NewWindowObject ();
    ASSERT_NE (nullptr, OpenWindow ());
    struct CASE
    {
        const char* szWhat;
        CZorWinControl* pControl;
        const wchar_t* szText;
        BOOL blRedrawn;
    };
    const CASE aryCases[] = {
        {"form", pWindow, L"新的标题", FALSE},
        {"button", &pWindow->m_objButton1, L"新的按钮文字", TRUE},
    };
    for (const CASE& c : aryCases)
    {
        SCOPED_TRACE (c.szWhat);
        HWND hWnd = c.pControl->GetSafeHwnd ();
        ASSERT_NE (nullptr, hWnd);
        // Pending messages are pumped and the window validated first, so any update region seen
        // afterwards comes from SetText alone.
        zortest::PumpMessages ();
        ::ValidateRect (hWnd, NULL);
        ASSERT_FALSE (::GetUpdateRect (hWnd, NULL, FALSE));

        c.pControl->SetText (CWConstString (c.szText));
        EXPECT_EQ (c.szText, GetWindowTextString (hWnd));
        // GetUpdateRect answers nonzero only if an update region exists, so FALSE for the form
        // means nothing was invalidated.
        EXPECT_EQ (c.blRedrawn, ::GetUpdateRect (hWnd, NULL, FALSE));
    }
    CloseWindow ();
    DestroyWindowObject ();
}
}
