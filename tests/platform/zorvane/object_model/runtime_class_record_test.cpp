// Runtime class records: what ZorRuntimeClassInit stores, the name hash, the
// same-class test and the checks on a bad name or creation function.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "name_hash_reference.h"
#include "zcls_rg_startup_class.h"
#include "zor_test_support.h"

namespace
{
using rg_zorvane_app::rg_startup_class;

// Compared verbatim with the captured reports, so any change to the check's message text breaks
// these tests.
const wchar_t kReportName[] = L"运行时校验失败(\"zor_object\", 58): IsValidString (szClassFullName)";
const wchar_t kReportNameAndCreator[] =
    L"运行时校验失败(\"zor_object\", 59): IsEmptyStr (szClassFullName) == FALSE && pfnCreateObject != NULL";

// A non-NULL creation function, so the creator check passes and records can be built without
// making objects.
CZorObject* CreateNothing ()
{
    return NULL;
}

struct NAME_HASH_CASE
{
    const char* szName;
    INT64 npLength;
    // 0xFFFFFFFF: take the reference computation.
    DWORD dwHash;
};

// Worked "abc": 97, then 97*5+98 = 583, then 583*5+99 = 3014, and OR 1 gives 3015. The byte 0xFF
// counts as -1, which wraps to 4294967295 and reduces to 2147483647.
const NAME_HASH_CASE kNameHashCases[] = {
    {"abc", 3, 3015},
    {"a", 1, 97},
    {"\xFF", 1, 2147483647},
    {"", 0, 0},
    {"rg_zorvane_app::rg_startup_class", 32, 0xFFFFFFFF},
};

TEST (RuntimeClassRecord, LengthAndHashOfSampleNames)
{
    for (const NAME_HASH_CASE& c : kNameHashCases)
    {
        SCOPED_TRACE (c.szName);
        // Only the long name takes its expected value from the reference. For that row the next
        // check is trivially true, while the fixed rows test the reference against hand-worked
        // values.
        DWORD dwExpected = c.dwHash != 0xFFFFFFFF ? c.dwHash : zortest::ReferenceNameHash (c.szName);
        EXPECT_EQ (dwExpected, zortest::ReferenceNameHash (c.szName));

        zortest::CAssertCapture capture;
        RUNTIME_CLASS_INFO inf = {};
        EXPECT_EQ (&inf, ZorRuntimeClassInit (&inf, c.szName, &CreateNothing));
        // EXPECT_EQ on char pointers compares addresses, so the record must keep the caller's
        // pointer itself.
        EXPECT_EQ (c.szName, inf.m_szClassFullName);
        EXPECT_EQ (c.npLength, inf.m_npClassFullNameLength);
        EXPECT_EQ (dwExpected, inf.m_dwClassFullNameHash);
        // Hashing with an explicit length must give the same value as the record built from the
        // terminated text.
        EXPECT_EQ (dwExpected, ZorClassNameHash (c.szName, c.npLength));
        // Only the empty name fails a check.
        std::vector<std::wstring> aryExpected;
        // The empty name passes the string check and fails only the combined one, so exactly one
        // report is expected.
        if (c.npLength == 0)
            aryExpected.push_back (kReportNameAndCreator);
        EXPECT_EQ (aryExpected, capture.Reports ());
    }
}

TEST (RuntimeClassRecord, ProgramRecordsFollowTheHashRule)
{
    // The record used by the program itself must follow the same length and hash rules as records
    // built here.
    const RUNTIME_CLASS_INFO* pinf = rg_startup_class::sGetRuntimeClass ();
    ASSERT_NE (nullptr, pinf);
    EXPECT_STREQ ("rg_zorvane_app::rg_startup_class", pinf->m_szClassFullName);
    EXPECT_EQ (32, pinf->m_npClassFullNameLength);
    EXPECT_EQ (zortest::ReferenceNameHash (pinf->m_szClassFullName), pinf->m_dwClassFullNameHash);
    EXPECT_EQ (&rg_startup_class::sCreateObject, pinf->m_pfnCreateObject);
}

struct SAME_CLASS_CASE
{
    const char* szWhat;
    const char* szOtherName;
    int nExpected;
};

TEST (RuntimeClassRecord, SameClassComparesHashLengthAndExactText)
{
    const RUNTIME_CLASS_INFO* pinfProgram = rg_startup_class::sGetRuntimeClass ();
    // A record compared with itself is the same class.
    EXPECT_EQ (1, IsSameClass (pinfProgram, pinfProgram));

    // Letter case counts, so "rg_Startup" is a different class from "rg_startup".
    const SAME_CLASS_CASE aryCases[] = {
        {"same full name", "rg_zorvane_app::rg_startup_class", 1},
        {"one byte differs", "rg_zorvane_app::rg_startup_clasx", 0},
        {"only letter case differs", "rg_zorvane_app::rg_Startup_class", 0},
    };
    for (const SAME_CLASS_CASE& c : aryCases)
    {
        SCOPED_TRACE (c.szWhat);
        // A copy of the name in other storage, so that only its text can match.
        std::string strName (c.szOtherName);
        RUNTIME_CLASS_INFO inf = {};
        ZorRuntimeClassInit (&inf, strName.c_str (), &CreateNothing);
        EXPECT_EQ (c.nExpected, IsSameClass (pinfProgram, &inf));
        // Both argument orders must agree.
        EXPECT_EQ (c.nExpected, IsSameClass (&inf, pinfProgram));
    }
}

TEST (RuntimeClassRecord, EqualHashAndLengthStillNeedEqualText)
{
    // "a" and "`" both hash to 97 (the final OR 1), "xab" and "xb]" collide
    // exactly: only the text tells them apart.
    const char* aryPairs[][2] = {{"a", "`"}, {"xab", "xb]"}};
    for (const auto& pair : aryPairs)
    {
        SCOPED_TRACE (pair[0]);
        RUNTIME_CLASS_INFO inf1 = {};
        RUNTIME_CLASS_INFO inf2 = {};
        ZorRuntimeClassInit (&inf1, pair[0], &CreateNothing);
        ZorRuntimeClassInit (&inf2, pair[1], &CreateNothing);
        // These asserts keep the pair a true collision. Without them the test could pass on the
        // hash alone and would not show that the text is compared.
        ASSERT_EQ (inf1.m_dwClassFullNameHash, inf2.m_dwClassFullNameHash);
        ASSERT_EQ (inf1.m_npClassFullNameLength, inf2.m_npClassFullNameLength);
        EXPECT_EQ (0, IsSameClass (&inf1, &inf2));
    }
}

struct BAD_INIT_CASE
{
    const char* szWhat;
    const char* szName;
    PFN_CREATE_OBJECT pfnCreate;
    // The reports expected, in the order they are raised.
    std::vector<std::wstring> aryReports;
};

TEST (RuntimeClassRecord, BadNameOrCreatorIsReportedAndTheStoresRemain)
{
    // A NULL name trips both checks, first the string check and then the combined one. A NULL
    // creator trips only the combined one.
    const BAD_INIT_CASE aryCases[] = {
        {"no name", NULL, &CZorObject::sCreateObject, {kReportName, kReportNameAndCreator}},
        {"no creation function", "CSomeClass", NULL, {kReportNameAndCreator}},
    };
    for (const BAD_INIT_CASE& c : aryCases)
    {
        SCOPED_TRACE (c.szWhat);
        zortest::CAssertCapture capture;
        RUNTIME_CLASS_INFO inf = {};
        // The record's address is returned even when a check fails, and its fields are still
        // filled.
        EXPECT_EQ (&inf, ZorRuntimeClassInit (&inf, c.szName, c.pfnCreate));
        EXPECT_EQ (c.aryReports, capture.Reports ());
        EXPECT_EQ (c.pfnCreate, inf.m_pfnCreateObject);
        // A missing name is kept as the empty text.
        std::string strStored = c.szName != NULL ? c.szName : "";
        // Asserted first because the stored pointer is then read as text.
        ASSERT_NE (nullptr, inf.m_szClassFullName);
        EXPECT_EQ (strStored, inf.m_szClassFullName);
        EXPECT_EQ (static_cast<INT64> (strStored.size ()), inf.m_npClassFullNameLength);
        EXPECT_EQ (zortest::ReferenceNameHash (strStored), inf.m_dwClassFullNameHash);
    }
}
}

