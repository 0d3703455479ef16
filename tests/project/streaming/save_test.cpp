// What the program's objects save: three texts per main window, nothing of
// its windows, captions or added buttons.
#include <gtest/gtest.h>

#include <functional>

#include "live_main_window.h"
#include "stream_bytes.h"
#include "zcls_rg_startup_class.h"
#include "zor_test_support.h"

namespace streamtest
{
namespace
{
using rg_zorvane_app::rg_my_main_window;
using rg_zorvane_app::rg_startup_class;

// Three texts saved as "", each a 4-byte zero length as AppendText writes it, make twelve zero
// bytes.
const BYTES kThreeEmptyTexts (12, 0);

TEST (Save, NewObjectsSaveThreeEmptyTexts)
{
    zortest::CAssertCapture capture;
    rg_my_main_window objWindow;
    EXPECT_EQ (kThreeEmptyTexts, SaveToBytes (objWindow));

    rg_startup_class* pStartup = static_cast<rg_startup_class*> (rg_startup_class::sCreateObject ());
    ASSERT_NE (nullptr, pStartup);
    // Starts true, so the check afterwards shows that SaveToBytes wrote false.
    bool blFailed = true;
    EXPECT_EQ (kThreeEmptyTexts, SaveToBytes (*pStartup, &blFailed));
    EXPECT_FALSE (blFailed);
    pStartup->DeleteSelf ();
    // Deleting the startup object leaves m_pZorAppObject of g_objZorApp null.
    EXPECT_EQ (nullptr, g_objZorApp.m_pZorAppObject);
    EXPECT_TRUE (capture.Reports ().empty ());
}

TEST (Save, AShownWindowSavesTheSameBytesWhateverButtonsItAdded)
{
    zortest::CAssertCapture capture;
    zortest::CLiveMainWindow objShown;
    objShown.Open ();
    ASSERT_NE (nullptr, objShown.GetHwnd ());
    // The bytes are the same before and after three clicks add dynamic objects, so those objects
    // are not saved.
    EXPECT_EQ (kThreeEmptyTexts, SaveToBytes (objShown.Get ()));
    for (int i = 0; i < 3; i++)
        objShown.ClickDesignedButton ();
    ASSERT_EQ (3, objShown.Get ().m_aryDynamicObjects.GetCount ());
    EXPECT_EQ (kThreeEmptyTexts, SaveToBytes (objShown.Get ()));

    const BYTES aryTexts = TextsToBytes ({L"窗口", L"按钮一", L"按钮二"});
    CZorBaseInputStream stream = MakeInputStream (aryTexts);
    objShown.Get ().ReadFromStream (stream);
    ASSERT_FALSE (IsStreamFailed (stream));
    // After the load, the save returns the loaded bytes. A fourth click (count 4) leaves them
    // unchanged.
    EXPECT_EQ (aryTexts, SaveToBytes (objShown.Get ()));
    objShown.ClickDesignedButton ();
    EXPECT_EQ (4, objShown.Get ().m_aryDynamicObjects.GetCount ());
    EXPECT_EQ (aryTexts, SaveToBytes (objShown.Get ()));
    EXPECT_TRUE (capture.Reports ().empty ());
}

TEST (Save, AStartupObjectSavesWhatItsMainWindowSaves)
{
    zortest::CAssertCapture capture;
    rg_startup_class* pStartup = static_cast<rg_startup_class*> (rg_startup_class::sCreateObject ());
    ASSERT_NE (nullptr, pStartup);
    const BYTES aryTexts = TextsToBytes ({L"", L"甲", L"乙丙"});
    CZorBaseInputStream stream = MakeInputStream (aryTexts);
    pStartup->ReadFromStream (stream);
    EXPECT_FALSE (IsStreamFailed (stream));
    // The second text in the stream lands in button 1, following the order window, button 1,
    // button 2.
    EXPECT_EQ (L"甲", TextOf (pStartup->m_objMainWindow.m_objButton1.m_strValueText));
    // The startup object and its main window save the same bytes.
    EXPECT_EQ (aryTexts, SaveToBytes (*pStartup));
    EXPECT_EQ (aryTexts, SaveToBytes (pStartup->m_objMainWindow));
    pStartup->DeleteSelf ();
    EXPECT_TRUE (capture.Reports ().empty ());
}

TEST (Save, AStreamWithoutABodyOrFailedAlreadyGetsNothing)
{
    zortest::CAssertCapture capture;
    rg_my_main_window objWindow;
    objWindow.m_strValueText = L"不写";
    rg_startup_class* pStartup = static_cast<rg_startup_class*> (rg_startup_class::sCreateObject ());
    ASSERT_NE (nullptr, pStartup);

    struct CASE
    {
        const char* szWhat;
        CZorObject* pObject;
    };
    const CASE aryCases[] = {{"main window", &objWindow}, {"startup object", pStartup}};
    for (const CASE& c : aryCases)
    {
        SCOPED_TRACE (c.szWhat);
        // A stream without a body: the write must fail the stream and create no body.
        CZorBaseOutputStream objNoBody;
        c.pObject->WriteToStream (objNoBody);
        EXPECT_EQ (nullptr, objNoBody.GetRefObject ());
        EXPECT_TRUE (IsStreamFailed (objNoBody));

        // pBody is kept so its size and error code can be read after the write.
        CZMemoryOutputStream* pBody = new CZMemoryOutputStream;
        CZorBaseOutputStream objFailed (pBody);
        objFailed.SetError (7);
        c.pObject->WriteToStream (objFailed);
        // A stream already failed with 7 takes no bytes and keeps code 7.
        EXPECT_EQ (0u, pBody->GetSize ());
        EXPECT_EQ (7, pBody->m_nError);
    }
    pStartup->DeleteSelf ();
    EXPECT_TRUE (capture.Reports ().empty ());
}

// Takes at most a given number of bytes in all: the write that reaches the
// limit is short, which fails the stream. Counts the writes asked of it after
// that one.
class CLimitedOutputStream : public CZBaseOutputStream
{
public:
    // m_nLimit counts bytes over all writes together, not per write.
    explicit CLimitedOutputStream (size_t nLimit) : m_nLimit (nLimit), m_blShortWritten (false), m_nWritesAfter (0) {}

