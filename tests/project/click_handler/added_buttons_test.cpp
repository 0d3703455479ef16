// Buttons added by real clicks on the designed button: who holds them while
// the click runs and afterwards, their font, a click on one of them, Create
// on windows that exist, and their end with the main window object.
#include <string>

#include "box_closer.h"
#include "click_handler_fixture.h"
#include "end_mark.h"

namespace
{
using namespace clickhandlertest;
using zortest::CBoxCloser;
using zortest::MarkEndOf;
using zortest::SEEN_BOX;

// Through the button's own window procedure, as a click reaches it.
void Click (HWND hButton)
{
    ::SendMessageW (hButton, BM_CLICK, 0, 0);
}

// What the handler has made of a click when Windows creates the new button's
// window: by then the button is in the array and its window is on the way.
struct DURING_CLICK
{
    // How many times the creation hook saw an added-button window during one click; each click
    // should create exactly one.
    int nSeen;
    // Elements in m_aryDynamicObjects when the window was being created.
    INT64 npCount;
    // Reference count of the newest element's holder, or -1 when the array was empty or the
    // element had no holder.
    INT64 npHolderRefs;
    INT64 npReceiverRefs;
    // The receiver's count of events being sent, read in the middle of the click.
    INT64 npSending;
};

// Hooks record only while this is set; when it is NULL they just pass each call on.
const rg_my_main_window* g_pObserved = NULL;
DURING_CLICK g_objDuring = {};

// For a child window, hMenu carries the control ID, so only windows being created with kAddedId
// are recorded. Every call is passed to the next hook whatever happens.
LRESULT CALLBACK ObserveAddedButtonWindow (int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_CREATEWND && g_pObserved != NULL)
    {
        const CBT_CREATEWNDW* pCreate = reinterpret_cast<const CBT_CREATEWNDW*> (lParam);
        if (pCreate->lpcs->hMenu == reinterpret_cast<HMENU> (static_cast<INT_PTR> (kAddedId)))
        {
            const CZorObjectArray& ary = g_pObserved->m_aryDynamicObjects;
            CZorWrapperObject* pLast =
                ary.GetCount () > 0 ? static_cast<CZorWrapperObject*> (ary.GetAt (ary.GetCount () - 1)) : NULL;
            g_objDuring.nSeen++;
            g_objDuring.npCount = ary.GetCount ();
            g_objDuring.npHolderRefs =
                pLast != NULL && pLast->GetHolder () != NULL ? pLast->GetHolder ()->GetRefCount () : -1;
            g_objDuring.npReceiverRefs = g_pObserved->m_pEventReceiver->GetRefCount ();
            g_objDuring.npSending = g_pObserved->m_pEventReceiver->m_npNumSendingEvents;
        }
    }
    return ::CallNextHookEx (NULL, nCode, wParam, lParam);
}

