/*
 * These tests drive CreateTopLevel on forms whose designed client size each test chooses. A
 * thread-bound CBT hook records the single CreateWindowEx request for a parentless container
 * window and can also refuse it. The tests check the size taken from the client area or given
 * outright, centring, styles, main-window registration, a refused second creation, the default
 * caption, and the startup answer when Windows refuses. TearDown drains the quit message and
 * requires MFC's main window pointer to be clear again.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <wchar.h>

#include "zcls_rg_startup_class.h"
#include "zor_test_support.h"
#include "zorvane/zorvane.h"

using rg_zorvane_MFCJieMian_base::CZorWinForm;

namespace
{
// A form whose designed client size the test chooses.
class CSizedForm : public CZorWinForm
{
public:
    CSizedForm (int nClientWidth, int nClientHeight) : m_nClientWidth (nClientWidth), m_nClientHeight (nClientHeight)
    {
    }
    int GetDefaultClientWidth () override { return m_nClientWidth; }
    int GetDefaultClientHeight () override { return m_nClientHeight; }

private:
    int m_nClientWidth;
    int m_nClientHeight;
};

// What CreateWindowEx was asked for, seen before Windows applies its own
// minimum track size to a top-level window.
struct CREATE_REQUEST
{
    int nCalls;
    // These are the values asked for, taken before Windows enlarges a top-level window to its own
    // minimum track size.
    int x, y, cx, cy;
    LONG lStyle;
    DWORD dwExStyle;
};
CREATE_REQUEST g_request;
HHOOK g_hHook;
// When set, the hook answers nonzero to HCBT_CREATEWND, which makes Windows fail the creation.
bool g_blRefuse;

LRESULT CALLBACK WatchCreate (int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_CREATEWND)
    {
        const CREATESTRUCTW* pcs = reinterpret_cast<CBT_CREATEWNDW*> (lParam)->lpcs;
        // Only forms: Windows makes helper windows of its own (IME) too.
        wchar_t szClass[64] = L"";
        ::GetClassNameW (reinterpret_cast<HWND> (wParam), szClass, 64);
        // Only parentless container windows count, so nCalls stays at one per form.
        if (pcs->hwndParent == NULL && wcscmp (szClass, L"ZorvaneWinContainer") == 0)
        {
            g_request.nCalls++;
            g_request.x = pcs->x;
            g_request.y = pcs->y;
            g_request.cx = pcs->cx;
            g_request.cy = pcs->cy;
            g_request.lStyle = pcs->style;
            g_request.dwExStyle = pcs->dwExStyle;
            if (g_blRefuse)
                return 1;
        }
    }
    return ::CallNextHookEx (g_hHook, nCode, wParam, lParam);
}

class FormCreateTest : public ::testing::Test
{
protected:
    void SetUp () override
    {
        g_request = {};
        g_blRefuse = false;
        g_hHook = ::SetWindowsHookExW (WH_CBT, &WatchCreate, NULL, ::GetCurrentThreadId ());
        ASSERT_NE (nullptr, g_hHook);
    }
    void TearDown () override
    {
        ::UnhookWindowsHookEx (g_hHook);
        // Destroying MFC's main window posts the quit message.
        zortest::DrainQuitMessages ();
        zortest::PumpMessages ();
        // Every test must destroy its form so that MFC no longer holds a main window.
        EXPECT_EQ (nullptr, g_objZorMfcApp.m_pMainWnd);
        EXPECT_TRUE (m_objCapture.Reports ().empty ());
    }

    zortest::CAssertCapture m_objCapture;
};

struct SIZE_CASE
{
    const char* szName;
    int nClientWidth, nClientHeight;
    int x, y, cx, cy;
    // Expected request; -1: centred on the screen for that size.
    int nExpectX, nExpectY;
    // When true, the expected width and height come from the designed client size instead of
    // nExpectCx and nExpectCy.
    bool blExpectDesignedSize;
    int nExpectCx, nExpectCy;
};

TEST_F (FormCreateTest, SizeAndPositionFollowTheDesignedClientAndTheScreen)
{
    const int nScreenW = ::GetSystemMetrics (SM_CXSCREEN);
    const int nScreenH = ::GetSystemMetrics (SM_CYSCREEN);
    const int D = CW_USEDEFAULT;
    // A default in either cx or cy brings in the designed size. A given size is passed through
    // unchanged. A designed width of 0 or a negative height asks for a size of 0 by 0. Default
    // coordinates centre the window on the screen.
    const SIZE_CASE cases[] = {
        {"all default", 500, 300, D, D, D, D, -1, -1, true, 0, 0},
        {"width alone default", 500, 300, D, D, D, 200, -1, -1, true, 0, 0},
        {"height alone default", 400, 250, D, D, 640, D, -1, -1, true, 0, 0},
        {"given position", 500, 300, 10, 20, D, D, 10, 20, true, 0, 0},
        {"given size", 500, 300, D, D, 640, 480, -1, -1, false, 640, 480},
        {"designed width 0", 0, 300, D, D, D, D, -1, -1, false, 0, 0},
        {"designed height negative", 500, -1, D, D, D, D, -1, -1, false, 0, 0},
    };
    for (const SIZE_CASE& c : cases)
    {
        SCOPED_TRACE (c.szName);
        g_request = {};
        CSizedForm objForm (c.nClientWidth, c.nClientHeight);
        ASSERT_EQ (1, objForm.CreateTopLevel (c.x, c.y, c.cx, c.cy, NULL));
        HWND hWnd = objForm.GetSafeHwnd ();
        ASSERT_NE (nullptr, hWnd);
        EXPECT_EQ (1, g_request.nCalls);
        EXPECT_TRUE (::IsWindowVisible (hWnd));
        EXPECT_EQ (static_cast<CWnd*> (objForm.GetWnd ()), g_objZorMfcApp.m_pMainWnd);

        int nExpectCx = c.nExpectCx, nExpectCy = c.nExpectCy;
        if (c.blExpectDesignedSize)
        {
            RECT rc = {0, 0, c.nClientWidth, c.nClientHeight};
            // Converting with the style actually requested turns the client size into the outer
            // size: for example, 500 by 300 plus the caption and frame.
            ASSERT_TRUE (::AdjustWindowRectEx (&rc, static_cast<DWORD> (g_request.lStyle), FALSE, g_request.dwExStyle));
            nExpectCx = rc.right - rc.left;
            nExpectCy = rc.bottom - rc.top;
            RECT rcClient = {};
            ::GetClientRect (hWnd, &rcClient);
            EXPECT_EQ (c.nClientWidth, rcClient.right);
            EXPECT_EQ (c.nClientHeight, rcClient.bottom);
        }
        EXPECT_EQ (nExpectCx, g_request.cx);
        EXPECT_EQ (nExpectCy, g_request.cy);
        // Centring example: on a screen 1920 wide, a window 500 wide starts at (1920-500)/2 = 710.
        EXPECT_EQ (c.nExpectX >= 0 ? c.nExpectX : (nScreenW - nExpectCx) / 2, g_request.x);
        EXPECT_EQ (c.nExpectY >= 0 ? c.nExpectY : (nScreenH - nExpectCy) / 2, g_request.y);
        EXPECT_EQ (static_cast<LONG> (WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU |
                                      WS_MINIMIZEBOX),
                   g_request.lStyle);
        // Windows itself adds the window edge to a captioned window.
        EXPECT_EQ (static_cast<DWORD> (WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE), g_request.dwExStyle);
        // Each case's window must be gone before the next form becomes the main window.
        ASSERT_TRUE (::DestroyWindow (hWnd));
    }
}

TEST_F (FormCreateTest, SecondCreateTopLevelGivesZeroAndNoSecondWindow)
{
    CSizedForm objForm (500, 300);
    ASSERT_EQ (1, objForm.CreateTopLevel (CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL));
    HWND hWnd = objForm.GetSafeHwnd ();
    // A form that already has a window answers 0, and the hook sees no second request.
    EXPECT_EQ (0, objForm.CreateTopLevel (CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL));
    EXPECT_EQ (1, g_request.nCalls);
    EXPECT_EQ (hWnd, objForm.GetSafeHwnd ());
    EXPECT_EQ (static_cast<CWnd*> (objForm.GetWnd ()), g_objZorMfcApp.m_pMainWnd);
    ::DestroyWindow (hWnd);
}

TEST_F (FormCreateTest, EmptyCaptionBecomesTheDefaultOne)
{
    CSizedForm objForm (200, 100);
    ASSERT_EQ (1, objForm.CreateTopLevel (CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL));
    wchar_t szCaption[64] = L"";
    ::GetWindowTextW (objForm.GetSafeHwnd (), szCaption, 64);
    EXPECT_STREQ (L"Zorvane应用程序", szCaption);
    ::DestroyWindow (objForm.GetSafeHwnd ());
}

TEST_F (FormCreateTest, StartupAnswersOneWhenWindowsRefusesTheMainWindow)
{
    // Creating the startup object registers it as the application object, as the next assertion
    // checks.
    CZorObject* pStartup = rg_zorvane_app::rg_startup_class::sCreateObject ();
    ASSERT_NE (nullptr, pStartup);
    ASSERT_EQ (pStartup, g_objZorApp.m_pZorAppObject);
    g_blRefuse = true;
    // With the main window refused by the hook, Startup still answers 1, and no window or MFC main
    // window is left behind.
    EXPECT_EQ (1, static_cast<rg_zorvane_app::rg_startup_class*> (pStartup)->Startup ());
    EXPECT_EQ (1, g_request.nCalls);
    EXPECT_EQ (nullptr, static_cast<rg_zorvane_app::rg_startup_class*> (pStartup)->m_objMainWindow.GetSafeHwnd ());
    EXPECT_EQ (nullptr, g_objZorMfcApp.m_pMainWnd);
    // DeleteSelf also clears the application object pointer.
    pStartup->DeleteSelf ();
    EXPECT_EQ (nullptr, g_objZorApp.m_pZorAppObject);
}
}
