// The designed button "动态生成组件" and the buttons its clicks add, seen and
// driven from outside with real mouse and keyboard input.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <stdio.h>

#include <ostream>
#include <string>
#include <vector>

#include <zor_test_paths.h>

#include "app_driver.h"
#include "window_query.h"

namespace
{
const wchar_t kMainCaption[] = L"我的主窗口";
// WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | BS_MULTILINE | BS_PUSHBUTTON
const DWORD kButtonStyle = 0x54012000;
const int kDesignedId = 101;
const int kAddedId = 0xFFFF;
const DWORD kWindowTimeoutMs = 15000;
const DWORD kClickTimeoutMs = 5000;
const DWORD kExitTimeoutMs = 10000;

struct BUTTON_LOOK
{
    const wchar_t* szText;
    int nId;
    RECT rcInParent;
};

// The designed button's caption, ID 101 and rectangle in the main window's client area; Measure
// turns the rectangle into an 80 x 32 button (301 - 221 by 286 - 254).
const BUTTON_LOOK kDesignedLook = {L"动态生成组件", kDesignedId, {221, 254, 301, 286}};
// Every added button shares this caption, ID and rectangle, a 100 x 50 button. AddedButtons finds
// them by the shared ID, because the ID does not tell one added button from another.
const BUTTON_LOOK kAddedLook = {L"动态按钮", kAddedId, {0, 50, 100, 100}};

// Formats a rectangle for failure messages. For example, kDesignedLook's rectangle prints as
// "(221, 254)-(301, 286)".
std::string RectText (const RECT& rc)
{
    char sz[96];
    snprintf (sz, sizeof (sz), "(%ld, %ld)-(%ld, %ld)", rc.left, rc.top, rc.right, rc.bottom);
    return sz;
}

// Every check is an EXPECT rather than an ASSERT, so one call reports every property that differs
// instead of stopping at the first.
void ExpectButtonLooks (HWND hButton, const BUTTON_LOOK& look)
{
    EXPECT_EQ (winquery::GetClassNameString (hButton), L"Button");
    EXPECT_EQ (::GetDlgCtrlID (hButton), look.nId);
    EXPECT_EQ (winquery::GetWindowTextString (hButton), look.szText);
    RECT rc = winquery::GetRectInParent (hButton);
    EXPECT_TRUE (::EqualRect (&rc, &look.rcInParent)) << RectText (rc) << " instead of " << RectText (look.rcInParent);
    EXPECT_EQ (static_cast<DWORD> (::GetWindowLongW (hButton, GWL_STYLE)), kButtonStyle)
        << std::hex << "style 0x" << ::GetWindowLongW (hButton, GWL_STYLE);
    EXPECT_EQ (::GetWindowLongW (hButton, GWL_EXSTYLE), 0);
    EXPECT_TRUE (::IsWindowVisible (hButton));
}

// 9 points of the face of DEFAULT_GUI_FONT at the screen's resolution: the
// font every control of the program is to get.
HFONT CreateNinePointGuiFont ()
{
    LOGFONTW lf = {};
    if (::GetObjectW (::GetStockObject (DEFAULT_GUI_FONT), sizeof (lf), &lf) != sizeof (lf))
        return NULL;
    HDC hdc = ::GetDC (NULL);
    int nDpi = ::GetDeviceCaps (hdc, LOGPIXELSY);
    ::ReleaseDC (NULL, hdc);
    // Points to pixels at 72 points per inch, with integer division. At 96 DPI, 9 * 96 / 72 = 12,
    // so lfHeight is -12; at 120 DPI it is -15. The negative sign asks GDI for a character height
    // rather than a cell height.
    lf.lfHeight = -(9 * nDpi / 72);
    return ::CreateFontIndirectW (&lf);
}

// Font handles mean nothing outside their process, but a button measures its
// caption in its own font when asked for its ideal size (BCM_GETIDEALSIZE).
// Buttons of the same class, text, size and style made here in known fonts
// give the sizes to compare with. The program's manifest selects the common
// controls' button class, so the probe works in the program's activation
// context.
class CIdealSizeProbe
{
public:
    // Each early return leaves m_hParent NULL, so IsReady reports a failed setup. The context
    // stays active on this thread until the destructor runs, so every button the probe creates
    // resolves "BUTTON" through the program's manifest.
    CIdealSizeProbe ()
    {
        ACTCTXW ctx = {};
        ctx.cbSize = sizeof (ctx);
        ctx.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        ctx.lpSource = ZOR_APP_EXE_W;
        ctx.lpResourceName = MAKEINTRESOURCEW (1);
        m_hActCtx = ::CreateActCtxW (&ctx);
        if (m_hActCtx == INVALID_HANDLE_VALUE || !::ActivateActCtx (m_hActCtx, &m_ulCookie))
            return;
        INITCOMMONCONTROLSEX icc = {sizeof (icc), ICC_WIN95_CLASSES};
        ::InitCommonControlsEx (&icc);
        m_hParent = ::CreateWindowExW (0, L"STATIC", L"", WS_POPUP, 0, 0, 500, 300, NULL, NULL, NULL, NULL);
    }