TEST_F (ClickHandlerTest, EachRealClickAddsAButtonThatOnlyTheArrayHolds)
{
    ASSERT_NO_FATAL_FAILURE (Open ());
    ASSERT_NE (m_hDesigned, nullptr);
    // Before any click, the receiver is referenced by its owner and the two designed buttons.
    EXPECT_EQ (m_pWindow->m_pEventReceiver->GetRefCount (), kReceiverRefsOwnerAndBothButtons);

    g_pObserved = m_pWindow;
    CThreadCbtHook objHook (&ObserveAddedButtonWindow);
    ASSERT_TRUE (objHook.IsSet ());
    std::vector<HWND> aryMade;
    for (INT64 n = 1; n <= 3; n++)
    {
        SCOPED_TRACE (testing::Message () << "click " << n);
        // Cleared before each click, so each click's record stands alone.
        g_objDuring = {};
        Click (m_hDesigned);

        EXPECT_EQ (g_objDuring.nSeen, 1);
        EXPECT_EQ (g_objDuring.npCount, n);
        // The handler's own wrapper and the array's copy share the button.
        EXPECT_EQ (g_objDuring.npHolderRefs, 2);
        // The click being sent holds one more reference to the receiver.
        EXPECT_EQ (g_objDuring.npSending, 1);
        // During click n, the receiver holds the references of the n - 1 earlier added buttons
        // plus the one for the click in flight. On click 2, for example, this is
        // ReceiverRefsWithAddedButtons (1) + kReceiverRefOfClickBeingSent.
        EXPECT_EQ (g_objDuring.npReceiverRefs, ReceiverRefsWithAddedButtons (n - 1) + kReceiverRefOfClickBeingSent);

        // Once the click returns, the extra reference is gone and the newest button's reference is
        // counted.
        EXPECT_EQ (m_pWindow->m_pEventReceiver->GetRefCount (), ReceiverRefsWithAddedButtons (n));
        EXPECT_EQ (m_pWindow->m_pEventReceiver->m_npNumSendingEvents, 0);
        ASSERT_EQ (m_pWindow->m_aryDynamicObjects.GetCount (), n);
        // One designed child window plus one window for each added button.
        EXPECT_EQ (GetChildWindows (m_hWnd).size (), static_cast<size_t> (1 + n));
        for (INT64 i = 0; i < n; i++)
        {
            SCOPED_TRACE (testing::Message () << "element " << i);
            CZorObject* pElement = m_pWindow->m_aryDynamicObjects.GetAt (i);
            ASSERT_TRUE (pElement->IsKindOf (CZorWrapperObject::sGetRuntimeClass ()));
            CRefObjectWithData* pHolder = static_cast<CZorWrapperObject*> (pElement)->GetHolder ();
            ASSERT_NE (pHolder, nullptr);
            // After the click, only the array's copy holds each button.
            EXPECT_EQ (pHolder->GetRefCount (), 1);
            ASSERT_NE (pHolder->m_pZorObject, nullptr);
            EXPECT_TRUE (pHolder->m_pZorObject->IsKindOf (rg_button3::sGetRuntimeClass ()));
            rg_button3* pButton = GetAddedButton (m_pWindow, i);
            ASSERT_NE (pButton, nullptr);
            EXPECT_TRUE (::IsWindow (pButton->GetSafeHwnd ()));
            EXPECT_EQ (::GetParent (pButton->GetSafeHwnd ()), m_hWnd);
            // aryMade records each button's window the first time it is seen. Later clicks must
            // keep it at the same index with the same handle, so reordered or remade windows fail
            // here.
            if (i < static_cast<INT64> (aryMade.size ()))
                EXPECT_EQ (pButton->GetSafeHwnd (), aryMade[static_cast<size_t> (i)]) << "elements out of order";
            else
                aryMade.push_back (pButton->GetSafeHwnd ());
        }
    }
    g_pObserved = NULL;
}

// What the newest added button was like when its window was created, and
// when its caption went to that window.
struct ADDED_BUTTON_STEPS
{
    // Added-button creations seen during the click.
    int nCreates;
    // Caption passed to CreateWindow; it should be empty.
    std::wstring strCreateCaption;
    // Caption held by the button object at creation time.
    std::wstring strPendingCaption;
    // Whether the click slot already had its receiver function when the window was created.
    bool blWiredAtCreate;
    // WM_SETTEXT messages sent to the added button's window.
    int nCaptions;
    // Whether the captioned window already belonged to the newest button object.
    bool blWindowAtCaption;
    bool blWiredAtCaption;
};
ADDED_BUTTON_STEPS g_objSteps = {};

// Reads g_pObserved, so it may only be called while that is set. It returns NULL while the array
// is empty.
rg_button3* GetNewestAddedButton ()
{
    INT64 npCount = g_pObserved->m_aryDynamicObjects.GetCount ();
    return npCount > 0 ? GetAddedButton (g_pObserved, npCount - 1) : NULL;
}

// Looks up the newest button before matching the ID; that is safe because g_pObserved was checked
// first.
LRESULT CALLBACK ObserveAddedButtonCreate (int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_CREATEWND && g_pObserved != NULL)
    {
        const CREATESTRUCTW* pcs = reinterpret_cast<const CBT_CREATEWNDW*> (lParam)->lpcs;
        rg_button3* pButton = GetNewestAddedButton ();
        if (pcs->hMenu == reinterpret_cast<HMENU> (static_cast<INT_PTR> (kAddedId)) && pButton != NULL)
        {
            g_objSteps.nCreates++;
            g_objSteps.strCreateCaption = pcs->lpszName != NULL ? pcs->lpszName : L"";
            g_objSteps.strPendingCaption = pButton->GetWndObject ()->m_strText.GetText ();
            g_objSteps.blWiredAtCreate = pButton->m_slotClick.GetReceiverFunction () != NULL;
        }
    }
    return ::CallNextHookEx (NULL, nCode, wParam, lParam);
}

// A WH_CALLWNDPROC hook sees each message sent on this thread before the target's window procedure
// runs. This lets it note whether the slot was wired when the caption arrived.
LRESULT CALLBACK ObserveAddedButtonCaption (int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* pMsg = reinterpret_cast<const CWPSTRUCT*> (lParam);
    if (nCode == HC_ACTION && g_pObserved != NULL && pMsg->message == WM_SETTEXT &&
        ::GetDlgCtrlID (pMsg->hwnd) == kAddedId)
    {
        rg_button3* pButton = GetNewestAddedButton ();
        g_objSteps.nCaptions++;
        g_objSteps.blWindowAtCaption = pButton != NULL && pButton->GetSafeHwnd () == pMsg->hwnd;
        g_objSteps.blWiredAtCaption = pButton != NULL && pButton->m_slotClick.GetReceiverFunction () != NULL;
    }
    return ::CallNextHookEx (NULL, nCode, wParam, lParam);
}

