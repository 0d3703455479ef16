/*
 * Checks how CWnd::CreateEx ties an object to its window: the object appears in the permanent
 * handle map, the window procedure becomes AfxWndProc, and messages pass through OnWndMsg, which
 * CRecordingWnd records. A window of a class whose procedure is AfxWndProc sees its creation
 * messages; a system control is attached only after them. The further cases cover a window made
 * without CreateEx, a creation that Windows refuses, and an object deleted on a thread that cannot
 * destroy its window.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <vector>

#include "mfc/mfc_wnd.h"
#include "own_window_class.h"
#include "test_thread.h"

namespace
{
// Registered with AfxWndProc as its procedure; each test registers it again, and an existing class
// counts as success.
const wchar_t kOwnClass[] = L"WindowAttachTestClass";

// Records the messages that reach the object.
class CRecordingWnd : public CWnd
{
public:
    // Records each message before the base routing, so Saw also reports messages that the base
    // handles.
    BOOL OnWndMsg (UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        m_aryMessages.push_back (message);
        return CWnd::OnWndMsg (message, wParam, lParam, pResult);
    }
    bool Saw (UINT message) const
    {
        return std::find (m_aryMessages.begin (), m_aryMessages.end (), message) != m_aryMessages.end ();
    }

    // Cleared by the tests between phases, so Saw sees only messages from after the clear.
    std::vector<UINT> m_aryMessages;
};

bool RegisterOwnClass ()
{
    return mfctest::RegisterOwnClass (kOwnClass);
}

struct ATTACH_CASE
{
    const char* szName;
    const wchar_t* szClass;
    bool blChild;
    // Whether the creation messages reach the object: only a window whose
    // class procedure is AfxWndProc is attached before them.
    bool blSeesCreate;
};

TEST (WindowAttach, EachWindowReachesItsObjectFromCreationToDestruction)
{
    ASSERT_TRUE (RegisterOwnClass ());
    CRecordingWnd objParent;
    // The parent is made first so that the child cases have a window to belong to.
    ASSERT_TRUE (objParent.CreateEx (0, kOwnClass, L"parent", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, NULL, NULL));
    ASSERT_NE (nullptr, objParent.m_hWnd);

    const ATTACH_CASE cases[] = {
        {"own class, top-level", kOwnClass, false, true},
        {"own class, child", kOwnClass, true, true},
        {"system control, child", L"BUTTON", true, false},
    };
    for (const ATTACH_CASE& c : cases)
    {
        SCOPED_TRACE (c.szName);
        CRecordingWnd objWnd;
        // A child gets control ID 7 through the hMenu argument; a top-level window gets no menu.
        ASSERT_TRUE (objWnd.CreateEx (0, c.szClass, L"before", c.blChild ? WS_CHILD : WS_OVERLAPPEDWINDOW, 0, 0, 80,
                                      30, c.blChild ? objParent.m_hWnd : NULL,
                                      c.blChild ? reinterpret_cast<HMENU> (static_cast<INT_PTR> (7)) : NULL));
        HWND hWnd = objWnd.m_hWnd;
        ASSERT_NE (nullptr, hWnd);
        EXPECT_EQ (&objWnd, CWnd::FromHandlePermanent (hWnd));
        // Even a BUTTON, whose class procedure is not AfxWndProc, is subclassed to AfxWndProc by
        // CreateEx.
        EXPECT_EQ (reinterpret_cast<LONG_PTR> (&AfxWndProc), ::GetWindowLongPtrW (hWnd, GWLP_WNDPROC));
        // For BUTTON both are false: WM_NCCREATE and WM_CREATE are sent inside window creation,
        // before the subclassing takes place.
        EXPECT_EQ (c.blSeesCreate, objWnd.Saw (WM_NCCREATE));
        EXPECT_EQ (c.blSeesCreate, objWnd.Saw (WM_CREATE));

        // Later messages reach the object, and then the class's own procedure.
        objWnd.m_aryMessages.clear ();
        // The text read back below shows that the object passed WM_SETTEXT on to the class's
        // procedure.
        EXPECT_TRUE (objWnd.SetWindowText (L"after"));
        EXPECT_TRUE (objWnd.Saw (WM_SETTEXT));
        wchar_t szText[16] = L"";
        ::GetWindowTextW (hWnd, szText, 16);
        EXPECT_STREQ (L"after", szText);

        EXPECT_TRUE (objWnd.DestroyWindow ());
        EXPECT_TRUE (objWnd.Saw (WM_NCDESTROY));
        // After WM_NCDESTROY the object has released its handle, and the map no longer leads from
        // the handle to it.
        EXPECT_EQ (nullptr, objWnd.m_hWnd);
        EXPECT_EQ (nullptr, CWnd::FromHandlePermanent (hWnd));
    }
    // No creation above took the parent's place.
    EXPECT_EQ (&objParent, CWnd::FromHandlePermanent (objParent.m_hWnd));
    EXPECT_TRUE (objParent.DestroyWindow ());
}

TEST (WindowAttach, OwnClassWindowMadeOutsideCreateExHasNoObject)
{
    ASSERT_TRUE (RegisterOwnClass ());
    HWND hWnd = ::CreateWindowExW (0, kOwnClass, L"plain", WS_OVERLAPPEDWINDOW, 0, 0, 80, 30, NULL, NULL,
                                   ::GetModuleHandleW (NULL), NULL);
    ASSERT_NE (nullptr, hWnd);
    // AfxWndProc gets this window's messages but finds no object for the handle.
    EXPECT_EQ (nullptr, CWnd::FromHandlePermanent (hWnd));
    // Default processing still runs.
    EXPECT_TRUE (::SetWindowTextW (hWnd, L"text"));
    wchar_t szText[16] = L"";
    ::GetWindowTextW (hWnd, szText, 16);
    EXPECT_STREQ (L"text", szText);
    EXPECT_TRUE (::DestroyWindow (hWnd));
}

// A window that Windows refuses leaves nothing behind, and the object can
// make its window later.
LRESULT CALLBACK RefuseCreation (int nCode, WPARAM wParam, LPARAM lParam)
{
    // A non-zero return for HCBT_CREATEWND makes window creation fail.
    return nCode == HCBT_CREATEWND ? 1 : ::CallNextHookEx (NULL, nCode, wParam, lParam);
}

TEST (WindowAttach, RefusedWindowLeavesTheObjectFreeForALaterOne)
{
    ASSERT_TRUE (RegisterOwnClass ());
    for (const wchar_t* szClass : {kOwnClass, L"BUTTON"})
    {
        SCOPED_TRACE (szClass == kOwnClass ? "own class" : "system control");
        CRecordingWnd objWnd;
        HHOOK hHook = ::SetWindowsHookExW (WH_CBT, &RefuseCreation, NULL, ::GetCurrentThreadId ());
        ASSERT_NE (nullptr, hHook);
        // The hook covers only this thread and is removed before the second CreateEx.
        BOOL blCreated = objWnd.CreateEx (0, szClass, L"x", WS_OVERLAPPEDWINDOW, 0, 0, 80, 30, NULL, NULL);
        ::UnhookWindowsHookEx (hHook);
        EXPECT_FALSE (blCreated);
        EXPECT_EQ (nullptr, objWnd.m_hWnd);

        // The same object succeeds the second time, so the refused attempt left neither a handle
        // nor a map entry.
        ASSERT_TRUE (objWnd.CreateEx (0, szClass, L"y", WS_OVERLAPPEDWINDOW, 0, 0, 80, 30, NULL, NULL));
        EXPECT_EQ (&objWnd, CWnd::FromHandlePermanent (objWnd.m_hWnd));
        EXPECT_TRUE (objWnd.DestroyWindow ());
    }
}

// Windows refuses to destroy a window from another thread than its own. An
// object let go there must leave nothing that leads to it: the window lives
// on, its messages go to its class's own procedure.
TEST (WindowAttach, AnObjectLetGoOnAnotherThreadLeavesItsWindowDetached)
{
    ASSERT_TRUE (RegisterOwnClass ());
    for (const wchar_t* szClass : {kOwnClass, L"BUTTON"})
    {
        SCOPED_TRACE (szClass == kOwnClass ? "own class" : "system control");
        // Made on the heap so it can be deleted on this thread while its window belongs to the
        // owner thread.
        CRecordingWnd* pWnd = new CRecordingWnd;
        HWND hWnd = NULL;
        WNDPROC pfnClassProc = NULL;
        zortest::CEvent evCreated, evLetGo, evChecked;
        wchar_t szText[16] = L"";
        zortest::CTestThread owner ([&] {
            if (pWnd->CreateEx (0, szClass, L"before", WS_OVERLAPPEDWINDOW, 0, 0, 80, 30, NULL, NULL))
                hWnd = pWnd->m_hWnd;
            WNDCLASSW wc = {};
            // The own class was registered with this module's instance; a system class is looked
            // up with a NULL instance.
            if (::GetClassInfoW (szClass == kOwnClass ? ::GetModuleHandleW (NULL) : NULL, szClass, &wc))
                pfnClassProc = wc.lpfnWndProc;
            evCreated.Set ();
            // Waits until the test has deleted the object; returns early when creation failed.
            if (hWnd == NULL || !evLetGo.Wait ())
                return;
            // On the window's own thread: these would call into the freed object.
            ::SetWindowTextW (hWnd, L"after");
            ::GetWindowTextW (hWnd, szText, 16);
            evChecked.Set ();
            ::DestroyWindow (hWnd);
        });
        ASSERT_TRUE (evCreated.Wait ());
        ASSERT_NE (nullptr, hWnd);

        // DestroyWindow cannot succeed from this thread, so the window outlives its object.
        delete pWnd;
        EXPECT_TRUE (::IsWindow (hWnd)) << "the window was destroyed after all: nothing to check";
        EXPECT_EQ (nullptr, CWnd::FromHandlePermanent (hWnd));
        // The window's procedure is back to its class's own, so no message reaches AfxWndProc or
        // the deleted object.
        EXPECT_EQ (reinterpret_cast<LONG_PTR> (pfnClassProc), ::GetWindowLongPtrW (hWnd, GWLP_WNDPROC));

        evLetGo.Set ();
        EXPECT_TRUE (evChecked.Wait ());
        EXPECT_STREQ (L"after", szText);
        EXPECT_TRUE (owner.Join ());
    }
}
}
