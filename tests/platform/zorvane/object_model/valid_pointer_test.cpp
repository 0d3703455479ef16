// IsValidDataPointer answers 0 for memory it may not touch, without faulting.
#include <gtest/gtest.h>

#include "zorvane/zor_object.h"

namespace
{
class ValidDataPointer : public ::testing::Test
{
protected:
    void SetUp () override
    {
        SYSTEM_INFO si;
        ::GetSystemInfo (&si);
        m_nPage = si.dwPageSize;
        // Two reserved pages, the first of them committed read-write.
        m_pReadWrite = static_cast<BYTE*> (::VirtualAlloc (NULL, 2 * m_nPage, MEM_RESERVE, PAGE_NOACCESS));
        ASSERT_NE (nullptr, m_pReadWrite);
        ASSERT_NE (nullptr, ::VirtualAlloc (m_pReadWrite, m_nPage, MEM_COMMIT, PAGE_READWRITE));
        m_pReservedOnly = m_pReadWrite + m_nPage;
        // Committed memory starts zero-filled, and the final check in the test relies on that.
        m_pReadOnly = static_cast<BYTE*> (::VirtualAlloc (NULL, m_nPage, MEM_COMMIT | MEM_RESERVE, PAGE_READONLY));
        ASSERT_NE (nullptr, m_pReadOnly);
    }

    void TearDown () override
    {
        // MEM_RELEASE with size 0 frees the whole reservation, which takes the reserved-only page
        // with it.
        if (m_pReadWrite != NULL)
            ::VirtualFree (m_pReadWrite, 0, MEM_RELEASE);
        if (m_pReadOnly != NULL)
            ::VirtualFree (m_pReadOnly, 0, MEM_RELEASE);
    }

    size_t m_nPage = 0;
    BYTE* m_pReadWrite = NULL;
    BYTE* m_pReservedOnly = NULL;
    BYTE* m_pReadOnly = NULL;
};

TEST_F (ValidDataPointer, AnswersWhetherTheWholeRangeMayBeUsed)
{
    struct CASE
    {
        const char* szWhat;
        const void* p;
        size_t nSize;
        BOOL blWrite;
        int nExpected;
    };
    // In the last case 8 bytes lie on the read-write page and 8 on the reserved page. Expecting 0
    // means the whole range must be usable, not just its start.
    const CASE aryCases[] = {
        {"NULL", NULL, 1, FALSE, 0},
        {"reserved page, read", m_pReservedOnly, 16, FALSE, 0},
        {"reserved page, write", m_pReservedOnly, 16, TRUE, 0},
        {"read-only page, read", m_pReadOnly, 16, FALSE, 1},
        {"read-only page, write", m_pReadOnly, 16, TRUE, 0},
        {"read-write page, write", m_pReadWrite, 16, TRUE, 1},
        {"range running into the reserved page", m_pReservedOnly - 8, 16, FALSE, 0},
    };
    for (const CASE& c : aryCases)
    {
        SCOPED_TRACE (c.szWhat);
        EXPECT_EQ (c.nExpected, IsValidDataPointer (c.p, c.nSize, c.blWrite));
    }
    // The writable check did not write: the read-only page still reads as zero.
    EXPECT_EQ (0, m_pReadOnly[0]);
}
}