TEST_F (ClickHandlerTest, EachAddedButtonIsCreatedThenCaptionedThenWired)
{
    ASSERT_NO_FATAL_FAILURE (Open ());
    g_pObserved = m_pWindow;
    g_objSteps = {};
    CThreadCbtHook objHook (&ObserveAddedButtonCreate);
    ASSERT_TRUE (objHook.IsSet ());
    // Installed by hand, and removed right after the click, for this one test.
    HHOOK hCaptionHook = ::SetWindowsHookExW (WH_CALLWNDPROC, &ObserveAddedButtonCaption, NULL, ::GetCurrentThreadId ());
    ASSERT_NE (hCaptionHook, nullptr);
    Click (m_hDesigned);
    ::UnhookWindowsHookEx (hCaptionHook);
    g_pObserved = NULL;

    EXPECT_EQ (g_objSteps.nCreates, 1);
    EXPECT_EQ (g_objSteps.strCreateCaption, L"") << "captioned before its window was made";
    EXPECT_EQ (g_objSteps.strPendingCaption, L"");
    EXPECT_FALSE (g_objSteps.blWiredAtCreate);
    EXPECT_EQ (g_objSteps.nCaptions, 1);
    EXPECT_TRUE (g_objSteps.blWindowAtCaption);
    EXPECT_FALSE (g_objSteps.blWiredAtCaption) << "wired before it was captioned";
    rg_button3* pAdded = GetAddedButton (m_pWindow, 0);
    ASSERT_NE (pAdded, nullptr);
    EXPECT_EQ (winquery::GetWindowTextString (pAdded->GetSafeHwnd ()), L"动态按钮");
    EXPECT_NE (pAdded->m_slotClick.GetReceiverFunction (), nullptr);
    // The added button's tag is 101, the same value as the designed button's ID.
    EXPECT_EQ (pAdded->m_slotClick.GetTag (), 101);
}

TEST_F (ClickHandlerTest, EveryButtonHasNinePointsOfTheGuiFontFace)
{
    ASSERT_NO_FATAL_FAILURE (Open ());
    Click (m_hDesigned);
    Click (m_hDesigned);
    std::vector<HWND> aryButtons = GetChildWindows (m_hWnd);
    ASSERT_EQ (aryButtons.size (), 3u);

    LOGFONTW lfStock = {};
    ASSERT_EQ (::GetObjectW (::GetStockObject (DEFAULT_GUI_FONT), sizeof (lfStock), &lfStock),
               static_cast<int> (sizeof (lfStock)));
    HDC hdc = ::GetDC (NULL);
    int nDpi = ::GetDeviceCaps (hdc, LOGPIXELSY);
    ::ReleaseDC (NULL, hdc);
    // Nine points as a negative character height in pixels. Integer division applies: at 96 dpi it
    // is -(864 / 72) = -12, and at 120 dpi it is -15.
    const LONG lNinePoints = -(9 * nDpi / 72);
    for (HWND hButton : aryButtons)
    {
        SCOPED_TRACE (testing::Message () << "button ID " << ::GetDlgCtrlID (hButton));
        HFONT hFont = reinterpret_cast<HFONT> (::SendMessageW (hButton, WM_GETFONT, 0, 0));
        // A NULL font handle means the control is drawn in the system font.
        ASSERT_NE (hFont, nullptr) << "the system font";
        LOGFONTW lf = {};
        ASSERT_EQ (::GetObjectW (hFont, sizeof (lf), &lf), static_cast<int> (sizeof (lf)));
        EXPECT_STREQ (lf.lfFaceName, lfStock.lfFaceName);
        EXPECT_EQ (lf.lfHeight, lNinePoints) << nDpi << " dots per inch";
    }
}

