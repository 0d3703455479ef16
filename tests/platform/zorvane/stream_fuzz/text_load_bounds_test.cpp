// A text's length is only a claim: the load takes memory as the bytes arrive,
// at most one chunk ahead of them, and texts longer than a chunk load whole.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "zorvane/zorvane.h"
#include "zor_test_support.h"

namespace fuzztest
{
namespace
{
// The most memory a load may hold beyond the bytes it has been given so far; both tests cut their
// inputs against this size.
const INT64 kChunkBytes = 64 * 1024;

// Delivers the caller's bytes and notes, at every read, how far the framework
// memory in use runs ahead of the bytes delivered so far.
class CMeteredInputStream : public CZBaseInputStream
{
public:
    // The bytes are copied into m_aryBytes, so the caller's vector may go before the stream is
    // read.
    CMeteredInputStream (const std::vector<BYTE>& aryBytes) : m_aryBytes (aryBytes) {}

    // Sets the zero point for the meter; call it after the stream wrapper is built and before the
    // load, or memory that was already live counts as read-ahead.
    void StartMetering () { m_npBaseBytes = g_objZorApp.GetMemManager ()->GetLiveByteCount (); }

    // Measures before it copies, so each sample compares the memory held when the load asks for
    // more against the bytes it already had.
    size_t Read (void* pBuffer, size_t nSize) override
    {
        // Read-ahead is the live framework bytes past the zero point, less the bytes delivered.
        // For example, 65540 live bytes with 4 delivered gives 65536.
        INT64 npAhead = g_objZorApp.GetMemManager ()->GetLiveByteCount () - m_npBaseBytes -
                        static_cast<INT64> (m_nPos);
        if (npAhead > m_npMostAhead)
            m_npMostAhead = npAhead;
        m_nReads++;
        // Gives the smaller of the request and what is left. At the end this is 0, which is how
        // the load learns the bytes ran out; m_nPos never passes the size, so the subtraction
        // cannot wrap.
        size_t n = nSize < m_aryBytes.size () - m_nPos ? nSize : m_aryBytes.size () - m_nPos;
        memcpy (pBuffer, m_aryBytes.data () + m_nPos, n);
        m_nPos += n;
        return n;
    }

