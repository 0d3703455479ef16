// A C++ exception thrown inside a window callback comes out of the framework
// call that led into it, on the same thread, after Windows has failed the
// creation: nothing of the failed windows stays, nested creations included.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <wchar.h>

#include "zor_test_support.h"
#include "zorvane/zorvane.h"

using rg_zorvane_MFCJieMian_base::CZorWinForm;
using rg_zorvane_MFCJieMian_base::rg_ZuJianBuJuQi;

namespace
{
const wchar_t kContainerClass[] = L"ZorvaneWinContainer";

// A layouter whose WM_CREATE throws 42.
class CThrowingLayouter : public rg_ZuJianBuJuQi
{
public:
    void OnCreated () override { throw 42; }
};

// A form whose WM_CREATE throws, or creates a child whose WM_CREATE throws.
class CFailingForm : public CZorWinForm
{
public:
    explicit CFailingForm (bool blNested) : m_blNested (blNested) {}
    int GetDefaultClientWidth () override { return 200; }
    int GetDefaultClientHeight () override { return 100; }
    void OnCreated () override
    {
        if (!m_blNested)
            throw CZorException (11, L"窗口创建");
        CThrowingLayouter objChild;
        objChild.ConnectListener ();
        objChild.Create (this, 0, 0, 20, 20, 7, -1);
        m_blChildCreateReturned = true;
    }

    bool m_blChildCreateReturned = false;

private:
    bool m_blNested;
};

int CountContainerWindowsOfThisThread ()
{
    int nCount = 0;
    ::EnumThreadWindows (
        ::GetCurrentThreadId (),
        [] (HWND hWnd, LPARAM lParam) -> BOOL {
            wchar_t szClass[64] = L"";
            ::GetClassNameW (hWnd, szClass, 64);
            if (wcscmp (szClass, kContainerClass) == 0)
                ++*reinterpret_cast<int*> (lParam);
            return TRUE;
        },
        reinterpret_cast<LPARAM> (&nCount));
    return nCount;
}
}

TEST (CallbackException, ZorExceptionInOnCreatedLeavesCreateTopLevelWithNoWindowLeft)
{
    zortest::CAssertCapture reports;
    CWinApp* pApp = AfxGetApp ();
    ASSERT_NE (pApp, nullptr);
    CWnd* pMainBefore = pApp->m_pMainWnd;
    int nWindowsBefore = CountContainerWindowsOfThisThread ();

    CFailingForm form (false);
    bool blCaught = false;
    try
    {
        form.CreateTopLevel (CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL);
    }
    catch (CZorException& e)
    {
        blCaught = true;
        EXPECT_EQ (e.GetCode (), 11);
        EXPECT_EQ (std::wstring (e.GetDescription ().GetText ()), L"窗口创建");
    }
    EXPECT_TRUE (blCaught) << "the exception did not come out of CreateTopLevel";
    EXPECT_EQ (form.GetSafeHwnd (), (HWND) NULL);
    EXPECT_EQ (CountContainerWindowsOfThisThread (), nWindowsBefore);
    EXPECT_EQ (pApp->m_pMainWnd, pMainBefore);
    EXPECT_TRUE (reports.Reports ().empty ());
}

TEST (CallbackException, ThrowInNestedCreationComesOutLevelByLevel)
{
    zortest::CAssertCapture reports;
    int nWindowsBefore = CountContainerWindowsOfThisThread ();

    CFailingForm form (true);
    bool blCaught = false;
    try
    {
        form.CreateTopLevel (CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL);
    }
    catch (int n)
    {
        blCaught = true;
        EXPECT_EQ (n, 42);
    }
    EXPECT_TRUE (blCaught) << "the exception did not come out of CreateTopLevel";
    // The inner Create did not return: the throw left it, then OnCreated.
    EXPECT_FALSE (form.m_blChildCreateReturned);
    EXPECT_EQ (form.GetSafeHwnd (), (HWND) NULL);
    EXPECT_EQ (CountContainerWindowsOfThisThread (), nWindowsBefore);
    EXPECT_TRUE (reports.Reports ().empty ());
}

namespace
{
namespace ui = rg_zorvane_MFCJieMian_base;

// A layouter's window that throws 77 at the first frame change after the
// control's font came: inside AfterCreate, once its window exists.
class CThrowAtFrameChangeWnd : public ui::CZWnd_Container
{
public:
    BOOL OnWndMsg (UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        if (message == WM_SETFONT)
            m_blFontCame = true;
        else if (message == WM_WINDOWPOSCHANGED && m_blFontCame && !m_blThrown)
        {
            m_blThrown = true;
            throw 77;
        }
        return CZWnd_Container::OnWndMsg (message, wParam, lParam, pResult);
    }

    bool m_blFontCame = false;
    bool m_blThrown = false;
};

// Gives its window a tab stop while it is created, which AfterCreate then
// takes back with SetWindowLongW and SetWindowPos.
class CRestyledLayouter : public rg_ZuJianBuJuQi
{
public:
    CRestyledLayouter () : rg_ZuJianBuJuQi (new CThrowAtFrameChangeWnd, WS_VISIBLE | WS_CLIPSIBLINGS) {}
    void OnCreated () override
    {
        HWND hWnd = GetSafeHwnd ();
        ::SetWindowLongW (hWnd, GWL_STYLE, ::GetWindowLongW (hWnd, GWL_STYLE) ^ WS_TABSTOP);
    }
    CThrowAtFrameChangeWnd* GetThrowingWnd () const { return static_cast<CThrowAtFrameChangeWnd*> (GetWnd ()); }
};

class CPlainForm : public CZorWinForm
{
public:
    int GetDefaultClientWidth () override { return 200; }
    int GetDefaultClientHeight () override { return 100; }
};
}

TEST (CallbackException, AThrowInsideAfterCreateComesOutOfCreateAndOfNoLaterCall)
{
    zortest::CAssertCapture reports;
    {
        CPlainForm form;
        ASSERT_EQ (1, form.CreateTopLevel (CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL));
        {
            CRestyledLayouter objChild;
            objChild.ConnectListener ();
            int nThrown = -1;
            bool blReturned = false;
            try
            {
                objChild.Create (&form, 0, 0, 20, 20, 7, -1);
                blReturned = true;
            }
            catch (int n)
            {
                nThrown = n;
            }
            EXPECT_TRUE (objChild.GetThrowingWnd ()->m_blThrown) << "AfterCreate changed no frame";
            EXPECT_FALSE (blReturned);
            EXPECT_EQ (77, nThrown);
            // Nothing waits for the calls that follow, nor for the destructor.
            EXPECT_NO_THROW (objChild.SetText (CWConstString (L"later")));
            EXPECT_NO_THROW (form.SetText (CWConstString (L"later")));
        }
        form.GetWnd ()->DestroyWindow ();
    }
    zortest::DrainQuitMessages ();
    EXPECT_TRUE (reports.Reports ().empty ());
}
