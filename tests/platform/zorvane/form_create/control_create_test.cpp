// What a control's window is created with: the control ID always goes to
// Windows as the child ID, so a control without a parent window is refused;
// a top-level form passes its menu (or none) instead. And the control
// protocol's window-message operation, which the base leaves unhandled.
#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>

#include "test_thread.h"
#include "zcls_rg_my_main_window.h"
#include "zor_test_support.h"
#include "zorvane/zorvane.h"

namespace
{
namespace ui = rg_zorvane_MFCJieMian_base;

// The last creation request of a window of the given class on this thread.
struct SEEN_CREATE
{
    // Counts the matching creations; each attempt must reach Windows exactly once, even the ones
    // Windows refuses.
    int nCalls;
    HWND hWndParent;
    HMENU hMenu;
};
SEEN_CREATE g_seen;
// Each test sets this before it creates anything; the comparison ignores case.
const wchar_t* g_szWatchedClass = L"";

// A WH_CBT hook sees HCBT_CREATEWND before the window exists, so the parent and menu of a creation
// that Windows then refuses are still recorded.
LRESULT CALLBACK WatchCreate (int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_CREATEWND)
    {
        wchar_t szClass[64] = L"";
        ::GetClassNameW (reinterpret_cast<HWND> (wParam), szClass, 64);
        if (_wcsicmp (szClass, g_szWatchedClass) == 0)
        {
            // For a child window the hMenu field of the create request carries the child ID.
            const CREATESTRUCTW* pcs = reinterpret_cast<CBT_CREATEWNDW*> (lParam)->lpcs;
            g_seen.nCalls++;
            g_seen.hWndParent = pcs->hwndParent;
            g_seen.hMenu = pcs->hMenu;
        }
    }
    // Passing the call on lets every creation go ahead; this hook only watches.
    return ::CallNextHookEx (NULL, nCode, wParam, lParam);
}

class ControlCreateTest : public ::testing::Test
{
protected:
    void SetUp () override
    {
        g_seen = {};
        // The hook is bound to this thread only, so windows made on other threads go unseen.
        m_hHook = ::SetWindowsHookExW (WH_CBT, &WatchCreate, NULL, ::GetCurrentThreadId ());
        ASSERT_NE (nullptr, m_hHook);
    }
    void TearDown () override
    {
        ::UnhookWindowsHookEx (m_hHook);
        // Destroying the main window posts a quit message, which is drained so that it does not
        // end a later message loop.
        zortest::DrainQuitMessages ();
        zortest::PumpMessages ();
        EXPECT_EQ (nullptr, g_objZorMfcApp.m_pMainWnd);
        EXPECT_TRUE (m_objCapture.Reports ().empty ());
    }

    zortest::CAssertCapture m_objCapture;
    HHOOK m_hHook = NULL;
};

enum PARENT
{
    PARENT_WITH_WINDOW,
    PARENT_WITHOUT_WINDOW,
    PARENT_NONE
};