    // The largest read-ahead seen at any read; the test compares it with kChunkBytes.
    INT64 m_npMostAhead = 0;
    size_t m_nReads = 0;
    // Bytes delivered so far; after a load it shows how far the load went.
    size_t m_nPos = 0;

private:
    std::vector<BYTE> m_aryBytes;
    INT64 m_npBaseBytes = 0;
};

// Builds a 4-byte little-endian signed length followed by nFollowing filler bytes. For example,
// 0x7FFFFFFE is written as FE FF FF 7F.
std::vector<BYTE> LengthThenBytes (INT32 nLength, size_t nFollowing)
{
    std::vector<BYTE> ary (4 + nFollowing, 0x41);
    UINT32 u = static_cast<UINT32> (nLength);
    for (int i = 0; i < 4; i++)
        ary[i] = static_cast<BYTE> (u >> (8 * i));
    return ary;
}

TEST (TextLoadBounds, AHugeLengthTakesMemoryOnlyAsTheBytesArrive)
{
    struct CASE
    {
        INT32 nLength;
        size_t nFollowing;
    };
    // Each length claims far more than follows. The cases cover no body at all, a short body,
    // exactly one chunk, an odd maximum length, and a body of several chunks.
    const CASE aryCases[] = {
        {0x7FFFFFFE, 0}, {0x7FFFFFFE, 10}, {0x7FFFFFFE, 65536}, {0x7FFFFFFF, 200001}, {0x40000000, 300000},
    };
    zortest::CAssertCapture capture;
    for (const CASE& c : aryCases)
    {
        SCOPED_TRACE (testing::Message () << "length " << c.nLength << ", " << c.nFollowing << " bytes follow");
        CWString strText (L"旧值");
        // The raw pointer is kept only to read the meter and position after the load.
        CMeteredInputStream* pBody = new CMeteredInputStream (LengthThenBytes (c.nLength, c.nFollowing));
        CZorBaseInputStream stream (pBody);
        // Metering starts after the wrapper exists, so the wrapper's own memory is not counted as
        // read-ahead.
        pBody->StartMetering ();
        const INT64 npBytesBefore = g_objZorApp.GetMemManager ()->GetLiveByteCount ();

        strText.ReadFromStream (stream);

        EXPECT_TRUE (IsStreamFailed (stream));
        EXPECT_TRUE (strText.IsEmptyText ());
        // Metered from before the old text was given up, so a little to spare.
        EXPECT_LE (pBody->m_npMostAhead, kChunkBytes);
        // The load consumes every byte that is there before it fails, rather than refusing the
        // length from its value alone.
        EXPECT_EQ (4 + c.nFollowing, pBody->m_nPos);
        // At least one read is for the length and one for the body.
        EXPECT_GE (pBody->m_nReads, 2u);
        // A failed load keeps nothing: live memory ends no higher than before the load, even
        // though the old text was freed.
        EXPECT_GE (npBytesBefore, g_objZorApp.GetMemManager ()->GetLiveByteCount ());
    }
    EXPECT_TRUE (capture.Reports ().empty ());
}

TEST (TextLoadBounds, TextsOfSeveralChunksLoadWholeOrNotAtAll)
{
    std::wstring strLong;
    // 150000 code units cycling through 0x5000 values from 0x4E00, so no unit is zero and the text
    // spans several chunks.
    for (size_t i = 0; i < 150000; i++)
        strLong.push_back (static_cast<wchar_t> (0x4E00 + i % 0x5000));
    CWString strSource (strLong.c_str ());
    CZMemoryOutputStream* pOut = new CZMemoryOutputStream;
    CZorBaseOutputStream streamOut (pOut);
    strSource.WriteToStream (streamOut);
    ASSERT_FALSE (IsStreamFailed (streamOut));
    const std::vector<BYTE> aryBytes (pOut->GetData (), pOut->GetData () + pOut->GetSize ());
    // Encoding: a 4-byte length, then the units and one zero unit, two bytes each. 4 + 150001 * 2
    // = 300006 bytes, more than four 65536-byte chunks.
    ASSERT_EQ (4 + (strLong.size () + 1) * 2, aryBytes.size ());

    struct CASE
    {
        const char* szWhat;
        size_t nBytes;
        bool blLoads;
    };
    // A short stream that ends mid-chunk and one that ends exactly after two whole chunks must
    // both fail and leave the text empty.
    const CASE aryCases[] = {
        {"whole", aryBytes.size (), true},
        {"one byte short", aryBytes.size () - 1, false},
        {"ends at a chunk boundary", 4 + 2 * static_cast<size_t> (kChunkBytes), false},
    };
    zortest::CAssertCapture capture;
    // Taken once, outside the loop. The inner block destroys strText before each check, so every
    // case must return to the same count.
    const INT64 npBlocksBefore = g_objZorApp.GetMemManager ()->GetLiveBlockCount ();
    for (const CASE& c : aryCases)
    {
        SCOPED_TRACE (c.szWhat);
        {
            CWString strText (L"旧值");
            CZorBaseInputStream stream (new CZMemoryInputStream (aryBytes.data (), c.nBytes));
            strText.ReadFromStream (stream);
            EXPECT_EQ (!c.blLoads, IsStreamFailed (stream) != 0);
            if (c.blLoads)
            {
                ASSERT_EQ (static_cast<INT64> (strLong.size ()), strText.GetLength ());
                EXPECT_EQ (0, memcmp (strLong.data (), strText.GetText (), strLong.size () * sizeof (wchar_t)));
                // The loaded text carries its terminator just past its length.
                EXPECT_EQ (L'\0', strText.GetText ()[strLong.size ()]);
            }
            else
            {
                EXPECT_TRUE (strText.IsEmptyText ());
            }
        }
        EXPECT_EQ (npBlocksBefore, g_objZorApp.GetMemManager ()->GetLiveBlockCount ());
    }
    EXPECT_TRUE (capture.Reports ().empty ());
}
}
}
