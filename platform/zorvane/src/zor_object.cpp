/*
 * Supplies the base of the object framework: a memory manager over the process heap that counts
 * live blocks and bytes, and allocation helpers plus class-level new and delete that route through
 * the application's manager. It also holds runtime class records, identified by name hash, length
 * and bytes, and CZorObject with its default copy, compare, clone and stream behaviour. A failed
 * allocation in the non-Try paths ends the process, so Alloc and Realloc never return NULL for a
 * nonzero size. Assign runs OnBeforeAssign and then CopyContent, and IsEqual checks the exact
 * class before IsEqualContent. ZorRuntimeClassInit fills class records, and IsSameClass compares
 * them.
 */
#include <stdlib.h>
#include <string.h>

#include "zorvane/zor_app.h"
#include "zorvane/zor_object.h"
#include "zorvane/zor_stream.h"
#include "zorvane/zor_string.h"

namespace
{
// A block is the heap's own, with nothing in front: the heap knows its size
// (HeapSize), so a header of the manager's would only cost memory.
SIZE_T BlockSize (void* p)
{
    // HeapSize reports failure as (SIZE_T)-1. That is counted as 0, so the byte counter is never
    // moved by it.
    SIZE_T nSize = ::HeapSize (::GetProcessHeap (), 0, p);
    return nSize != static_cast<SIZE_T> (-1) ? nSize : 0;
}

void OutOfMemory ()
{
    // The failure is reported first and then the process ends, so no caller of Alloc or Realloc
    // gets NULL back for a failed request.
    ZOR_ASSERT (FALSE, "zor_classes", 212);
    exit (-1);
}
}

// ---- Memory -----------------------------------------------------------------

CZorMemManager::CZorMemManager () : m_npLiveBlocks (0), m_npLiveBytes (0)
{
}

void* CZorMemManager::TryAlloc (size_t nSize)
{
    // Requests above half the size_t range are refused before they reach the heap.
    if (nSize > (static_cast<size_t> (-1) >> 1))
        return NULL;
    // The byte counter grows by the heap's own size for the block, which can exceed the request.
    // Free subtracts that same figure.
    void* p = ::HeapAlloc (::GetProcessHeap (), 0, nSize);
    if (p == NULL)
        return NULL;
    ::InterlockedIncrement64 (&m_npLiveBlocks);
    ::InterlockedExchangeAdd64 (&m_npLiveBytes, static_cast<LONG64> (BlockSize (p)));
    return p;
}

void* CZorMemManager::Alloc (size_t nSize)
{
    void* p = TryAlloc (nSize);
    if (p == NULL)
        OutOfMemory ();
    return p;
}

void* CZorMemManager::Realloc (void* p, size_t nSize)
{
    // A NULL pointer acts as Alloc, and a zero size acts as Free and returns NULL. A resize keeps
    // the block count, since one block replaces another.
    if (p == NULL)
        return Alloc (nSize);
    if (nSize == 0)
    {
        Free (p);
        return NULL;
    }
    // The old size is read before HeapReAlloc may move the block, so the counter changes by the
    // new size minus the old.
    SIZE_T nOldSize = BlockSize (p);
    void* pNew = (nSize > (static_cast<size_t> (-1) >> 1)) ? NULL : ::HeapReAlloc (::GetProcessHeap (), 0, p, nSize);
    if (pNew == NULL)
        OutOfMemory ();
    ::InterlockedExchangeAdd64 (&m_npLiveBytes,
                                static_cast<LONG64> (BlockSize (pNew)) - static_cast<LONG64> (nOldSize));
    return pNew;
}

void CZorMemManager::Free (void* p)
{
    // NULL is ignored. Otherwise the counters drop by one block and its heap size before the
    // memory goes back.
    if (p == NULL)
        return;
    ::InterlockedDecrement64 (&m_npLiveBlocks);
    ::InterlockedExchangeAdd64 (&m_npLiveBytes, -static_cast<LONG64> (BlockSize (p)));
    ::HeapFree (::GetProcessHeap (), 0, p);
}

void* CZorCommonBaseWithMemManager::Alloc (size_t nSize)
{
    return GetMemManager ()->Alloc (nSize);
}

void* CZorCommonBaseWithMemManager::TryAlloc (size_t nSize)
{
    return GetMemManager ()->TryAlloc (nSize);
}

void* CZorCommonBaseWithMemManager::Realloc (void* p, size_t nSize)
{
    return GetMemManager ()->Realloc (p, nSize);
}

void CZorCommonBaseWithMemManager::Free (void* p)
{
    GetMemManager ()->Free (p);
}

CZorMemManager* CZorCommonBaseWithMemManager::GetMemManager () const
{
    return g_objZorApp.GetMemManager ();
}

