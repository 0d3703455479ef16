// Which source and tag make the main window's click handler add a button,
// show its box, or do nothing.
#include <ostream>

#include "box_closer.h"
#include "click_handler_fixture.h"

namespace
{
using namespace clickhandlertest;
using zortest::CBoxCloser;
using zortest::SEEN_BOX;

// Which button object is handed to OnButtonClicked as the click's source.
enum SOURCE
{
    SOURCE_DESIGNED,
    SOURCE_SECOND,
    SOURCE_ADDED,
    SOURCE_STRANGER
};

struct ROUTE_CASE
{
    const char* szName;
    SOURCE source;
    int nTag;
    // Buttons the call is expected to add, on top of the one added in setup.
    INT64 npAdded;
    // Message boxes the call is expected to show.
    size_t nBoxes;
};

// gtest uses this to print a case by its name rather than as raw bytes.
void PrintTo (const ROUTE_CASE& c, std::ostream* pOut)
{
    *pOut << c.szName;
}

// Only the designed button adds a button, whatever its tag. Any other source with tag 101 shows
// the box, and every other pairing does nothing.
const ROUTE_CASE kRoutes[] = {
    {"DesignedTag0", SOURCE_DESIGNED, 0, 1, 0},
    // The designed button is known by identity before the tag is looked at.
    {"DesignedTag101", SOURCE_DESIGNED, 101, 1, 0},
    {"SecondTag0", SOURCE_SECOND, 0, 0, 0},
    {"AddedTag0", SOURCE_ADDED, 0, 0, 0},
    {"StrangerTag0", SOURCE_STRANGER, 0, 0, 0},
    {"StrangerTag100", SOURCE_STRANGER, 100, 0, 0},
    {"AddedTag101", SOURCE_ADDED, 101, 0, 1},
    {"SecondTag101", SOURCE_SECOND, 101, 0, 1},
    {"StrangerTag101", SOURCE_STRANGER, 101, 0, 1},
};

class ClickRoutingTest : public ClickHandlerTest, public ::testing::WithParamInterface<ROUTE_CASE>
{
};

TEST_P (ClickRoutingTest, HandlerAddsShowsOrIgnoresAndAnswersZero)
{
    const ROUTE_CASE& c = GetParam ();
    ASSERT_NO_FATAL_FAILURE (Open ());
    // One added button to start from, so that an added button can be the source.
    ASSERT_EQ (m_pWindow->OnButtonClicked (&m_pWindow->m_objButton1, 0), 0);
    ASSERT_EQ (m_pWindow->m_aryDynamicObjects.GetCount (), 1);

    // A button object that belongs to no window and has never been created.
    rg_button3 objStranger;
    CZorObject* pSource = NULL;
    switch (c.source)
    {
    case SOURCE_DESIGNED:
        pSource = &m_pWindow->m_objButton1;
        break;
    case SOURCE_SECOND:
        pSource = &m_pWindow->m_objButton2;
        break;
    case SOURCE_ADDED:
        pSource = GetAddedButton (m_pWindow, 0);
        break;
    case SOURCE_STRANGER:
        pSource = &objStranger;
        break;
    }
    ASSERT_NE (pSource, nullptr);
    size_t nChildrenBefore = GetChildWindows (m_hWnd).size ();

    int nResult = -1;
    std::vector<SEEN_BOX> aryBoxes;
    {
        CBoxCloser objCloser;
        nResult = m_pWindow->OnButtonClicked (pSource, c.nTag);
        aryBoxes = objCloser.GetBoxes ();
    }

    EXPECT_EQ (nResult, 0);
    EXPECT_EQ (m_pWindow->m_aryDynamicObjects.GetCount (), 1 + c.npAdded);
    EXPECT_EQ (GetChildWindows (m_hWnd).size (), nChildrenBefore + static_cast<size_t> (c.npAdded));
    // Receiver references follow the final array count, whatever the route.
    EXPECT_EQ (m_pWindow->m_pEventReceiver->GetRefCount (),
              ReceiverRefsWithAddedButtons (m_pWindow->m_aryDynamicObjects.GetCount ()));
    ASSERT_EQ (aryBoxes.size (), c.nBoxes);
    for (const SEEN_BOX& box : aryBoxes)
    {
        EXPECT_EQ (box.strText, L"你好，新按钮！");
        EXPECT_EQ (box.strCaption, L"信息:");
        EXPECT_EQ (box.hOwner, m_hWnd);
        // While the box is up its owner is disabled, as a modal box requires.
        EXPECT_FALSE (box.blOwnerEnabled) << "the main window took input under its box";
        EXPECT_TRUE (box.blHasOk);
        EXPECT_FALSE (box.blHasCancel);
    }
    if (c.npAdded == 1)
    {
        // The new button is at index 1, after the setup one.
        rg_button3* pAdded = GetAddedButton (m_pWindow, 1);
        ASSERT_NE (pAdded, nullptr);
        EXPECT_NE (pAdded, GetAddedButton (m_pWindow, 0));
        EXPECT_EQ (&rg_my_main_window::OnButtonClickedThunk, pAdded->m_slotClick.GetReceiverFunction ());
        EXPECT_EQ (m_pWindow->m_pEventReceiver, pAdded->m_slotClick.PeekReceiver ());
        EXPECT_EQ (101, pAdded->m_slotClick.GetTag ());
        HWND hAdded = pAdded->GetSafeHwnd ();
        ASSERT_TRUE (::IsWindow (hAdded));
        EXPECT_EQ (::GetParent (hAdded), m_hWnd);
        EXPECT_EQ (::GetDlgCtrlID (hAdded), kAddedId);
        wchar_t szText[32] = L"";
        ::GetWindowTextW (hAdded, szText, 32);
        EXPECT_STREQ (szText, L"动态按钮");
        RECT rc = {};
        ::GetWindowRect (hAdded, &rc);
        ::MapWindowPoints (NULL, m_hWnd, reinterpret_cast<POINT*> (&rc), 2);
        // Left 0, top 50, width 100, height 50 in client coordinates.
        const RECT rcExpected = {0, 50, 100, 100};
        EXPECT_TRUE (::EqualRect (&rc, &rcExpected))
            << "(" << rc.left << ", " << rc.top << ")-(" << rc.right << ", " << rc.bottom << ")";
    }
}

// Each test is named after szName, so the names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P (Routes, ClickRoutingTest, ::testing::ValuesIn (kRoutes),
                          [] (const ::testing::TestParamInfo<ROUTE_CASE>& info) { return info.param.szName; });
}
