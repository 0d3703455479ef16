// A real main window on the test thread, for driving its click handler:
// opened, closed and destroyed with the checks that every test shares (no
// runtime-check report, no block of framework memory left behind).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "zcls_rg_my_main_window.h"
#include "zor_test_support.h"

namespace clickhandlertest
{
using rg_zorvane_app::rg_my_main_window;
using rg_zorvane_MFCJieMian_base::rg_button3;

const int kDesignedId = 101;
const int kAddedId = 0xFFFF;

std::vector<HWND> GetChildren (HWND hParent);
// The button object held by element npIndex of the window's array.
rg_button3* GetAddedButton (const rg_my_main_window* pWindow, INT64 npIndex);

// A WH_CBT hook on the test thread for as long as it lives, so that a failed
// assertion does not leave it on for later tests.
class CThreadCbtHook
{
public:
    explicit CThreadCbtHook (HOOKPROC pfnHook);
    ~CThreadCbtHook ();
    CThreadCbtHook (const CThreadCbtHook&) = delete;
    CThreadCbtHook& operator= (const CThreadCbtHook&) = delete;

    bool IsSet () const { return m_hHook != NULL; }

private:
    HHOOK m_hHook;
};

class ClickHandlerTest : public ::testing::Test
{
protected:
    void SetUp () override;
    void TearDown () override;

    // Makes the window object and opens its window as the test thread's
    // top-level window.
    void Open ();
    // Destroys the window (Windows takes the buttons' windows with it) and
    // takes the quit message that the main-window rule posts.
    void CloseWindow ();
    // Deletes the window object; the framework's live blocks must be back
    // where they were before the test.
    void DestroyObject ();

    zortest::CAssertCapture m_objCapture;
    INT64 m_npLiveBlocks = 0;
    rg_my_main_window* m_pWindow = NULL;
    HWND m_hMain = NULL;
    HWND m_hDesigned = NULL;
};
}
