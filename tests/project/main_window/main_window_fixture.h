// A main window object made in process, its window on the test thread, and
// the checks that closing and destroying them leave nothing behind.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zcls_rg_my_main_window.h"
#include "zor_test_support.h"

namespace mainwindowtest
{
using rg_zorvane_app::rg_my_main_window;

std::wstring GetText (HWND hWnd);
std::vector<HWND> GetChildren (HWND hParent);

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp () override;
    void TearDown () override;

    // A new object from the class's creation function.
    rg_my_main_window* NewWindowObject ();
    // Its window, as the startup method makes it.
    HWND CreateWindowOf (rg_my_main_window* pWindow);
    // Destroys the window: being MFC's main window, that posts WM_QUIT.
    void CloseWindowOf (rg_my_main_window* pWindow);
    void DestroyWindowObject ();

    zortest::CAssertCapture m_objCapture;
    INT64 m_npLiveBlocks = 0;
    rg_my_main_window* m_pWindow = NULL;
};
}