void* CZorCommonBaseWithMemManager::operator new (size_t nSize)
{
    // The state check only reports, and its result is not used, so the allocation goes ahead
    // either way.
    ZorAssert (g_objZorApp.m_npObjectState == 1, "m_npObjectState == 1", "zor_app_instance", 61);
    return g_objZorApp.GetMemManager ()->Alloc (nSize);
}

void CZorCommonBaseWithMemManager::operator delete (void* p)
{
    // Deleting NULL is reported and ignored rather than passed to Free.
    if (!ZOR_ASSERT (p != NULL, "zor_app_instance", 68))
        return;
    g_objZorApp.GetMemManager ()->Free (p);
}

// ---- Runtime class records ----------------------------------------------------

DWORD ZorClassNameHash (const char* szName, INT64 npLength)
{
    if (szName == NULL || npLength <= 0)
        return 0;
    DWORD h = 0;
    // Each byte, taken as signed, is added to five times the running value, wrapping at 32 bits.
    // For "AB" that gives 65, then 65*5+66 = 391. Setting bit 0 and clearing bit 31 makes every
    // nonempty name's hash odd and non-negative, which leaves 0 for empty names.
    for (INT64 i = 0; i < npLength; i++)
        h = h * 5 + static_cast<DWORD> (static_cast<INT32> (static_cast<signed char> (szName[i])));
    return (h | 1) & 0x7FFFFFFF;
}

int IsValidString (const char* sz)
{
    // The unlimited length makes IsBadStringPtrA probe up to the terminator, which catches
    // unmapped pointers as well as NULL.
    return sz != NULL && !::IsBadStringPtrA (sz, static_cast<UINT_PTR> (-1));
}

RUNTIME_CLASS_INFO* ZorRuntimeClassInit (RUNTIME_CLASS_INFO* pinfRuntimeClass, const char* szClassFullName,
                                         PFN_CREATE_OBJECT pfnCreateObject)
{
    pinfRuntimeClass->m_pfnCreateObject = pfnCreateObject;
    pinfRuntimeClass->m_szClassFullName = szClassFullName != NULL ? szClassFullName : "";
    // An unreadable name is kept but measured as empty: never read through it.
    int blValid = IsValidString (szClassFullName);
    INT64 npLength = blValid ? static_cast<INT64> (strlen (szClassFullName)) : 0;
    pinfRuntimeClass->m_npClassFullNameLength = npLength;
    // Hash and length stay 0 for an unreadable name, and the record is still returned after the
    // checks report it.
    pinfRuntimeClass->m_dwClassFullNameHash = blValid ? ZorClassNameHash (szClassFullName, npLength) : 0;

    ZorAssert (blValid, "IsValidString (szClassFullName)", "zor_object", 58);
    ZorAssert (blValid && IsEmptyStr (szClassFullName) == FALSE && pfnCreateObject != NULL,
               "IsEmptyStr (szClassFullName) == FALSE && pfnCreateObject != NULL", "zor_object", 59);
    return pinfRuntimeClass;
}

int IsSameClass (const RUNTIME_CLASS_INFO* pinfRecord, const RUNTIME_CLASS_INFO* pinfRuntimeClass)
{
    if (!ZOR_ASSERT (IsValidDataPointer ((pinfRuntimeClass), FALSE), "zor_object", 64))
        return 0;
    // The same address matches before any field is read, and a NULL record matches nothing else.
    if (pinfRecord == pinfRuntimeClass)
        return 1;
    if (pinfRecord == NULL)
        return 0;
    // Hash and length are cheap filters. Two records whose names both measure empty count as the
    // same class.
    if (pinfRecord->m_dwClassFullNameHash != pinfRuntimeClass->m_dwClassFullNameHash ||
        pinfRecord->m_npClassFullNameLength != pinfRuntimeClass->m_npClassFullNameLength)
        return 0;
    INT64 npLength = pinfRecord->m_npClassFullNameLength;
    if (npLength == 0)
        return 1;
    // Both names are probed before the byte comparison, and an unreadable name means no match.
    if (!IsValidDataPointer (pinfRuntimeClass->m_szClassFullName, static_cast<size_t> (npLength), FALSE) ||
        !IsValidDataPointer (pinfRecord->m_szClassFullName, static_cast<size_t> (npLength), FALSE))
        return 0;
    return memcmp (pinfRecord->m_szClassFullName, pinfRuntimeClass->m_szClassFullName,
                   static_cast<size_t> (npLength)) == 0
               ? 1
               : 0;
}