    // Undoes the constructor's steps in reverse order. Each step is guarded by the member's
    // initial value, so a partial setup is released only as far as it got.
    ~CIdealSizeProbe ()
    {
        if (m_hParent != NULL)
            ::DestroyWindow (m_hParent);
        if (m_ulCookie != 0)
            ::DeactivateActCtx (0, m_ulCookie);
        if (m_hActCtx != INVALID_HANDLE_VALUE)
            ::ReleaseActCtx (m_hActCtx);
    }

    bool IsReady () const { return m_hParent != NULL; }

    // The button copies the look's class, text, ID, position, size and style, so the only thing
    // that differs from the program's button is the font. A failed creation returns {0, 0}.
    SIZE Measure (const BUTTON_LOOK& look, HFONT hFont) const
    {
        const RECT& rc = look.rcInParent;
        HWND hButton = ::CreateWindowExW (0, L"BUTTON", look.szText, kButtonStyle, rc.left, rc.top,
                                          rc.right - rc.left, rc.bottom - rc.top, m_hParent,
                                          reinterpret_cast<HMENU> (static_cast<INT_PTR> (look.nId)), NULL, NULL);
        // BCM_GETIDEALSIZE reads this SIZE as well as writing it, so it starts at {0, 0}.
        // RemoteIdealSize writes the same start value into the program's memory.
        SIZE size = {0, 0};
        if (hButton == NULL)
            return size;
        ::SendMessageW (hButton, WM_SETFONT, reinterpret_cast<WPARAM> (hFont), FALSE);
        ::SendMessageW (hButton, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM> (&size));
        ::DestroyWindow (hButton);
        return size;
    }

private:
    HANDLE m_hActCtx = INVALID_HANDLE_VALUE;
    ULONG_PTR m_ulCookie = 0;
    HWND m_hParent = NULL;

