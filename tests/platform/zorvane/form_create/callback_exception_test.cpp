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