int IsValidDataPointer (const void* p, size_t nSize, BOOL blWrite)
{
    if (p == NULL)
        return 0;
    if (::IsBadReadPtr (p, nSize))
        return 0;
    if (blWrite && ::IsBadWritePtr (const_cast<void*> (p), nSize))
        return 0;
    return 1;
}

CZorObject* RUNTIME_CLASS_INFO::CreateObject () const
{
    // A record without a factory yields NULL after the report.
    if (!ZOR_ASSERT (m_pfnCreateObject != NULL, "zor_object", 98))
        return NULL;
    return m_pfnCreateObject ();
}

// ---- CZorObject ----------------------------------------------------------------

CZorObject::CZorObject () : m_dwFlags (0), m_pExtraData (NULL)
{
}

CZorObject::CZorObject (const CZorObject& other) : m_dwFlags (other.m_dwFlags), m_pExtraData (other.m_pExtraData)
{
}

CZorObject::~CZorObject ()
{
}

const RUNTIME_CLASS_INFO* CZorObject::sGetRuntimeClass ()
{
    static RUNTIME_CLASS_INFO s_inf;
    // Both statics are set up once, on the first call, so ZorRuntimeClassInit fills the record
    // once and every call returns the same address.
    static const RUNTIME_CLASS_INFO* const s_p = ZorRuntimeClassInit (&s_inf, "CZorObject", &CZorObject::sCreateObject);
    return s_p;
}

CZorObject* CZorObject::sCreateObject ()
{
    return new CZorObject;
}

const RUNTIME_CLASS_INFO* CZorObject::GetRuntimeClass () const
{
    return sGetRuntimeClass ();
}

int CZorObject::IsEqual (const CZorObject& other) const
{
    // The other object must report CZorObject's record as its exact class before the contents are
    // compared.
    if (!other.IsExactClass (sGetRuntimeClass ()))
        return 0;
    return IsEqualContent (other);
}

CZorObject* CZorObject::CreateNew () const
{
    return new CZorObject;
}

CZorObject* CZorObject::Clone () const
{
    return new CZorObject (*this);
}

int CZorObject::CopyFrom (const CZorObject& other)
{
    Assign (other);
    return 1;
}

void CZorObject::Reset ()
{
    // A default-made object supplies the reset values, flags 0 and no extra data, copied in
    // through the same Assign path.
    CZorObject objDefault;
    Assign (objDefault);
}

void CZorObject::DeleteSelf ()
{
    delete this;
}

int CZorObject::IsKindOf (const RUNTIME_CLASS_INFO* pRuntimeClass) const
{
    // Compares against CZorObject's own record only; no chain of base records is walked here.
    return IsSameClass (sGetRuntimeClass (), pRuntimeClass);
}

CWString CZorObject::GetDumpText () const
{
    const RUNTIME_CLASS_INFO* pinf = GetRuntimeClass ();
    CWString str;
    // A missing record prints an empty name. The address tells apart dumps of equal objects.
    str.Format (L"%hs at %p", pinf != NULL ? pinf->m_szClassFullName : "", static_cast<const void*> (this));
    return str;
}

void CZorObject::ReadFromStream (CZorBaseInputStream&)
{
}

void CZorObject::WriteToStream (CZorBaseOutputStream&)
{
}

void CZorObject::OnBeforeAssign ()
{
}

void CZorObject::Assign (const CZorObject& other)
{
    OnBeforeAssign ();
    CopyContent (other);
}

void CZorObject::CopyContent (const CZorObject& other)
{
    m_dwFlags = other.m_dwFlags;
    // The extra data pointer is shared, not duplicated.
    m_pExtraData = other.m_pExtraData;
}

int CZorObject::IsEqualContent (const CZorObject& other) const
{
    // Only the ZOR_FLAG_EMPTY bit counts, so flags such as ZOR_FLAG_DESTROYING do not affect
    // equality. The extra data must be the very same pointer.
    return ((m_dwFlags & ZOR_FLAG_EMPTY) == (other.m_dwFlags & ZOR_FLAG_EMPTY) && m_pExtraData == other.m_pExtraData)
               ? 1
               : 0;
}

int CZorObject::IsExactClass (const RUNTIME_CLASS_INFO* pRuntimeClass) const
{
    if (!ZOR_ASSERT (IsValidDataPointer ((pRuntimeClass), FALSE), "zor_object", 335))
        return 0;
    return IsSameClass (GetRuntimeClass (), pRuntimeClass);
}

CZorObject& CZorObject::SetEmpty ()
{
    // Sets the flag only and leaves the contents as they are.
    m_dwFlags |= ZOR_FLAG_EMPTY;
    return *this;
}

void CZorObject::MarkDestroying ()
{
    m_dwFlags |= ZOR_FLAG_DESTROYING;
}
