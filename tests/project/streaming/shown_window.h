// A main window whose window is shown, made as the startup method makes it.
#pragma once

#include "zcls_rg_my_main_window.h"

namespace streamtest
{
class CShownMainWindow
{
public:
    CShownMainWindow ();
    // Destroys the window too; drops the WM_QUIT that this posts.
    ~CShownMainWindow ();
    CShownMainWindow (const CShownMainWindow&) = delete;
    CShownMainWindow& operator= (const CShownMainWindow&) = delete;

    rg_zorvane_app::rg_my_main_window& Get () { return *m_pWindow; }
    HWND GetHwnd () const { return m_pWindow->GetSafeHwnd (); }
    // A click on "动态生成组件".
    void ClickDesignedButton ();

private:
    rg_zorvane_app::rg_my_main_window* m_pWindow;
};
}
