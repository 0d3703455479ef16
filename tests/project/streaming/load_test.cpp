// What loading changes: the three texts, in order, and nothing else; a
// failure empties the text it met and leaves the later ones alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "live_main_window.h"
#include "stream_bytes.h"
#include "window_query.h"
#include "zcls_rg_startup_class.h"
#include "zor_test_support.h"

namespace streamtest
{
namespace
{
using rg_zorvane_app::rg_my_main_window;
using rg_zorvane_app::rg_startup_class;

// Returns the window's own value text, then those of button 1 and button 2. This is the order the
// stream carries them, so one vector comparison checks all three.
std::vector<std::wstring> TextsOf (const rg_my_main_window& objWindow)
{
    return {TextOf (objWindow.m_strValueText), TextOf (objWindow.m_objButton1.m_strValueText),
            TextOf (objWindow.m_objButton2.m_strValueText)};
}

// Indexes 0 to 2 without a check, so the caller must pass at least three texts, in the same order
// TextsOf returns them.
void SetTexts (rg_my_main_window& objWindow, const std::vector<std::wstring>& aryTexts)
{
    objWindow.m_strValueText = aryTexts[0].c_str ();
    objWindow.m_objButton1.m_strValueText = aryTexts[1].c_str ();
    objWindow.m_objButton2.m_strValueText = aryTexts[2].c_str ();
}

TEST (Load, ThreeTextsGoRoundThroughASaveIntoAnotherWindow)
{
    zortest::CAssertCapture capture;
    // The texts have different lengths, a one-letter text and a surrogate pair. So the length
    // fields differ, and units outside the basic range must survive loading and saving.
    const std::vector<std::wstring> aryTexts = {L"我的窗口", L"A", L"动态按钮 \x4E2D\xD83D\xDE00"};
    const BYTES aryBytes = TextsToBytes (aryTexts);

    rg_my_main_window objFirst;
    CZorBaseInputStream stream = MakeInputStream (aryBytes);
    objFirst.ReadFromStream (stream);
    EXPECT_FALSE (IsStreamFailed (stream));
    EXPECT_EQ (aryTexts, TextsOf (objFirst));

    const BYTES arySaved = SaveToBytes (objFirst);
    // Saving the loaded window must give back the very bytes that were read, so load and save
    // agree byte for byte.
    EXPECT_EQ (aryBytes, arySaved);
    rg_my_main_window objSecond;
    // The second window is filled with other texts first. A match afterwards then shows that each
    // text was replaced, not left over from construction.
    SetTexts (objSecond, {L"x", L"y", L"z"});
    CZorBaseInputStream streamSaved = MakeInputStream (arySaved);
    objSecond.ReadFromStream (streamSaved);
    EXPECT_FALSE (IsStreamFailed (streamSaved));
    EXPECT_EQ (aryTexts, TextsOf (objSecond));
    EXPECT_TRUE (capture.Reports ().empty ());
}

TEST (Load, AShownWindowKeepsItsWindowsCaptionsAndButtons)
{
    zortest::CAssertCapture capture;
    zortest::CLiveMainWindow objShown;
    objShown.Open ();
    HWND hWnd = objShown.GetHwnd ();
    ASSERT_NE (nullptr, hWnd);
    // Two clicks add two dynamic objects before the load. The count is 2 after the load and 3
    // after one more click, which shows the load neither drops the added buttons nor stops the
    // button working.
    objShown.ClickDesignedButton ();
    objShown.ClickDesignedButton ();
    HWND hButton1 = objShown.Get ().m_objButton1.GetSafeHwnd ();
    const std::vector<HWND> aryChildren = winquery::GetChildWindows (hWnd);
    // The child windows are listed before the load so the same list can be compared after it.
    ASSERT_EQ (3u, aryChildren.size ());
    // The body pointer is kept to show that loading reuses the same reference object rather than
    // replacing it.
    CRefObject* pBody = objShown.Get ().GetRefObject ();

    const std::vector<std::wstring> aryTexts = {L"一", L"二", L"三"};
    const BYTES aryBytes = TextsToBytes (aryTexts);
    CZorBaseInputStream stream = MakeInputStream (aryBytes);
    objShown.Get ().ReadFromStream (stream);
    // Messages posted while loading are handled before anything is checked.
    zortest::PumpMessages ();

    EXPECT_FALSE (IsStreamFailed (stream));
    EXPECT_EQ (aryTexts, TextsOf (objShown.Get ()));
    EXPECT_EQ (hWnd, objShown.GetHwnd ());
    EXPECT_EQ (pBody, objShown.Get ().GetRefObject ());
    EXPECT_EQ (hButton1, objShown.Get ().m_objButton1.GetSafeHwnd ());
    EXPECT_EQ (aryChildren, winquery::GetChildWindows (hWnd));
    EXPECT_EQ (2, objShown.Get ().m_aryDynamicObjects.GetCount ());
    // The captions are unchanged although the value texts changed, so loading writes value texts
    // only.
    EXPECT_EQ (L"我的主窗口", winquery::GetWindowTextString (hWnd));
    EXPECT_EQ (L"动态生成组件", winquery::GetWindowTextString (hButton1));
    EXPECT_EQ (1, objShown.Get ().IsListenerConnected ());
    EXPECT_EQ (1, objShown.Get ().m_objButton1.IsListenerConnected ());
    objShown.ClickDesignedButton ();
    EXPECT_EQ (3, objShown.Get ().m_aryDynamicObjects.GetCount ());
    EXPECT_TRUE (capture.Reports ().empty ());
}

// A stream body that is no stream: the kind check reports it.
class CStreamWithForeignBody : public CZorBaseInputStream
{
public:
    // The stream holds a plain CRefObject where a stream body belongs, which is what the body kind
    // check reports.
    CStreamWithForeignBody () { m_pRefObject = new CRefObject; }
};

TEST (Load, AStreamThatCannotBeReadChangesNothing)
{
    const std::vector<std::wstring> aryKept = {L"窗", L"钮一", L"钮二"};
    const BYTES aryBytes = TextsToBytes ({L"a", L"b", L"c"});

    rg_my_main_window objWindow;
    // The startup object is read as well, and its texts are checked through m_objMainWindow, the
    // window it reads into.
    rg_startup_class* pStartup = static_cast<rg_startup_class*> (rg_startup_class::sCreateObject ());
    ASSERT_NE (nullptr, pStartup);
    struct TARGET
    {
        const char* szWhat;
        CZorObject* pObject;
        rg_my_main_window* pWindow;
    };
    // Each target pairs the object that is read with the window whose texts are checked; for the
    // startup object the two differ.
    const TARGET aryTargets[] = {{"main window", &objWindow, &objWindow},
                                 {"startup object", pStartup, &pStartup->m_objMainWindow}};
    for (const TARGET& t : aryTargets)
    {
        SCOPED_TRACE (t.szWhat);
        SetTexts (*t.pWindow, aryKept);
        {
            zortest::CAssertCapture capture;
            // A default stream has no body. Reading from it must leave the texts alone and raise
            // no report.
            CZorBaseInputStream objNoBody;
            t.pObject->ReadFromStream (objNoBody);
            EXPECT_EQ (aryKept, TextsOf (*t.pWindow));
            EXPECT_TRUE (capture.Reports ().empty ());
        }
        {
            zortest::CAssertCapture capture;
            CZorBaseInputStream objFailed = MakeInputStream (aryBytes);
            // The stream is already failed with code 3. The read must change no text and keep code
            // 3 instead of writing its own.
            objFailed.SetError (3);
            t.pObject->ReadFromStream (objFailed);
            EXPECT_EQ (aryKept, TextsOf (*t.pWindow));
            EXPECT_EQ (3, objFailed.GetStreamBody ()->m_nError);
            EXPECT_TRUE (capture.Reports ().empty ());
        }
        {
            zortest::CAssertCapture capture;
            CStreamWithForeignBody objForeign;
            t.pObject->ReadFromStream (objForeign);
            EXPECT_EQ (aryKept, TextsOf (*t.pWindow));
            // Exactly one report, the kind check's, and the texts stay as they were.
            ASSERT_EQ (1u, capture.Reports ().size ());
            EXPECT_EQ (L"运行时校验失败(\"zor_stream\", 104): m_pRefObject == NULL || P_IS_INSTANCE_OF (m_pRefObject, "
                       L"CZBaseStream)",
                       capture.Reports ()[0]);
        }
    }
    // The startup object made by sCreateObject is released with DeleteSelf after both targets are
    // done.
    pStartup->DeleteSelf ();
}

TEST (Load, AFailurePartWayEmptiesThatTextAndKeepsTheLaterOnes)
{
    const std::vector<std::wstring> aryKept = {L"窗口值", L"一值", L"二值"};
    BYTES aryNegativeFirst;
    // A length of -2 fails the first read at once. The first text is emptied and the two texts
    // after it are never read.
    AppendInt32 (aryNegativeFirst, -2);
    AppendText (aryNegativeFirst, L"不读");
    AppendText (aryNegativeFirst, L"不读");
    BYTES aryNegativeSecond;
    AppendText (aryNegativeSecond, L"新");
    // INT32 (0x80000000) is the most negative 32-bit value. The first text "新" loads, then the
    // second length fails.
    AppendInt32 (aryNegativeSecond, INT32 (0x80000000));
    AppendText (aryNegativeSecond, L"不读");
    const BYTES aryEndsAfterFirst = TextsToBytes ({L"第一"});
    BYTES aryShortSecond = TextsToBytes ({L"第一", L"太短了"});
    // "第一" takes 4 + 3 * 2 = 10 bytes and "太短了" takes 4 + 4 * 2 = 12, so 22 in all. Cutting 3
    // leaves 19, which ends inside the second text.
    aryShortSecond.resize (aryShortSecond.size () - 3);

    struct CASE
    {
        const char* szWhat;
        BYTES aryBytes;
        std::vector<std::wstring> aryExpected;
    };
    // Texts before the failure hold what was read, the one where it failed is emptied, and later
    // ones keep aryKept. Two bytes of zeros are fewer than the four a length needs, so the first
    // text fails.
    const CASE aryCases[] = {
        {"negative first length", aryNegativeFirst, {L"", L"一值", L"二值"}},
        {"negative second length", aryNegativeSecond, {L"新", L"", L"二值"}},
        {"ends right after the first text", aryEndsAfterFirst, {L"第一", L"", L"二值"}},
        {"second text cut short", aryShortSecond, {L"第一", L"", L"二值"}},
        {"nothing at all", BYTES (), {L"", L"一值", L"二值"}},
        {"two bytes of a length", BYTES (2, 0), {L"", L"一值", L"二值"}},
    };
    for (const CASE& c : aryCases)
    {
        SCOPED_TRACE (c.szWhat);
        zortest::CAssertCapture capture;
        rg_my_main_window objWindow;
        SetTexts (objWindow, aryKept);
        CZorBaseInputStream stream = MakeInputStream (c.aryBytes);
        objWindow.ReadFromStream (stream);
        // Every case must leave the stream marked failed, not just stop early.
        EXPECT_TRUE (IsStreamFailed (stream));
        EXPECT_EQ (c.aryExpected, TextsOf (objWindow));
        EXPECT_TRUE (capture.Reports ().empty ());
    }
}
}
}