namespace
{
TEST (BaseDataTypeClasses, TheTableHoldsTheValueClassRecordsEndedByNull)
{
    zortest::CAssertCapture capture;
    const RUNTIME_CLASS_INFO* const* ppTable = NULL;
    {
        // The object lives only in this scope, and the table pointer is used after it is gone, so
        // the table must outlive the object.
        rg_zorvane_base::rg_ChengXuLei objProgram;
        ppTable = objProgram.GetBaseDataTypeClasses ();
    }
    ASSERT_NE (nullptr, ppTable);
    std::vector<const RUNTIME_CLASS_INFO*> aryRecords;
    // Bounded to 16 entries so a table with no NULL ends the loop instead of running past it.
    for (size_t i = 0; i < 16 && ppTable[i] != NULL; i++)
        aryRecords.push_back (ppTable[i]);
    ASSERT_LT (aryRecords.size (), 16u) << "no NULL ends the table";
    EXPECT_EQ ((std::vector<const RUNTIME_CLASS_INFO*> {CWString::sGetRuntimeClass ()}), aryRecords);
    // Each record makes a value object of its own class.
    for (const RUNTIME_CLASS_INFO* pinf : aryRecords)
    {
        SCOPED_TRACE (pinf->m_szClassFullName);
        CZorObject* pValue = pinf->CreateObject ();
        ASSERT_NE (nullptr, pValue);
        EXPECT_NE (nullptr, dynamic_cast<CZorBaseDataType*> (pValue));
        // The created value reports the very record that made it.
        EXPECT_EQ (pinf, pValue->GetRuntimeClass ());
        pValue->DeleteSelf ();
    }

    // The startup class inherits the operation: the same table.
    CZorObject* pObject = rg_startup_class::sCreateObject ();
    ASSERT_NE (nullptr, pObject);
    // The cast goes to the derived class and then converts implicitly to the base, so the call
    // goes through a startup-class instance.
    const rg_zorvane_base::rg_ChengXuLei* pProgram = static_cast<rg_startup_class*> (pObject);
    EXPECT_EQ (ppTable, pProgram->GetBaseDataTypeClasses ());
    pObject->DeleteSelf ();
    // Deleting the startup object is expected to leave the application's object pointer NULL.
    EXPECT_EQ (nullptr, g_objZorApp.m_pZorAppObject);
    EXPECT_TRUE (capture.Reports ().empty ());
}
}