TEST_F (ControlCreateTest, TheControlIdIsTheChildIdAndWithoutAParentWindowsRefuses)
{
    struct CASE
    {
        const char* szName;
        PARENT parent;
        int nCtrlID;
        int nExpectCreated;
        DWORD dwExpectError;
    };
    // 0xFFFF is the largest 16-bit ID and is still accepted. With no parent window, Windows reads
    // the ID as a menu handle and fails with ERROR_INVALID_MENU_HANDLE.
    const CASE aryCases[] = {
        {"parent window, ID 101", PARENT_WITH_WINDOW, 101, 1, 0},
        {"parent window, ID 0xFFFF", PARENT_WITH_WINDOW, 0xFFFF, 1, 0},
        {"no parent, ID 101", PARENT_NONE, 101, 0, ERROR_INVALID_MENU_HANDLE},
        {"parent without a window, ID 0xFFFF", PARENT_WITHOUT_WINDOW, 0xFFFF, 0, ERROR_INVALID_MENU_HANDLE},
    };
    g_szWatchedClass = L"Button";
    ui::CZorWinForm objParent;
    ASSERT_EQ (1, objParent.CreateTopLevel (CW_USEDEFAULT, CW_USEDEFAULT, 300, 200, NULL));
    // This form is never created, so it serves as a parent that has no window.
    ui::CZorWinForm objWindowless;
    for (const CASE& c : aryCases)
    {
        SCOPED_TRACE (c.szName);
        g_seen = {};
        ui::rg_button3 objButton;
        objButton.SetText (CWConstString (L"按钮"));
        ui::CZorWinControl* pParent =
            c.parent == PARENT_WITH_WINDOW ? &objParent : c.parent == PARENT_WITHOUT_WINDOW ? &objWindowless : NULL;
        ::SetLastError (0);
        EXPECT_EQ (c.nExpectCreated, objButton.Create (pParent, 10, 20, 80, 32, c.nCtrlID, -1));
        const DWORD dwError = ::GetLastError ();

        ASSERT_EQ (1, g_seen.nCalls);
        // The ID is widened through INT_PTR into the handle-sized field, so ID 101 arrives as the
        // handle value 101.
        EXPECT_EQ (reinterpret_cast<HMENU> (static_cast<INT_PTR> (c.nCtrlID)), g_seen.hMenu);
        HWND hButton = objButton.GetSafeHwnd ();
        if (c.nExpectCreated == 1)
        {
            EXPECT_EQ (objParent.GetSafeHwnd (), g_seen.hWndParent);
            ASSERT_NE (nullptr, hButton);
            EXPECT_EQ (objParent.GetSafeHwnd (), ::GetParent (hButton));
            EXPECT_EQ (c.nCtrlID, ::GetDlgCtrlID (hButton));
            EXPECT_NE (0, ::GetWindowLongW (hButton, GWL_STYLE) & WS_CHILD);
        }
        else
        {
            // A parent without a window is passed to Windows as no parent at all.
            EXPECT_EQ (nullptr, g_seen.hWndParent);
            EXPECT_EQ (c.dwExpectError, dwError);
            EXPECT_EQ (nullptr, hButton);
            // The caption stays for a later creation.
            EXPECT_STREQ (L"按钮", objButton.GetWndObject ()->m_strText.GetText ());
        }
    }
    ::DestroyWindow (objParent.GetSafeHwnd ());
}

TEST_F (ControlCreateTest, ATopLevelFormPassesItsMenuOrNone)
{
    // The form's windows are of the framework's container class, so only those are counted.
    g_szWatchedClass = L"ZorvaneWinContainer";
    struct CASE
    {
        const char* szName;
        bool blMenu;
    };
    const CASE aryCases[] = {{"no menu", false}, {"a menu", true}};
    for (const CASE& c : aryCases)
    {
        SCOPED_TRACE (c.szName);
        g_seen = {};
        HMENU hMenu = NULL;
        ui::CRefZorMenu* pMenu = NULL;
        if (c.blMenu)
        {
            hMenu = ::CreateMenu ();
            ASSERT_NE (nullptr, hMenu);
            ASSERT_TRUE (::AppendMenuW (hMenu, MF_STRING, 1, L"文件"));
            // The menu object takes the handle and is released after the window is gone.
            pMenu = new ui::CRefZorMenu (hMenu);
        }
        ui::CZorWinForm objForm;
        ASSERT_EQ (1, objForm.CreateTopLevel (CW_USEDEFAULT, CW_USEDEFAULT, 300, 200, pMenu));
        HWND hWnd = objForm.GetSafeHwnd ();
        ASSERT_NE (nullptr, hWnd);
        EXPECT_EQ (1, g_seen.nCalls);
        EXPECT_EQ (nullptr, g_seen.hWndParent);
        EXPECT_EQ (hMenu, g_seen.hMenu);
        EXPECT_EQ (hMenu, ::GetMenu (hWnd));
        // The body owns the menu: the window must not destroy it as well.
        ::SetMenu (hWnd, NULL);
        ::DestroyWindow (hWnd);
        if (pMenu != NULL)
            pMenu->Release ();
        zortest::DrainQuitMessages ();
    }
}

// The control protocol's order, read from the virtual table through
// pointers to members (the slot's byte offset plus 1 in the Itanium ABI
// that this toolchain follows).
template <class PMF>
ptrdiff_t VirtualSlot (PMF pmf)
{
    // This is the two-word layout of a pointer to member function: a function pointer or vtable
    // value, then a this-adjustment.
    struct PMF_BITS
    {
        ptrdiff_t ptr;
        ptrdiff_t adj;
    } bits;
    static_assert (sizeof (PMF) == sizeof (PMF_BITS), "pointer to member layout");
    memcpy (&bits, &pmf, sizeof (bits));
    // An odd value marks a virtual function. On 64-bit, a value of 17 gives slot (17-1)/8 = 2; an
    // even value is a plain address and gives -1.
    return (bits.ptr & 1) != 0 ? (bits.ptr - 1) / static_cast<ptrdiff_t> (sizeof (void*)) : -1;
}

