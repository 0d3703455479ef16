// Seeded fuzz run: random and mutated byte strings loaded into a main window
// from a memory stream whose bytes end where a guard page begins, so that a
// read past the end faults. Each load is checked against the model.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "text_stream_model.h"
#include "zcls_rg_my_main_window.h"
#include "zor_test_support.h"
#include "zor_text.h"

namespace fuzztest
{
namespace
{
using rg_zorvane_app::rg_my_main_window;
using zortest::TextOf;

// A fixed seed, so the iteration number in a failure message reproduces the same bytes.
const UINT64 kSeed = 0x5A6F7256616E6531ull;
const int kIterations = 100000;
// Sets the buffer capacity, and cases longer than it are cut down to fit.
const size_t kDataPages = 16;

// splitmix64: small, fast and the same on every platform.
class CRandom
{
public:
    explicit CRandom (UINT64 uSeed) : m_uState (uSeed) {}

    UINT64 Next ()
    {
        UINT64 z = (m_uState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1; 0 for n 0.
    size_t Below (size_t n) { return n == 0 ? 0 : static_cast<size_t> (Next () % n); }
    // True with chance 1 in n. Because Below (0) gives 0, OneIn (0) is always true.
    bool OneIn (size_t n) { return Below (n) == 0; }

private:
    UINT64 m_uState;
};

typedef std::vector<BYTE> BYTES;

// Little-endian, with negative values stored in two's complement. For example, 6 becomes 06 00 00
// 00 and -1 becomes FF FF FF FF.
void PutInt32 (BYTE* p, INT32 nValue)
{
    UINT32 u = static_cast<UINT32> (nValue);
    for (int i = 0; i < 4; i++)
        p[i] = static_cast<BYTE> (u >> (8 * i));
}

std::wstring RandomText (CRandom& rnd)
{
    // The length is up to 1499 units 1 time in 20, otherwise up to 199 units 1 time in 4,
    // otherwise up to 7.
    size_t nUnits = rnd.OneIn (20) ? rnd.Below (1500) : rnd.OneIn (4) ? rnd.Below (200) : rnd.Below (8);
    std::wstring str;
    for (size_t i = 0; i < nUnits; i++)
    {
        // Now and then a zero unit inside the text: it belongs to the text.
        wchar_t ch = rnd.OneIn (30) ? L'\0' : static_cast<wchar_t> (rnd.OneIn (2) ? 0x20 + rnd.Below (0x5F)
                                                                                   : 1 + rnd.Below (0xFFFF));
        str.push_back (ch);
    }
    return str;
}

// Well-formed texts, with where each length field lies.
BYTES SerializeTexts (const std::vector<std::wstring>& aryTexts, std::vector<size_t>* paryLengthAt)
{
    // Each text is a 4-byte byte count followed by UTF-16 units and a zero terminator. An empty
    // text is only the count 0, with no body.
    BYTES ary;
    for (const std::wstring& str : aryTexts)
    {
        // The offset of the length field is recorded before the field is written, so mutations can
        // later find and alter it.
        paryLengthAt->push_back (ary.size ());
        // The terminator is counted. For example, "ab" gives (2 + 1) * 2 = 6 bytes.
        size_t nBytes = str.empty () ? 0 : (str.size () + 1) * 2;
        ary.resize (ary.size () + 4);
        PutInt32 (&ary[ary.size () - 4], static_cast<INT32> (nBytes));
        // The loop runs to i == size so it also writes the terminating zero unit.
        for (size_t i = 0; nBytes != 0 && i <= str.size (); i++)
        {
            wchar_t ch = i < str.size () ? str[i] : L'\0';
            ary.push_back (static_cast<BYTE> (ch & 0xFF));
            ary.push_back (static_cast<BYTE> ((ch >> 8) & 0xFF));
        }
    }
    return ary;
}

INT32 OddLength (CRandom& rnd, INT32 nActual)
{
    static const INT32 aryFixed[] = {-1, INT32 (0x80000000), 0x7FFFFFFF, 0x7FFFFFFE, 0x40000000, 0x10000, 0x10001,
                                     1, 2, 3, 0};
    // Six strategies: fixed extremes, negatives, a value past the actual length, a value off by
    // one, any non-negative value, and any 32-bit value.
    switch (rnd.Below (6))
    {
    case 0:
        return aryFixed[rnd.Below (sizeof (aryFixed) / sizeof (aryFixed[0]))];
    case 1:
        return -1 - static_cast<INT32> (rnd.Below (100000));
    case 2:
        return nActual + 1 + static_cast<INT32> (rnd.Below (64));
    case 3:
        return nActual + (rnd.OneIn (2) ? 1 : -1);
    case 4:
        return static_cast<INT32> (rnd.Below (0x7FFFFFFF));
    default:
        return static_cast<INT32> (rnd.Next ());
    }
}

BYTES MakeCase (CRandom& rnd)
{
    if (rnd.OneIn (8))
    {
        // One case in 8 is 0 to 47 bytes of pure noise with no text structure.
        BYTES ary (rnd.Below (48));
        for (BYTE& b : ary)
            b = static_cast<BYTE> (rnd.Next ());
        return ary;
    }

    // Mostly the three texts of a main window; now and then fewer or more.
    std::vector<std::wstring> aryTexts (rnd.OneIn (4) ? rnd.Below (5) : 3);
    for (std::wstring& str : aryTexts)
        str = RandomText (rnd);
    std::vector<size_t> aryLengthAt;
    BYTES ary = SerializeTexts (aryTexts, &aryLengthAt);

    // One case in 3 stays well-formed; the rest get 1 to 3 mutations.
    size_t nMutations = rnd.OneIn (3) ? 0 : 1 + rnd.Below (3);
    for (size_t m = 0; m < nMutations; m++)
    {
        switch (rnd.Below (7))
        {
        case 0:
            // The array may be truncated to any length from empty up to its full size.
            ary.resize (rnd.Below (ary.size () + 1));
            break;
        case 1:
            if (!aryLengthAt.empty ())
            {
                size_t nAt = aryLengthAt[rnd.Below (aryLengthAt.size ())];
                // An earlier truncation can leave the recorded offset past the end, so the field
                // is only touched if all 4 bytes are still there.
                if (nAt + 4 <= ary.size ())
                {
                    // The field's current value is read back little-endian. The top byte is
                    // widened to UINT32 before the shift into bit 31.
                    INT32 nActual = static_cast<INT32> (ary[nAt] | (ary[nAt + 1] << 8) | (ary[nAt + 2] << 16) |
                                                        (static_cast<UINT32> (ary[nAt + 3]) << 24));
                    PutInt32 (&ary[nAt], OddLength (rnd, nActual));
                }
            }
            break;
        case 2:
            // The terminating unit of one text made non-zero.
            if (!aryTexts.empty ())
            {
                size_t k = rnd.Below (aryTexts.size ());
                // Text k ends where the next length field starts, or at the end of the array for
                // the last text.
                size_t nEnd = k + 1 < aryLengthAt.size () ? aryLengthAt[k + 1] : ary.size ();
                if (!aryTexts[k].empty () && nEnd >= 2 && nEnd <= ary.size ())
                    ary[nEnd - 1 - rnd.Below (2)] = static_cast<BYTE> (1 + rnd.Below (255));
            }
            break;
        case 3:
            if (!ary.empty ())
                ary[rnd.Below (ary.size ())] ^= static_cast<BYTE> (1u << rnd.Below (8));
            break;
        case 4:
            ary.insert (ary.begin () + rnd.Below (ary.size () + 1), static_cast<BYTE> (rnd.Next ()));
            break;
        case 5:
            for (size_t n = rnd.Below (16); n > 0; n--)
                ary.push_back (static_cast<BYTE> (rnd.Next ()));
            break;
        default:
            if (ary.size () >= 4)
                PutInt32 (&ary[rnd.Below (ary.size () - 3)], OddLength (rnd, 0));
            break;
        }
    }
    return ary;
}

// Only the first 96 bytes are shown, with "..." added when more follow. Each byte takes "XX " plus
// the terminator, which exactly fills sz.
std::string HexOf (const BYTES& ary)
{
    std::string str;
    char sz[4];
    for (size_t i = 0; i < ary.size () && i < 96; i++)
    {
        snprintf (sz, sizeof (sz), "%02X ", ary[i]);
        str += sz;
    }
    return ary.size () > 96 ? str + "..." : str;
}

// Pages that end in an inaccessible one.
class CGuardedBuffer
{
public:
    // The data pages and one extra page are committed read-write, then the last page is made
    // inaccessible. If that fails, everything is freed and IsReady reports false.
    CGuardedBuffer ()
    {
        SYSTEM_INFO si;
        ::GetSystemInfo (&si);
        m_nCapacity = kDataPages * si.dwPageSize;
        m_pBase = static_cast<BYTE*> (
            ::VirtualAlloc (NULL, m_nCapacity + si.dwPageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD dwOld = 0;
        if (m_pBase != NULL && !::VirtualProtect (m_pBase + m_nCapacity, si.dwPageSize, PAGE_NOACCESS, &dwOld))
        {
            ::VirtualFree (m_pBase, 0, MEM_RELEASE);
            m_pBase = NULL;
        }
    }
    ~CGuardedBuffer ()
    {
        if (m_pBase != NULL)
            ::VirtualFree (m_pBase, 0, MEM_RELEASE);
    }
    CGuardedBuffer (const CGuardedBuffer&) = delete;
    CGuardedBuffer& operator= (const CGuardedBuffer&) = delete;

    bool IsReady () const { return m_pBase != NULL; }
    size_t GetCapacity () const { return m_nCapacity; }
    const BYTE* GetGuard () const { return m_pBase + m_nCapacity; }
    // The bytes placed so that the last one lies just before the guard.
    const BYTE* Place (const BYTES& ary)
    {
        // The last byte lands just before the guard, so reading one byte past the data faults. An
        // empty array returns the guard address itself with nothing copied. The array must not
        // exceed the capacity.
        BYTE* p = m_pBase + m_nCapacity - ary.size ();
        if (!ary.empty ())
            memcpy (p, ary.data (), ary.size ());
        return p;
    }

private:
    BYTE* m_pBase = NULL;
    size_t m_nCapacity = 0;
};

TEST (StreamFuzz, LoadsOfArbitraryBytesMatchTheModelAndStayInTheBuffer)
{
    CGuardedBuffer objBuffer;
    ASSERT_TRUE (objBuffer.IsReady ());
    // Confirms that the guard really faults and the byte before it does not, so the placement
    // gives the intended protection.
    ASSERT_TRUE (::IsBadReadPtr (objBuffer.GetGuard (), 1));
    ASSERT_FALSE (::IsBadReadPtr (objBuffer.GetGuard () - 1, 1));

    zortest::CAssertCapture capture;
    CZorMemManager* pMem = g_objZorApp.GetMemManager ();
    const INT64 npBlocksAtStart = pMem->GetLiveBlockCount ();
    // Each target gets one of these before a load, so the model can tell what a load leaves
    // unchanged.
    const std::vector<std::wstring> arySentinels = {L"", L"保留", L"keep", std::wstring (300, L'长')};

    CRandom rnd (kSeed);
    size_t nFailedLoads = 0;
    size_t nWholeTexts = 0;
    LARGE_INTEGER liFrequency, liStart, liEnd;
    ::QueryPerformanceFrequency (&liFrequency);
    ::QueryPerformanceCounter (&liStart);
    {
        // The window lives in an inner scope so its blocks are freed before the final count is
        // compared at the end.
        rg_my_main_window objWindow;
        CWString* aryTargets[3] = {&objWindow.m_strValueText, &objWindow.m_objButton1.m_strValueText,
                                   &objWindow.m_objButton2.m_strValueText};
        // Taken once the window exists. Each iteration must empty the targets and come back to
        // this count.
        const INT64 npBlocksIdle = pMem->GetLiveBlockCount ();
        for (int nIteration = 0; nIteration < kIterations; nIteration++)
        {
            BYTES aryCase = MakeCase (rnd);
            // Only the tail of the guarded buffer is used, so an oversized case is cut down to the
            // capacity.
            if (aryCase.size () > objBuffer.GetCapacity ())
                aryCase.resize (objBuffer.GetCapacity ());
            std::vector<std::wstring> aryInitial;
            for (CWString* pTarget : aryTargets)
            {
                aryInitial.push_back (arySentinels[rnd.Below (arySentinels.size ())]);
                *pTarget = aryInitial.back ().c_str ();
            }

            const BYTE* pData = objBuffer.Place (aryCase);
            bool blFailed;
            {
                // The stream lives only in this scope, so it is gone before the model runs and
                // before the block count is checked.
                CZorBaseInputStream stream (new CZMemoryInputStream (pData, aryCase.size ()));
                objWindow.ReadFromStream (stream);
                blFailed = IsStreamFailed (stream) != 0;
            }

            // The model sees the same bytes and the same initial texts, and gives the expected
            // failure flag and three resulting texts.
            const MODEL_RESULT model = ModelLoad (pData, aryCase.size (), aryInitial);
            bool blMatch = blFailed == model.blFailed;
            // The texts are compared only while the failure flags agree, because && stops at the
            // first mismatch.
            for (size_t i = 0; i < 3; i++)
                blMatch = blMatch && TextOf (*aryTargets[i]) == model.aryTexts[i];
            if (!blMatch)
            {
                ADD_FAILURE () << "iteration " << nIteration << " (seed 0x" << std::hex << kSeed << std::dec
                               << "): stream failed " << blFailed << ", model " << model.blFailed
                               << "; bytes (" << aryCase.size () << "): " << HexOf (aryCase);
                for (size_t i = 0; i < 3; i++)
                    EXPECT_EQ (model.aryTexts[i], TextOf (*aryTargets[i])) << "text " << i;
                // The run stops at the first mismatch, so a single iteration is reported along
                // with its bytes.
                break;
            }
            nFailedLoads += model.blFailed ? 1 : 0;
            for (size_t i = 0; i < 3; i++)
                nWholeTexts += !model.aryTexts[i].empty () && model.aryTexts[i] != aryInitial[i] ? 1 : 0;

            // Emptying the targets returns the block count to the idle value, so leftover blocks
            // point to this load.
            for (CWString* pTarget : aryTargets)
                pTarget->Empty ();
            if (pMem->GetLiveBlockCount () != npBlocksIdle)
            {
                ADD_FAILURE () << "iteration " << nIteration << " left " << pMem->GetLiveBlockCount () - npBlocksIdle
                               << " blocks; bytes: " << HexOf (aryCase);
                break;
            }
        }
    }
    ::QueryPerformanceCounter (&liEnd);
    const double dblMs = 1000.0 * static_cast<double> (liEnd.QuadPart - liStart.QuadPart) /
                         static_cast<double> (liFrequency.QuadPart);

    EXPECT_EQ (npBlocksAtStart, pMem->GetLiveBlockCount ());
    EXPECT_TRUE (capture.Reports ().empty ());
    // Both kinds of outcome must be well represented, or the run tests little.
    EXPECT_GT (nFailedLoads, static_cast<size_t> (kIterations / 10));
    EXPECT_LT (nFailedLoads, static_cast<size_t> (kIterations * 9 / 10));
    // Together with the two checks above: more than 10,000 and fewer than 90,000 failed loads, and
    // more than 25,000 replaced texts.
    EXPECT_GT (nWholeTexts, static_cast<size_t> (kIterations / 4));
    printf ("stream fuzz: %d loads, %zu failed, %zu texts loaded, %.0f ms\n", kIterations, nFailedLoads, nWholeTexts,
            dblMs);
    // Stores the timing as a property of the test in the gtest result output.
    RecordProperty ("fuzz_ms", static_cast<int> (dblMs));
}
}
}