TEST_F (ClickHandlerTest, ClickOnAnAddedButtonShowsTheBoxAndGivesItTheFocusBack)
{
    ASSERT_NO_FATAL_FAILURE (Open ());
    Click (m_hDesigned);
    Click (m_hDesigned);
    rg_button3* pAdded = GetAddedButton (m_pWindow, 0);
    ASSERT_NE (pAdded, nullptr);
    HWND hAdded = pAdded->GetSafeHwnd ();

    std::vector<SEEN_BOX> aryBoxes;
    {
        // The click blocks inside the box's modal loop, so the closer thread must end the box. Its
        // scope closes before the checks, which stops the thread.
        CBoxCloser objCloser;
        Click (hAdded);
        aryBoxes = objCloser.GetBoxes ();
    }
    ASSERT_EQ (aryBoxes.size (), 1u);
    EXPECT_EQ (aryBoxes[0].strText, L"你好，新按钮！");
    EXPECT_EQ (aryBoxes[0].hOwner, m_hWnd);
    EXPECT_EQ (::GetFocus (), hAdded);
    // Clicking an added button shows the box but adds nothing.
    EXPECT_EQ (m_pWindow->m_aryDynamicObjects.GetCount (), 2);
    EXPECT_EQ (GetChildWindows (m_hWnd).size (), 3u);
    EXPECT_EQ (m_pWindow->m_pEventReceiver->GetRefCount (), ReceiverRefsWithAddedButtons (2));
    EXPECT_EQ (m_pWindow->m_pEventReceiver->m_npNumSendingEvents, 0);
}

TEST_F (ClickHandlerTest, CreateOnAControlWhoseWindowExistsAnswersZero)
{
    ASSERT_NO_FATAL_FAILURE (Open ());
    Click (m_hDesigned);
    struct CASE
    {
        const char* szWhat;
        rg_button3* pButton;
    };
    const CASE aryCases[] = {
        {"designed button", &m_pWindow->m_objButton1},
        {"added button", GetAddedButton (m_pWindow, 0)},
    };
    for (const CASE& c : aryCases)
    {
        SCOPED_TRACE (c.szWhat);
        ASSERT_NE (c.pButton, nullptr);
        HWND hBefore = c.pButton->GetSafeHwnd ();
        ASSERT_TRUE (::IsWindow (hBefore));
        RECT rcBefore = {};
        ::GetWindowRect (hBefore, &rcBefore);
        int nIdBefore = ::GetDlgCtrlID (hBefore);

        // The position, size and ID differ from the current ones, so any move or change of ID
        // would show in the checks below.
        EXPECT_EQ (c.pButton->Create (m_pWindow, 5, 5, 20, 20, 7, -1), 0);
        EXPECT_EQ (c.pButton->GetSafeHwnd (), hBefore);
        RECT rcAfter = {};
        ::GetWindowRect (hBefore, &rcAfter);
        EXPECT_TRUE (::EqualRect (&rcBefore, &rcAfter));
        EXPECT_EQ (::GetDlgCtrlID (hBefore), nIdBefore);
        // Only the designed button and the one added button exist as child windows; Create made no
        // new window.
        EXPECT_EQ (GetChildWindows (m_hWnd).size (), 2u);
    }
}

// The marks of the buttons, in the order of their ends; outlives a test that
// stops early, whose buttons end in TearDown.
std::vector<int> g_aryEnded;

TEST_F (ClickHandlerTest, DestroyingTheObjectEndsAddedButtonsInTheOrderMadeAndFreesAll)
{
    ASSERT_NO_FATAL_FAILURE (Open ());
    for (int i = 0; i < 3; i++)
        Click (m_hDesigned);
    ASSERT_EQ (m_pWindow->m_aryDynamicObjects.GetCount (), 3);
    {
        // One box is shown and closed first, so the end runs after a completed click on an added
        // button.
        CBoxCloser objCloser;
        Click (GetAddedButton (m_pWindow, 2)->GetSafeHwnd ());
        ASSERT_EQ (objCloser.GetBoxes ().size (), 1u);
    }

    g_aryEnded.clear ();
    // Marks: 2 for the second designed button, 10 to 12 for the added buttons in creation order,
    // and 1 for the first designed button.
    MarkEndOf (&m_pWindow->m_objButton2, 2, &g_aryEnded);
    for (INT64 i = 0; i < 3; i++)
        MarkEndOf (GetAddedButton (m_pWindow, i), static_cast<int> (10 + i), &g_aryEnded);
    MarkEndOf (&m_pWindow->m_objButton1, 1, &g_aryEnded);

    // Closing destroys only the windows: no button object ends, and the array keeps all three.
    CloseWindow ();
    EXPECT_TRUE (g_aryEnded.empty ()) << "closing the window destroyed button objects";
    EXPECT_EQ (m_pWindow->m_aryDynamicObjects.GetCount (), 3);
    DestroyObject ();
    // Deleting the object ends the second designed button first, then the added buttons in the
    // order they were made, and the first designed button last.
    EXPECT_EQ ((std::vector<int> {2, 10, 11, 12, 1}), g_aryEnded);
}
}
