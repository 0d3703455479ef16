// The program's main window object with its window on the test thread, made
// as the startup method makes it, for the in-process suites: the one way
// they open, close and delete it and take what that posts; and what holds
// its event receiver handle.
#pragma once

#include <windows.h>

#include "zcls_rg_my_main_window.h"

namespace zortest
{
using rg_zorvane_app::rg_my_main_window;

// References to the main window's event receiver handle: the window object
// holds one, and so does every click slot that names the handle. The second
// designed button's slot is bound when the object is made, the first one's
// when its window is created, an added button's when it is added; a click
// being sent holds one more while it runs.
const INT64 kReceiverRefOfOwner = 1;
const INT64 kReceiverRefsOwnerAndSecondButton = kReceiverRefOfOwner + 1;
const INT64 kReceiverRefsOwnerAndBothButtons = kReceiverRefOfOwner + 2;
const INT64 kReceiverRefOfClickBeingSent = 1;
inline INT64 ReceiverRefsWithAddedButtons (INT64 npAdded)
{
    return kReceiverRefsOwnerAndBothButtons + npAdded;
}

// The button object held by element npIndex of the window's array; NULL
// when the element holds none.
rg_zorvane_MFCJieMian_base::rg_button3* GetAddedButton (const rg_my_main_window* pWindow, INT64 npIndex);

// Holds one main window object; a suite's fixture derives from it (its tests
// then see m_pWindow and m_hWnd) or a test keeps one on the stack.
class CLiveMainWindow
{
public:
    CLiveMainWindow () = default;
    // Deletes the object if it is still there, with its window.
    ~CLiveMainWindow ();
    CLiveMainWindow (const CLiveMainWindow&) = delete;
    CLiveMainWindow& operator= (const CLiveMainWindow&) = delete;

    // A new object from the class's creation function.
    rg_my_main_window* NewObject ();
    // Creates the window as the startup method does (top level, the default
    // place and size) and handles what that posted; makes the object first
    // when there is none. Answers CreateTopLevel's answer.
    int Open ();
    // Destroys the window (Windows takes the buttons' windows with it), then
    // drains. Answers DestroyWindow's answer.
    BOOL Close ();
    // Deletes the object (its window goes with it), then drains.
    void Delete ();
    // A click on "动态生成组件", through the button's window procedure.
    void ClickDesignedButton ();

    rg_my_main_window& Get () const { return *m_pWindow; }
    HWND GetHwnd () const { return m_pWindow->GetSafeHwnd (); }
    // How many WM_QUIT the last drain took.
    int GetQuitsTaken () const { return m_nQuitsTaken; }

protected:
    // Takes the WM_QUIT that the end of MFC's main window posts, so that it
    // cannot end a later message box before it shows, then handles the rest.
    void Drain ();

    rg_my_main_window* m_pWindow = NULL;
    // The window as Open made it; NULL once Close or Delete took it.
    HWND m_hWnd = NULL;
    int m_nQuitsTaken = 0;
};
}