    size_t Write (const void* pData, size_t nSize) override
    {
        // The flag is tested before this write, so only writes asked for after the short one are
        // counted.
        if (m_blShortWritten)
            m_nWritesAfter++;
        // Takes the smaller of the request and the room left. With limit 7, 4 bytes taken and 6
        // asked, it takes 3. m_aryBytes never grows past m_nLimit, so the subtraction cannot wrap.
        size_t n = nSize < m_nLimit - m_aryBytes.size () ? nSize : m_nLimit - m_aryBytes.size ();
        const BYTE* p = static_cast<const BYTE*> (pData);
        m_aryBytes.insert (m_aryBytes.end (), p, p + n);
        // Any write that takes less than asked marks the body short. A zero-byte request is never
        // short.
        if (n < nSize)
            m_blShortWritten = true;
        return n;
    }

    size_t m_nLimit;
    bool m_blShortWritten;
    int m_nWritesAfter;
    BYTES m_aryBytes;
};

TEST (Save, AWriteThatFailsPartWayFailsTheStreamAndNothingFollows)
{
    zortest::CAssertCapture capture;
    const std::vector<std::wstring> aryTexts = {L"窗口", L"按钮一", L"按钮二"};
    const BYTES aryAll = TextsToBytes (aryTexts);
    // "窗口" saves as a 4-byte length plus 3 units of 2 bytes, so nFirstText is 10.
    const size_t nFirstText = TextsToBytes ({aryTexts[0]}).size ();
    rg_startup_class* pStartup = static_cast<rg_startup_class*> (rg_startup_class::sCreateObject ());
    ASSERT_NE (nullptr, pStartup);
    rg_my_main_window& objWindow = pStartup->m_objMainWindow;
    CZorBaseInputStream streamIn = MakeInputStream (aryAll);
    objWindow.ReadFromStream (streamIn);
    ASSERT_FALSE (IsStreamFailed (streamIn));

    struct CASE
    {
        const char* szWhere;
        size_t nLimit;
    };
    // The limits fall at 0, inside the first 4-byte length, right after it (the text units are
    // cut), inside the first text, one byte into the second length (11), and one byte before the
    // end.
    const CASE aryCases[] = {
        {"nothing taken", 0},
        {"inside the first length", 2},
        {"after the first length", 4},
        {"inside the first text", 7},
        {"inside the second length", nFirstText + 1},
        {"inside the last text", aryAll.size () - 1},
    };
    struct OBJECT_CASE
    {
        const char* szWhat;
        CZorObject* pObject;
    };
    const OBJECT_CASE aryObjects[] = {{"main window", &objWindow}, {"startup object", pStartup}};
    for (const OBJECT_CASE& o : aryObjects)
    {
        for (const CASE& c : aryCases)
        {
            SCOPED_TRACE (testing::Message () << o.szWhat << ", " << c.szWhere);
            CLimitedOutputStream* pBody = new CLimitedOutputStream (c.nLimit);
            CZorBaseOutputStream stream (pBody);
            o.pObject->WriteToStream (stream);
            EXPECT_TRUE (IsStreamFailed (stream));
            EXPECT_TRUE (pBody->m_blShortWritten);
            // Once a write has come back short, nothing more may be asked of the body.
            EXPECT_EQ (0, pBody->m_nWritesAfter);
            // The body holds exactly the first nLimit bytes of the full save.
            EXPECT_EQ (BYTES (aryAll.begin (), aryAll.begin () + c.nLimit), pBody->m_aryBytes);
        }
        // With room for all, the same stream body takes everything.
        CLimitedOutputStream* pBody = new CLimitedOutputStream (aryAll.size ());
        CZorBaseOutputStream stream (pBody);
        o.pObject->WriteToStream (stream);
        // With the limit equal to the full size, the last write fills the room exactly and is not
        // short, so the stream stays good.
        EXPECT_FALSE (IsStreamFailed (stream));
        EXPECT_EQ (aryAll, pBody->m_aryBytes);
    }
    pStartup->DeleteSelf ();
    EXPECT_TRUE (capture.Reports ().empty ());
}
}
}
