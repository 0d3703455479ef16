// What the program's objects save: three texts per main window, nothing of
// its windows, captions or added buttons.
#include <gtest/gtest.h>

#include <functional>

#include "shown_window.h"
#include "stream_bytes.h"
#include "zcls_rg_startup_class.h"
#include "zor_test_support.h"

namespace streamtest
{
namespace
{
using rg_zorvane_app::rg_my_main_window;
using rg_zorvane_app::rg_startup_class;

const BYTES kThreeEmptyTexts (12, 0);

TEST (Save, NewObjectsSaveThreeEmptyTexts)
{
    zortest::CAssertCapture capture;
    rg_my_main_window objWindow;
    EXPECT_EQ (kThreeEmptyTexts, SaveToBytes (objWindow));

    rg_startup_class* pStartup = static_cast<rg_startup_class*> (rg_startup_class::sCreateObject ());
    ASSERT_NE (nullptr, pStartup);
    bool blFailed = true;
    EXPECT_EQ (kThreeEmptyTexts, SaveToBytes (*pStartup, &blFailed));
    EXPECT_FALSE (blFailed);
    pStartup->DeleteSelf ();
    EXPECT_EQ (nullptr, g_objZorApp.m_pZorAppObject);
    EXPECT_TRUE (capture.Reports ().empty ());
}

TEST (Save, AShownWindowSavesTheSameBytesWhateverButtonsItAdded)
{
    zortest::CAssertCapture capture;
    CShownMainWindow objShown;
    ASSERT_NE (nullptr, objShown.GetHwnd ());
    EXPECT_EQ (kThreeEmptyTexts, SaveToBytes (objShown.Get ()));
    for (int i = 0; i < 3; i++)
        objShown.ClickDesignedButton ();
    ASSERT_EQ (3, objShown.Get ().m_aryDynamicObjects.GetCount ());
    EXPECT_EQ (kThreeEmptyTexts, SaveToBytes (objShown.Get ()));

    const BYTES aryTexts = TextsToBytes ({L"窗口", L"按钮一", L"按钮二"});
    CZorBaseInputStream stream = MakeInputStream (aryTexts);
    objShown.Get ().ReadFromStream (stream);
    ASSERT_FALSE (IsStreamFailed (stream));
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
    EXPECT_EQ (L"甲", TextOf (pStartup->m_objMainWindow.m_objButton1.m_strValueText));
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
        CZorBaseOutputStream objNoBody;
        c.pObject->WriteToStream (objNoBody);
        EXPECT_EQ (nullptr, objNoBody.GetRefObject ());
        EXPECT_TRUE (IsStreamFailed (objNoBody));

        CZMemoryOutputStream* pBody = new CZMemoryOutputStream;
        CZorBaseOutputStream objFailed (pBody);
        objFailed.SetError (7);
        c.pObject->WriteToStream (objFailed);
        EXPECT_EQ (0u, pBody->GetSize ());
        EXPECT_EQ (7, pBody->m_nError);
    }
    pStartup->DeleteSelf ();
    EXPECT_TRUE (capture.Reports ().empty ());
}
}
}
