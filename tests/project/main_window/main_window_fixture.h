// A main window object made in process, its window on the test thread, and
// the checks that closing and destroying them leave nothing behind.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "live_main_window.h"
#include "window_query.h"
#include "zor_test_support.h"

namespace mainwindowtest
{
using rg_zorvane_app::rg_my_main_window;
using winquery::GetChildWindows;
using winquery::GetWindowTextString;
using zortest::kReceiverRefsOwnerAndBothButtons;
using zortest::kReceiverRefsOwnerAndSecondButton;
using zortest::ReceiverRefsWithAddedButtons;

class MainWindowTest : public ::testing::Test, public zortest::CLiveMainWindow
{
protected:
    void SetUp () override;
    void TearDown () override;

    // A new object from the class's creation function.
    rg_my_main_window* NewWindowObject ();
    // The object's window, as the startup method makes it.
    HWND OpenWindow ();
    // Destroys the window: being MFC's main window, that posts WM_QUIT.
    void CloseWindow ();
    void DestroyWindowObject ();

    zortest::CAssertCapture m_objCapture;
    INT64 m_npLiveBlocks = 0;
};
}
