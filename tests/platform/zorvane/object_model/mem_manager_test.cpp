// The memory manager counts the blocks and bytes that are live.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>

#include "zorvane/zor_app.h"

namespace
{
TEST (MemManager, LiveCountsFollowAllocFreeAndRealloc)
{
    // Counts are taken relative to this baseline because the application may already hold live
    // blocks.
    CZorMemManager* pMem = g_objZorApp.GetMemManager ();
    const INT64 npBlocks0 = pMem->GetLiveBlockCount ();
    const INT64 npBytes0 = pMem->GetLiveByteCount ();
    void* p = NULL;
    void* q = NULL;
    CZorObject* pObject = NULL;

    // npBlocks and npBytes are the totals expected after the step relative to the baseline, not
    // changes from the previous step.
    struct STEP
    {
        const char* szWhat;
        std::function<void ()> fnDo;
        INT64 npBlocks;
        INT64 npBytes;
    };
    // The steps run in order and share p, q and pObject. For example, after "Realloc of NULL
    // allocates 40" the totals are 2 blocks and 300 + 40 = 340 bytes.
    const STEP arySteps[] = {
        {"Alloc 100", [&] { p = pMem->Alloc (100); memset (p, 0x5A, 100); }, 1, 100},
        {"Realloc to 300 keeps the content",
         [&] {
             p = pMem->Realloc (p, 300);
             const BYTE* pb = static_cast<const BYTE*> (p);
             // Bytes 0 and 99 are the ends of the original 100-byte fill, so growing the block
             // must carry the old content over.
             EXPECT_TRUE (pb[0] == 0x5A && pb[99] == 0x5A);
         },
         1, 300},
        {"Realloc of NULL allocates 40", [&] { q = pMem->Realloc (NULL, 40); }, 2, 340},
        {"Realloc to 0 frees", [&] { EXPECT_EQ (nullptr, pMem->Realloc (q, 0)); }, 1, 300},
        {"TryAlloc 8", [&] { q = pMem->TryAlloc (8); }, 2, 308},
        {"Free", [&] { pMem->Free (q); }, 1, 300},
        {"Free of NULL", [&] { pMem->Free (NULL); }, 1, 300},
        {"an object from the class allocator", [&] { pObject = CZorObject::sCreateObject (); }, 2,
         300 + static_cast<INT64> (sizeof (CZorObject))},
        {"DeleteSelf", [&] { pObject->DeleteSelf (); }, 1, 300},
        {"Free the last", [&] { pMem->Free (p); }, 0, 0},
    };
    for (const STEP& step : arySteps)
    {
        SCOPED_TRACE (step.szWhat);
        step.fnDo ();
        // Any mismatch names the step through SCOPED_TRACE, and the remaining steps still run.
        EXPECT_EQ (npBlocks0 + step.npBlocks, pMem->GetLiveBlockCount ());
        EXPECT_EQ (npBytes0 + step.npBytes, pMem->GetLiveByteCount ());
    }
}
}