TEST (ControlProtocol, WindowMessageComesBetweenAfterCreateAndConnectListener)
{
    const ptrdiff_t nAfterCreate = VirtualSlot (&ui::CZorWinControl::AfterCreate);
    // A negative slot would mean AfterCreate is not virtual, which would make the order checks
    // below meaningless.
    ASSERT_GE (nAfterCreate, 0);
    EXPECT_EQ (nAfterCreate + 1, VirtualSlot (&ui::CZorWinControl::OnWindowMessage));
    EXPECT_EQ (nAfterCreate + 2, VirtualSlot (&ui::CZorWinControl::ConnectListener));
}

TEST (ControlProtocol, WindowMessageIsLeftUnhandledByEveryControlOfTheProgram)
{
    zortest::CAssertCapture capture;
    ui::rg_button3 objButton;
    ui::CZorWinForm objForm;
    // The program's own main window class is included, so an override there would also show up.
    rg_zorvane_app::rg_my_main_window objMainWindow;
    struct CASE
    {
        const char* szName;
        ui::CZorWinControl* pControl;
    };
    const CASE aryCases[] = {{"button", &objButton}, {"form", &objForm}, {"main window", &objMainWindow}};
    const UINT aryMessages[] = {WM_CREATE, WM_COMMAND, WM_PAINT, WM_CLOSE, WM_APP + 1};
    for (const CASE& c : aryCases)
    {
        SCOPED_TRACE (c.szName);
        for (UINT nMessage : aryMessages)
        {
            // Presetting the result to 12345 shows that an unhandled message leaves the caller's
            // result untouched.
            LRESULT lResult = 12345;
            EXPECT_EQ (0, c.pControl->OnWindowMessage (nMessage, 1, 2, &lResult)) << nMessage;
            EXPECT_EQ (12345, lResult);
        }
    }
    EXPECT_TRUE (capture.Reports ().empty ());
}

// Windows refuses to destroy a window from another thread than its own, so a
// button let go there keeps its window, which still draws with its font.
TEST (ControlLifetime, AButtonLetGoOnAnotherThreadLeavesItsWindowItsFont)
{
    zortest::CAssertCapture capture;
    // The button is on the heap so this thread can delete it while its window belongs to the owner
    // thread.
    ui::rg_button3* pButton = new ui::rg_button3;
    HWND hButton = NULL;
    HFONT hFont = NULL;
    zortest::CEvent evCreated, evLetGo;
    // The owner thread creates the parent and the button, then blocks until let go, so the window
    // and its thread are still alive during the delete.
    zortest::CTestThread owner ([&] {
        ui::CZorWinForm objParent;
        if (objParent.CreateTopLevel (CW_USEDEFAULT, CW_USEDEFAULT, 300, 200, NULL) == 1 &&
            pButton->Create (&objParent, 10, 20, 80, 32, 101, -1) == 1)
        {
            hButton = pButton->GetSafeHwnd ();
            // The font is read back from the window itself, so the check below concerns the font
            // actually in use.
            hFont = reinterpret_cast<HFONT> (::SendMessageW (hButton, WM_GETFONT, 0, 0));
        }
        evCreated.Set ();
        evLetGo.Wait ();
        ::DestroyWindow (objParent.GetSafeHwnd ());
        zortest::DrainQuitMessages ();
    });
    ASSERT_TRUE (evCreated.Wait ());
    ASSERT_NE (nullptr, hButton);
    ASSERT_NE (nullptr, hFont);

    // Deleting on this thread asks another thread's window to be destroyed, which Windows refuses.
    delete pButton;
    LOGFONTW lf = {};
    EXPECT_TRUE (::IsWindow (hButton)) << "the window was destroyed after all: nothing to check";
    // GetObjectW returns the full LOGFONTW size only while the font handle still names a font.
    EXPECT_EQ (static_cast<int> (sizeof (lf)), ::GetObjectW (hFont, sizeof (lf), &lf)) << "the font was deleted";
    // Letting go makes the owner destroy the parent, which also takes the button's window with it.
    evLetGo.Set ();
    EXPECT_TRUE (owner.Join ());
    EXPECT_TRUE (capture.Reports ().empty ());
}
}