    CIdealSizeProbe (const CIdealSizeProbe&) = delete;
    CIdealSizeProbe& operator= (const CIdealSizeProbe&) = delete;
};

// The ideal size of a button of another process: the answer goes into memory
// of that process (messages from WM_USER up pass their parameters unchanged).
SIZE RemoteIdealSize (HANDLE hProcess, HWND hButton)
{
    // {-1, -1} marks any failure. It cannot equal a size from Measure, so a failed remote query
    // fails the comparison.
    SIZE size = {-1, -1};
    void* pRemote = ::VirtualAllocEx (hProcess, NULL, sizeof (SIZE), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (pRemote == NULL)
        return size;
    SIZE zero = {0, 0};
    DWORD_PTR dwResult = 0;
    // The SIZE is read back only when the button answered within the timeout and the message
    // returned non-zero. Otherwise size keeps {-1, -1}.
    if (::WriteProcessMemory (hProcess, pRemote, &zero, sizeof (zero), NULL) &&
        ::SendMessageTimeoutW (hButton, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM> (pRemote), SMTO_NORMAL,
                               kClickTimeoutMs, &dwResult) &&
        dwResult != 0)
        ::ReadProcessMemory (hProcess, pRemote, &size, sizeof (size), NULL);
    ::VirtualFreeEx (hProcess, pRemote, 0, MEM_RELEASE);
    return size;
}

enum CLICK_INPUT
{
    CLICK_MOUSE,
    CLICK_SPACE_KEY
};

// Both inputs go through real input to the button, mouse or keyboard, unlike the BM_CLICK used in
// the last test.
void ClickWith (CLICK_INPUT input, HWND hButton)
{
    if (input == CLICK_MOUSE)
        appdriver::ClickWindowCenter (hButton);
    else
        appdriver::PressSpaceOn (hButton);
}

// A visible icon static that shows an icon.
bool HasIcon (HWND hBox)
{
    for (HWND hChild : winquery::GetChildWindows (hBox))
    {
        DWORD dwStyle = static_cast<DWORD> (::GetWindowLongW (hChild, GWL_STYLE));
        // The class name is compared without regard to case. The icon must also be set, since an
        // SS_ICON static can exist without one.
        if (_wcsicmp (winquery::GetClassNameString (hChild).c_str (), L"Static") == 0 &&
            (dwStyle & SS_TYPEMASK) == SS_ICON && ::IsWindowVisible (hChild) &&
            ::SendMessageW (hChild, STM_GETICON, 0, 0) != 0)
            return true;
    }
    return false;
}

class ButtonsE2ETest : public ::testing::Test
{
protected:
    void SetUp () override
    {
        // ASSERT in SetUp skips the test body, so no test runs without a started program, its main
        // window and its designed button.
        ASSERT_TRUE (m_app.Start (ZOR_APP_EXE_W)) << "CreateProcessW failed, error " << m_app.GetStartError ();
        m_hMain = winquery::WaitForTopLevelWindow (m_app.GetProcessId (), NULL, kMainCaption, kWindowTimeoutMs);
        ASSERT_NE (m_hMain, (HWND) NULL) << "no visible window \"我的主窗口\"";
        // Waits for the program to go idle before the WM_NULL round trip, so start-up input is
        // handled first.
        m_app.WaitInputIdle (kWindowTimeoutMs);
        ASSERT_TRUE (Sync ()) << "the message loop does not answer";
        m_hDesigned = ::GetDlgItem (m_hMain, kDesignedId);
        ASSERT_NE (m_hDesigned, (HWND) NULL);
    }

    // Returns once the UI thread has handled what came before.
    bool Sync () const
    {
        DWORD_PTR dwResult = 0;
        // SendMessageTimeoutW returns only after the UI thread has taken and handled WM_NULL. A
        // hung or ended message loop gives 0 after kClickTimeoutMs.
        return ::SendMessageTimeoutW (m_hMain, WM_NULL, 0, 0, SMTO_NORMAL, kClickTimeoutMs, &dwResult) != 0;
    }

    std::vector<HWND> Children () const { return winquery::GetChildWindows (m_hMain); }

    std::vector<HWND> AddedButtons () const { return winquery::GetChildWindowsWithId (m_hMain, kAddedId); }

    bool WaitChildCount (size_t nCount, DWORD dwTimeoutMs) const
    {
        // Polls the count of the main window's children until it reaches nCount exactly or the
        // time runs out.
        return winquery::WaitUntil ([&] { return Children ().size () == nCount; }, dwTimeoutMs);
    }

    void CloseAndExpectExitCodeZero (DWORD dwTimeoutMs)
    {
        // Closes the window by posting WM_CLOSE, the same way a user closing it would, and then
        // waits for the process itself to end.
        ASSERT_TRUE (::PostMessageW (m_hMain, WM_CLOSE, 0, 0));
        // Starts non-zero, so a code that is never written cannot pass as zero.
        DWORD dwExitCode = 0xDEADBEEF;
        ASSERT_TRUE (m_app.WaitExit (dwTimeoutMs, &dwExitCode)) << "still running after WM_CLOSE";
        EXPECT_EQ (dwExitCode, 0u);
    }

    appdriver::CAppProcess m_app;
    HWND m_hMain = NULL;
    HWND m_hDesigned = NULL;
};

TEST_F (ButtonsE2ETest, StartUpShowsOnlyTheDesignedButtonInNinePointGuiFont)
{
    std::vector<HWND> children = Children ();
    // Exactly one child: no added button exists before the first click.
    ASSERT_EQ (children.size (), 1u);
    EXPECT_EQ (children[0], m_hDesigned);
    ExpectButtonLooks (m_hDesigned, kDesignedLook);

    CIdealSizeProbe probe;
    ASSERT_TRUE (probe.IsReady ());
    HFONT hNinePoint = CreateNinePointGuiFont ();
    ASSERT_NE (hNinePoint, (HFONT) NULL);
    SIZE sizeNinePoint = probe.Measure (kDesignedLook, hNinePoint);
    SIZE sizeStock = probe.Measure (kDesignedLook, static_cast<HFONT> (::GetStockObject (DEFAULT_GUI_FONT)));
    ::DeleteObject (hNinePoint);
    // Else the comparison could not tell the two fonts apart.
    ASSERT_NE (sizeNinePoint.cy, sizeStock.cy) << "the stock GUI font measures like 9 points here";

    // The program's button, measured in its own font, must match the 9-point size and not the
    // stock font's.
    SIZE sizeRemote = RemoteIdealSize (m_app.GetProcessHandle (), m_hDesigned);
    EXPECT_EQ (sizeRemote.cx, sizeNinePoint.cx);
    EXPECT_EQ (sizeRemote.cy, sizeNinePoint.cy);
}

struct CLICK_CASE
{
    CLICK_INPUT input;
    int nClicks;
};

// Lets gtest print a parameter readably, for example "mouse x3".
void PrintTo (const CLICK_CASE& c, std::ostream* pOut)
{
    *pOut << (c.input == CLICK_MOUSE ? "mouse" : "space key") << " x" << c.nClicks;
}

class ButtonsE2EClickTest : public ButtonsE2ETest, public ::testing::WithParamInterface<CLICK_CASE>
{
};

TEST_P (ButtonsE2EClickTest, EachClickAddsOneButtonAndClosingEndsWithZero)
{
    const CLICK_CASE& c = GetParam ();
    // The count is checked after every click, so a click that adds no button, or two, fails at its
    // own number.
    for (int i = 1; i <= c.nClicks; ++i)
    {
        ClickWith (c.input, m_hDesigned);
        ASSERT_TRUE (WaitChildCount (1 + i, kClickTimeoutMs))
            << "click " << i << ": " << Children ().size () << " children instead of " << 1 + i;
    }
    ASSERT_TRUE (Sync ());

    std::vector<HWND> children = Children ();
    EXPECT_EQ (children.size (), static_cast<size_t> (1 + c.nClicks));
    // The designed ID still resolves to the original handle, so the added buttons neither replaced
    // it nor took its ID.
    EXPECT_EQ (::GetDlgItem (m_hMain, kDesignedId), m_hDesigned);
    ExpectButtonLooks (m_hDesigned, kDesignedLook);

    // All of them cover one and the same rectangle.
    std::vector<HWND> added = AddedButtons ();
    ASSERT_EQ (added.size (), static_cast<size_t> (c.nClicks));
    CIdealSizeProbe probe;
    ASSERT_TRUE (probe.IsReady ());
    HFONT hNinePoint = CreateNinePointGuiFont ();
    // One measurement serves every added button, because all of them share kAddedLook.
    SIZE sizeNinePoint = probe.Measure (kAddedLook, hNinePoint);
    ::DeleteObject (hNinePoint);
    for (HWND hAdded : added)
    {
        // Tags each failure inside the loop with the handle of the button that failed.
        SCOPED_TRACE (testing::Message () << "added button " << hAdded);
        ExpectButtonLooks (hAdded, kAddedLook);
        SIZE sizeRemote = RemoteIdealSize (m_app.GetProcessHandle (), hAdded);
        EXPECT_EQ (sizeRemote.cx, sizeNinePoint.cx);
        EXPECT_EQ (sizeRemote.cy, sizeNinePoint.cy);
    }

    CloseAndExpectExitCodeZero (kExitTimeoutMs);
}

INSTANTIATE_TEST_SUITE_P (Inputs, ButtonsE2EClickTest,
                          ::testing::Values (CLICK_CASE {CLICK_MOUSE, 1}, CLICK_CASE {CLICK_MOUSE, 3},
                                             CLICK_CASE {CLICK_SPACE_KEY, 1}, CLICK_CASE {CLICK_SPACE_KEY, 3}),
                          [] (const ::testing::TestParamInfo<CLICK_CASE>& info) {
                              // Produces the names Mouse1, Mouse3, SpaceKey1 and SpaceKey3.
                              return std::string (info.param.input == CLICK_MOUSE ? "Mouse" : "SpaceKey") +
                                     std::to_string (info.param.nClicks);
                          });

TEST_F (ButtonsE2ETest, AddedButtonShowsBoxModalToMainWindowAndFocusReturns)
{
    for (int i = 1; i <= 2; ++i)
    {
        appdriver::ClickWindowCenter (m_hDesigned);
        ASSERT_TRUE (WaitChildCount (1 + i, kClickTimeoutMs)) << "click " << i << " on the designed button";
    }

    // The added buttons lie on one another; the click goes to the top one.
    POINT ptAdded = {50, 75};
    ::MapWindowPoints (m_hMain, NULL, &ptAdded, 1);
    // Confirms which window lies under the point before clicking, so the click is known to land on
    // an added button and not on something else.
    HWND hClicked = ::WindowFromPoint (ptAdded);
    ASSERT_EQ (::GetParent (hClicked), m_hMain);
    ASSERT_EQ (::GetDlgCtrlID (hClicked), kAddedId);
    appdriver::ClickScreenPoint (ptAdded.x, ptAdded.y);

    HWND hBox = winquery::WaitForMessageBox (m_app.GetProcessId (), kWindowTimeoutMs);
    ASSERT_NE (hBox, (HWND) NULL) << "no message box";
    EXPECT_EQ (winquery::GetMessageBoxText (hBox), L"你好，新按钮！");
    EXPECT_EQ (winquery::GetWindowTextString (hBox), L"信息:");
    EXPECT_NE (::GetDlgItem (hBox, IDOK), (HWND) NULL);
    EXPECT_EQ (::GetDlgItem (hBox, IDCANCEL), (HWND) NULL);
    EXPECT_FALSE (HasIcon (hBox));
    EXPECT_EQ (::GetWindow (hBox, GW_OWNER), m_hMain);
    EXPECT_FALSE (::IsWindowEnabled (m_hMain)) << "the main window takes input under its box";
    // One designed button plus the two added ones. A third added button would mean the added
    // button's handler adds buttons too.
    EXPECT_EQ (Children ().size (), 3u) << "the click on an added button added a button";

    // Out of the way, so that the next click meets the designed button.
    ::SetWindowPos (hBox, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // SetWindowPos with SWP_NOSIZE moves the box to the screen's top-left corner without resizing
    // it, away from the designed button.
    RECT rcBox = {};
    ::GetWindowRect (hBox, &rcBox);
    RECT rcDesigned = {};
    ::GetWindowRect (m_hDesigned, &rcDesigned);
    RECT rcOverlap = {};
    ASSERT_FALSE (::IntersectRect (&rcOverlap, &rcBox, &rcDesigned)) << "the box still covers the designed button";
    // The box disables the main window, so this real click must be swallowed. The Sleep gives a
    // wrongly enabled window time to react before the count is read.
    appdriver::ClickWindowCenter (m_hDesigned);
    ::Sleep (500);
    ASSERT_TRUE (Sync ());
    EXPECT_EQ (Children ().size (), 3u) << "the designed button took a click while the box was up";
    ASSERT_TRUE (::IsWindow (hBox));

    HWND hOk = ::GetDlgItem (hBox, IDOK);
    ASSERT_NE (hOk, (HWND) NULL);
    appdriver::ClickWindowCenter (hOk);
    ASSERT_TRUE (winquery::WaitWindowGone (hBox, kWindowTimeoutMs)) << "OK did not close the box";
    EXPECT_TRUE (winquery::WaitUntil ([&] { return ::IsWindowEnabled (m_hMain) != FALSE; }, kClickTimeoutMs));
    // GetFocus answers only for the calling thread, so the program's focus is read through its UI
    // thread's GUITHREADINFO.
    DWORD dwUiThread = ::GetWindowThreadProcessId (m_hMain, NULL);
    HWND hFocus = NULL;
    EXPECT_TRUE (winquery::WaitUntil (
        [&] {
            GUITHREADINFO gti = {};
            gti.cbSize = sizeof (gti);
            hFocus = ::GetGUIThreadInfo (dwUiThread, &gti) ? gti.hwndFocus : NULL;
            return hFocus == hClicked;
        },
        kClickTimeoutMs))
        << "focus on " << hFocus << " instead of the clicked button " << hClicked;
    ASSERT_TRUE (Sync ());
    EXPECT_EQ (Children ().size (), 3u);
    // After the box closes, no dialog-class top-level window of the program may remain.
    EXPECT_EQ (winquery::WaitForTopLevelWindow (m_app.GetProcessId (), L"#32770", NULL, 0), (HWND) NULL);
}

// BM_CLICK sent from here is handled by the program's UI thread inside its
// message loop, one click after the other.
TEST_F (ButtonsE2ETest, TwoThousandClicksThroughTheMessageLoop)
{
    const int kClicks = 2000;
    DWORD dwStart = ::GetTickCount ();
    for (int i = 0; i < kClicks; ++i)
    {
        DWORD_PTR dwResult = 0;
        // BM_CLICK is sent synchronously, so each click is fully handled before the next is sent.
        // Each send gets up to 10 s.
        ASSERT_NE (::SendMessageTimeoutW (m_hDesigned, BM_CLICK, 0, 0, SMTO_NORMAL, 10000, &dwResult), 0)
            << "click " << i + 1 << " got no answer";
    }
    DWORD dwClicksMs = ::GetTickCount () - dwStart;
    ASSERT_TRUE (m_app.IsRunning ());
    ASSERT_TRUE (Sync ());

    std::vector<HWND> children = Children ();
    // 2000 added buttons plus the designed one, 2001 children.
    EXPECT_EQ (children.size (), static_cast<size_t> (kClicks + 1));
    EXPECT_EQ (AddedButtons ().size (), static_cast<size_t> (kClicks));
    EXPECT_EQ (::GetDlgItem (m_hMain, kDesignedId), m_hDesigned);

    dwStart = ::GetTickCount ();
    // The 60 s limit covers destroying 2000 child windows at close. Unsigned tick subtraction
    // stays correct across a GetTickCount wrap.
    CloseAndExpectExitCodeZero (60000);
    DWORD dwCloseMs = ::GetTickCount () - dwStart;
    printf ("%d clicks: %lu ms; closing with %d added buttons: %lu ms\n", kClicks, dwClicksMs, kClicks, dwCloseMs);
    // Records both timings as test properties in gtest's report as well as printing them.
    RecordProperty ("clicks_ms", static_cast<int> (dwClicksMs));
    RecordProperty ("close_ms", static_cast<int> (dwCloseMs));
}
}
