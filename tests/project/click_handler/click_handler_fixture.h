// A real main window on the test thread, for driving its click handler:
// opened, closed and destroyed with the checks that every test shares (no
// runtime-check report, no block of framework memory left behind).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "live_main_window.h"
#include "window_query.h"
#include "zor_test_support.h"

namespace clickhandlertest
{
using rg_zorvane_app::rg_my_main_window;
using rg_zorvane_MFCJieMian_base::rg_button3;
using winquery::GetChildWindows;
using zortest::GetAddedButton;
using zortest::kReceiverRefOfClickBeingSent;
using zortest::kReceiverRefsOwnerAndBothButtons;
using zortest::ReceiverRefsWithAddedButtons;

const int kDesignedId = 101;
const int kAddedId = 0xFFFF;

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

class ClickHandlerTest : public ::testing::Test, public zortest::CLiveMainWindow
{
protected:
    void SetUp () override;
    void TearDown () override;

    // Makes the window object and opens its window as the test thread's
    // top-level window.
    void Open ();
    // Destroys the window and takes the quit message that the main-window
    // rule posts.
    void CloseWindow ();
    // Deletes the window object; the framework's live blocks must be back
    // where they were before the test.
    void DestroyObject ();

    zortest::CAssertCapture m_objCapture;
    INT64 m_npLiveBlocks = 0;
    HWND m_hDesigned = NULL;
};
}
