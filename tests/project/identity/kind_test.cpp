// Kind tests of both program classes: their chains of records, records that
// stand for a class by name, and arguments that are no readable record.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "startup_object.h"
#include "zcls_rg_startup_class.h"
#include "zor_test_support.h"

namespace
{
using rg_zorvane_app::rg_my_main_window;
using rg_zorvane_app::rg_startup_class;
namespace ui = rg_zorvane_MFCJieMian_base;

// Holds the getter rather than the record it returns, so each record is asked for while the test
// runs, not when the table is built.
typedef const RUNTIME_CLASS_INFO* (*PFN_GET_RECORD) ();

// One row per record: its expected full name and the IsKindOf answer, 1 or 0, expected from each
// of the two objects.
struct KIND_CASE
{
    PFN_GET_RECORD pfnRecord;
    const char* szFullName;
    // Expected answer of a plain rg_my_main_window and also of the startup object's
    // m_objMainWindow member, which the loop checks against the same column.
    int nMainWindow;
    // Expected answer of the registered startup object; only the CZorObject row has 1 in both
    // columns, the one record both chains share, and the last three rows are records neither chain
    // meets.
    int nStartupObject;
};

// Every record either chain meets, and a few it does not.
const KIND_CASE g_aryKindCases[] = {
    {&rg_my_main_window::sGetRuntimeClass, "rg_zorvane_app::rg_my_main_window", 1, 0},
    {&ui::CZorWinForm::sGetRuntimeClass, "rg_zorvane_MFCJieMian_base::CZorWinForm", 1, 0},
    {&ui::rg_ZuJianBuJuQi::sGetRuntimeClass, "rg_zorvane_MFCJieMian_base::rg_ZuJianBuJuQi", 1, 0},
    {&ui::CZorWinContainer::sGetRuntimeClass, "rg_zorvane_MFCJieMian_base::CZorWinContainer", 1, 0},
    {&ui::CZorWinControl::sGetRuntimeClass, "rg_zorvane_MFCJieMian_base::CZorWinControl", 1, 0},
    {&CZorRefObject::sGetRuntimeClass, "CZorRefObject", 1, 0},
    {&CZorObject::sGetRuntimeClass, "CZorObject", 1, 1},
    {&rg_startup_class::sGetRuntimeClass, "rg_zorvane_app::rg_startup_class", 0, 1},
    {&rg_zorvane_base::rg_ChuangKouChengXuLei::sGetRuntimeClass, "rg_zorvane_base::rg_ChuangKouChengXuLei", 0, 1},
    {&rg_zorvane_base::rg_ChengXuLei::sGetRuntimeClass, "rg_zorvane_base::rg_ChengXuLei", 0, 1},
    {&CZorUserApp::sGetRuntimeClass, "CZorUserApp", 0, 1},
    {&ui::rg_button3::sGetRuntimeClass, "rg_zorvane_MFCJieMian_base::rg_button3", 0, 0},
    {&ui::rg_AnNiuJiChuLei::sGetRuntimeClass, "rg_zorvane_MFCJieMian_base::rg_AnNiuJiChuLei", 0, 0},
    {&CZorObjectArray::sGetRuntimeClass, "CZorObjectArray", 0, 0},
};

// For each row the getter must give a non-null record named as the table says, and both objects
// must answer IsKindOf with the row's 0 or 1.
TEST (KindChain, EachClassIsOfEveryRecordOfItsChainAndOfNoOther)
{
    rg_my_main_window objWindow;
    // Registers itself as the application object when made and checks on destruction that the
    // registration was cleared.
    identitytest::CRegisteredStartupObject objStartup;
    zortest::CAssertCapture capture;

    for (const KIND_CASE& c : g_aryKindCases)
    {
        SCOPED_TRACE (c.szFullName);
        const RUNTIME_CLASS_INFO* pinf = c.pfnRecord ();
        // ASSERT rather than EXPECT, because the next lines read through the record.
        ASSERT_NE (nullptr, pinf);
        // Compares texts, so a record whose name pointer differs but reads the same still passes.
        EXPECT_STREQ (c.szFullName, pinf->m_szClassFullName);
        EXPECT_EQ (c.nMainWindow, objWindow.IsKindOf (pinf));
        EXPECT_EQ (c.nStartupObject, objStartup.Get ().IsKindOf (pinf));
        // The member is a main window like any other.
        EXPECT_EQ (c.nMainWindow, objStartup.Get ().m_objMainWindow.IsKindOf (pinf));
    }
    // No row, the three unrelated records included, may raise a runtime check report.
    EXPECT_TRUE (capture.Reports ().empty ());
}

// A record of our own, filled by hand, so that hash and length can be made to
// agree with a real record while the text differs.
RUNTIME_CLASS_INFO MakeForgedRecord (const RUNTIME_CLASS_INFO* pinfModel, const char* szName)
{
    // The copy keeps every field of the model, hash and length among them, and only the name
    // pointer is replaced.
    RUNTIME_CLASS_INFO inf = *pinfModel;
    inf.m_szClassFullName = szName;
    return inf;
}

TEST (KindChain, RecordsStandForAClassByTheirExactFullName)
{
    // The real records, kept to assert below that no case record is one of them, so each answer
    // must come from comparing names.
    const RUNTIME_CLASS_INFO* pinfWindow = rg_my_main_window::sGetRuntimeClass ();
    const RUNTIME_CLASS_INFO* pinfForm = ui::CZorWinForm::sGetRuntimeClass ();
    // Copies of the names in buffers of their own, so that only the texts agree.
    static char s_szWindowName[] = "rg_zorvane_app::rg_my_main_window";
    // Same length as the window's name, differing only in letter case; its record is set up from
    // this text by ZorRuntimeClassInit.
    static char s_szWindowUpper[] = "rg_zorvane_app::RG_MY_MAIN_WINDOW";
    // One letter differs in case, used only in a forged record whose hash and length are the real
    // window's.
    static char s_szWindowOneCase[] = "rg_zorvane_app::rg_my_main_Window";
    static char s_szFormName[] = "rg_zorvane_MFCJieMian_base::CZorWinForm";
    static char s_szObjectName[] = "CZorObject";

    // Static so the pointers in the case table stay valid; ZorRuntimeClassInit fills them again on
    // each run of the test.
    static RUNTIME_CLASS_INFO s_infWindowAlias;
    static RUNTIME_CLASS_INFO s_infWindowUpper;
    static RUNTIME_CLASS_INFO s_infFormAlias;
    static RUNTIME_CLASS_INFO s_infObjectAlias;
    ZorRuntimeClassInit (&s_infWindowAlias, s_szWindowName, &rg_my_main_window::sCreateObject);
    ZorRuntimeClassInit (&s_infWindowUpper, s_szWindowUpper, &rg_my_main_window::sCreateObject);
    ZorRuntimeClassInit (&s_infFormAlias, s_szFormName, &ui::CZorWinForm::sCreateObject);
    ZorRuntimeClassInit (&s_infObjectAlias, s_szObjectName, &CZorObject::sCreateObject);
    // Same hash and length as the window's record: only the texts can tell.
    static RUNTIME_CLASS_INFO s_infForgedCase = MakeForgedRecord (pinfWindow, s_szWindowOneCase);
    // Same text as the real name but in another buffer, so an answer of 1 shows the names are
    // compared by content, not by pointer.
    static RUNTIME_CLASS_INFO s_infForgedSame = MakeForgedRecord (pinfWindow, s_szWindowName);

    // nKindOfWindow and nExactWindow are the expected IsKindOf and IsExactClass answers of a main
    // window.
    struct CASE
    {
        const char* szWhat;
        const RUNTIME_CLASS_INFO* pinf;
        int nKindOfWindow;
        int nExactWindow;
    };
    // A record named like a base of the window, the form or the root, makes it kind of but not
    // exact; a name differing only in letter case gives 0 for both, even with the window's hash
    // and length.
    const CASE aryCases[] = {
        {"second record with the window's name", &s_infWindowAlias, 1, 1},
        {"second record, name in other letter case", &s_infWindowUpper, 0, 0},
        {"hash and length of the window, one letter in other case", &s_infForgedCase, 0, 0},
        {"hash and length of the window, same text elsewhere", &s_infForgedSame, 1, 1},
        {"second record with the form's name", &s_infFormAlias, 1, 0},
        {"second record with the root's name", &s_infObjectAlias, 1, 0},
    };

    zortest::CAssertCapture capture;
    rg_my_main_window objWindow;
    identitytest::CRegisteredStartupObject objStartup;
    for (const CASE& c : aryCases)
    {
        SCOPED_TRACE (c.szWhat);
        // Both asserts keep every case away from pointer identity with a real record.
        ASSERT_NE (pinfWindow, c.pinf);
        ASSERT_NE (pinfForm, c.pinf);
        EXPECT_EQ (c.nKindOfWindow, objWindow.IsKindOf (c.pinf));
        EXPECT_EQ (c.nExactWindow, objWindow.IsExactClass (c.pinf));
        // The startup class shares only the root with the window's chain.
        EXPECT_EQ (c.pinf == &s_infObjectAlias ? 1 : 0, objStartup.Get ().IsKindOf (c.pinf));
    }
    EXPECT_TRUE (capture.Reports ().empty ());
}

// A main window whose record is a second one: equality asks the record of the
// object it is given, so this shows whether the class test goes by name.
class CWindowWithRecord : public rg_my_main_window
{
public:
    // Stores the pointer only; the records given in the test are static and outlive the object.
    explicit CWindowWithRecord (const RUNTIME_CLASS_INFO* pinf) : m_pinf (pinf) {}
    // Every call asking this object for its class, IsEqual's included, gets the given record
    // instead of the real one.
    const RUNTIME_CLASS_INFO* GetRuntimeClass () const override { return m_pinf; }

private:
    const RUNTIME_CLASS_INFO* m_pinf;
};

TEST (KindChain, EqualityPassesTheClassTestWithASecondRecordOfTheSameName)
{
    static char s_szWindowName[] = "rg_zorvane_app::rg_my_main_window";
    // Differs from the real name only in the case of its last letter.
    static char s_szWindowLower[] = "rg_zorvane_app::rg_my_main_windoW";
    static RUNTIME_CLASS_INFO s_infAlias;
    static RUNTIME_CLASS_INFO s_infOtherCase;
    ZorRuntimeClassInit (&s_infAlias, s_szWindowName, &rg_my_main_window::sCreateObject);
    ZorRuntimeClassInit (&s_infOtherCase, s_szWindowLower, &rg_my_main_window::sCreateObject);

    zortest::CAssertCapture capture;
    CWindowWithRecord objAlias (&s_infAlias);
    CWindowWithRecord objOtherCase (&s_infOtherCase);
    // Compared with itself, only the class test can fail.
    EXPECT_EQ (1, objAlias.IsEqual (objAlias));
    // Compared with itself, the other-case record makes IsEqual answer 0 while IsEqualContent
    // still answers 1, so the 0 comes from the class test alone.
    EXPECT_EQ (0, objOtherCase.IsEqual (objOtherCase));
    EXPECT_EQ (1, objOtherCase.IsEqualContent (objOtherCase));
    EXPECT_TRUE (capture.Reports ().empty ());
}

// Each bad argument must make IsKindOf answer 0 and raise exactly one report from the class asked.
TEST (KindChain, ANullOrUnreadableRecordIsReportedAndAnswersZero)
{
    SYSTEM_INFO si;
    ::GetSystemInfo (&si);
    // Reserved with no access and never committed, so any read of it faults.
    void* pReserved = ::VirtualAlloc (NULL, si.dwPageSize, MEM_RESERVE, PAGE_NOACCESS);
    ASSERT_NE (nullptr, pReserved);
    // Readable up to the last bytes of a record, which lie in the reserved page.
    BYTE* pStraddling = static_cast<BYTE*> (::VirtualAlloc (NULL, 2 * si.dwPageSize, MEM_RESERVE, PAGE_NOACCESS));
    ASSERT_NE (nullptr, pStraddling);
    // Commits only the first of the two pages; the second stays reserved and unreadable.
    ASSERT_NE (nullptr, ::VirtualAlloc (pStraddling, si.dwPageSize, MEM_COMMIT, PAGE_READWRITE));
    // The record starts half its size before the page's end: were it 32 bytes, bytes 16 to 31
    // would fall in the reserved page.
    const RUNTIME_CLASS_INFO* pinfStraddling =
        reinterpret_cast<const RUNTIME_CLASS_INFO*> (pStraddling + si.dwPageSize - sizeof (RUNTIME_CLASS_INFO) / 2);

    rg_my_main_window objWindow;
    identitytest::CRegisteredStartupObject objStartup;
    // The two reports differ only in the file name, so each class's check is told apart.
    const std::wstring strWindowReport =
        L"运行时校验失败(\"zcls_rg_my_main_window\", 12): IsValidDataPointer ((pRuntimeClass), FALSE)";
    const std::wstring strStartupReport =
        L"运行时校验失败(\"zcls_rg_startup_class\", 12): IsValidDataPointer ((pRuntimeClass), FALSE)";

    struct CASE
    {
        const char* szWhat;
        const RUNTIME_CLASS_INFO* pinf;
    };
    const CASE aryCases[] = {
        {"NULL", NULL},
        {"reserved page", static_cast<const RUNTIME_CLASS_INFO*> (pReserved)},
        {"record running into a reserved page", pinfStraddling},
    };
    for (const CASE& c : aryCases)
    {
        SCOPED_TRACE (c.szWhat);
        {
            // A new capture for each call, so the single report counted belongs to that call.
            zortest::CAssertCapture capture;
            EXPECT_EQ (0, objWindow.IsKindOf (c.pinf));
            // ASSERT so the report text is never read from an empty list.
            ASSERT_EQ (1u, capture.Reports ().size ());
            EXPECT_EQ (strWindowReport, capture.Reports ()[0]);
        }
        {
            zortest::CAssertCapture capture;
            EXPECT_EQ (0, objStartup.Get ().IsKindOf (c.pinf));
            ASSERT_EQ (1u, capture.Reports ().size ());
            EXPECT_EQ (strStartupReport, capture.Reports ()[0]);
        }
    }
    ::VirtualFree (pStraddling, 0, MEM_RELEASE);
    ::VirtualFree (pReserved, 0, MEM_RELEASE);
}

// The record must come through a CZorObject pointer, be the most derived class's, and be the same
// on a second call.
TEST (KindChain, GetRuntimeClassGivesTheClassRecordThroughABasePointer)
{
    rg_my_main_window objWindow;
    identitytest::CRegisteredStartupObject objStartup;

    struct CASE
    {
        const char* szWhat;
        // A base pointer, so GetRuntimeClass is reached through the virtual call.
        const CZorObject* pObject;
        const RUNTIME_CLASS_INFO* pinfExpected;
    };
    const CASE aryCases[] = {
        {"main window", &objWindow, rg_my_main_window::sGetRuntimeClass ()},
        {"startup object", &objStartup.Get (), rg_startup_class::sGetRuntimeClass ()},
    };
    for (const CASE& c : aryCases)
    {
        SCOPED_TRACE (c.szWhat);
        const RUNTIME_CLASS_INFO* pinfFirst = c.pObject->GetRuntimeClass ();
        EXPECT_EQ (c.pinfExpected, pinfFirst);
        // Not the root's record, which a call that ignored the derived class would give.
        EXPECT_NE (CZorObject::sGetRuntimeClass (), pinfFirst);
        EXPECT_EQ (pinfFirst, c.pObject->GetRuntimeClass ());
        // The debug text names the class from the same record.
        const std::wstring strDump = c.pObject->GetDumpText ().GetText ();
        // The name is widened character by character, which holds for the ASCII names of these
        // records.
        const std::string strName = c.pinfExpected->m_szClassFullName;
        // find answering 0 means the dump text starts with the class name followed by " at ".
        EXPECT_EQ (0u, strDump.find (std::wstring (strName.begin (), strName.end ()) + L" at ")) << strName;
    }
    // The name is read again through the object itself, not through the table's expected record.
    EXPECT_STREQ ("rg_zorvane_app::rg_my_main_window", objWindow.GetRuntimeClass ()->m_szClassFullName);
    EXPECT_STREQ ("rg_zorvane_app::rg_startup_class", objStartup.Get ().GetRuntimeClass ()->m_szClassFullName);
}
}
