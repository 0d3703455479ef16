// The object model: memory through the application's manager, runtime class
// records, and the object protocol that every framework object follows.
//
//   CZorMemManager                the application's memory manager
//   CZorCommonBaseWithMemManager  the class allocator of every framework object
//   RUNTIME_CLASS_INFO            one class's record: creation function, name
//   CZorObject                    base of every framework object: the protocol
//   ZorNewObject                  a new object from the class allocator
//   ZOR_DECLARE_RUNTIME_CLASS, ZOR_IMPLEMENT_RUNTIME_CLASS and their variant
//                                 the protocol of one class, written once
#pragma once

#include <windows.h>
#include <stddef.h>

#include "zorvane/zor_assert.h"

class CZorObject;
class CWString;
class CZorBaseInputStream;
class CZorBaseOutputStream;

// Counts what it hands out so that leaks show as live blocks.
class CZorMemManager
{
public:
    CZorMemManager ();

    // Never NULL: running out of memory ends the process with exit code -1.
    void* Alloc (size_t nSize);
    // NULL when no memory can be had.
    void* TryAlloc (size_t nSize);
    // NULL p allocates; size 0 frees; never NULL for a size above 0.
    void* Realloc (void* p, size_t nSize);
    void Free (void* p);

    INT64 GetLiveBlockCount () const { return m_npLiveBlocks; }
    INT64 GetLiveByteCount () const { return m_npLiveBytes; }

private:
    volatile LONG64 m_npLiveBlocks;
    volatile LONG64 m_npLiveBytes;
};

class CZorCommonBase
{
};

class CZorCommonBaseWithMemManager : public CZorCommonBase
{
public:
    virtual void* Alloc (size_t nSize);
    virtual void* TryAlloc (size_t nSize);
    virtual void* Realloc (void* p, size_t nSize);
    virtual void Free (void* p);
    virtual CZorMemManager* GetMemManager () const;

    // Never answers NULL (see CZorMemManager::Alloc).
    static void* operator new (size_t nSize);
    static void operator delete (void* p);
    static void* operator new (size_t, void* pPlace) { return pPlace; }
    static void operator delete (void*, void*) {}

protected:
    ~CZorCommonBaseWithMemManager () = default;
};

typedef CZorObject* (*PFN_CREATE_OBJECT) ();

// One per class. The name is kept by pointer, not copied.
struct RUNTIME_CLASS_INFO
{
    PFN_CREATE_OBJECT m_pfnCreateObject;
    const char* m_szClassFullName;
    INT64 m_npClassFullNameLength;
    DWORD m_dwClassFullNameHash;

    // A new default object of the class, or NULL.
    CZorObject* CreateObject () const;
};

// h = h * 5 + (signed) byte over the name, then (h | 1) & 0x7FFFFFFF; 0 for "".
DWORD ZorClassNameHash (const char* szName, INT64 npLength);
RUNTIME_CLASS_INFO* ZorRuntimeClassInit (RUNTIME_CLASS_INFO* pinfRuntimeClass, const char* szClassFullName,
                                         PFN_CREATE_OBJECT pfnCreateObject);
// The same record, or the same hash, length and name.
int IsSameClass (const RUNTIME_CLASS_INFO* pinfRecord, const RUNTIME_CLASS_INFO* pinfRuntimeClass);

// Readable (and writable when asked) memory of nSize bytes at p; never faults.
int IsValidDataPointer (const void* p, size_t nSize, BOOL blWrite);
template <class T>
inline int IsValidDataPointer (const T* p, BOOL blWrite)
{
    return IsValidDataPointer (static_cast<const void*> (p), sizeof (T), blWrite);
}
int IsValidString (const char* sz);
inline int IsEmptyStr (const char* sz) { return sz == NULL || sz[0] == '\0'; }

inline int IsSameObject (const void* p1, const void* p2) { return p1 == p2 ? 1 : 0; }
inline int IsDifferentObject (const void* p1, const void* p2) { return p1 != p2 ? 1 : 0; }

class CZorObject : public CZorCommonBaseWithMemManager
{
public:
    enum
    {
        ZOR_FLAG_EMPTY = 0x1,
        ZOR_FLAG_DESTROYING = 0x2
    };

    CZorObject ();
    CZorObject (const CZorObject& other);

    static const RUNTIME_CLASS_INFO* sGetRuntimeClass ();
    static CZorObject* sCreateObject ();

    virtual const RUNTIME_CLASS_INFO* GetRuntimeClass () const;
    virtual int IsEqual (const CZorObject& other) const;
    virtual CZorObject* CreateNew () const;
    virtual CZorObject* Clone () const;
    virtual int CopyFrom (const CZorObject& other);
    virtual void Reset ();
    virtual ~CZorObject ();
    virtual void DeleteSelf ();
    virtual int IsKindOf (const RUNTIME_CLASS_INFO* pRuntimeClass) const;
    virtual CWString GetDumpText () const;
    virtual void ReadFromStream (CZorBaseInputStream& stream);
    virtual void WriteToStream (CZorBaseOutputStream& stream);
    virtual void OnBeforeAssign ();

    void Assign (const CZorObject& other);
    void CopyContent (const CZorObject& other);
    int IsEqualContent (const CZorObject& other) const;
    int IsExactClass (const RUNTIME_CLASS_INFO* pRuntimeClass) const;

    CZorObject& SetEmpty ();
    int IsEmpty () const { return (m_dwFlags & ZOR_FLAG_EMPTY) != 0; }
    void MarkDestroying ();
    int IsDestroying () const { return (m_dwFlags & ZOR_FLAG_DESTROYING) != 0; }

    DWORD m_dwFlags;
    void* m_pExtraData;

    // Copying goes through Assign in the classes that allow it.
    CZorObject& operator= (const CZorObject&) = delete;
};

// A new T from the class allocator: NULL when the allocation gives NULL; the
// memory goes back when the constructor throws.
template <class T, class... ARGS>
T* ZorNewObject (ARGS&&... args)
{
    void* p = T::operator new (sizeof (T));
    if (p == NULL)
        return NULL;
    try
    {
        return new (p) T (static_cast<ARGS&&> (args)...);
    }
    catch (...)
    {
        T::operator delete (p);
        throw;
    }
}

// The protocol of a framework class: its record, kind test, equality and
// copies. The class provides a default and a copy constructor, CopyContent and
// IsEqualContent (inherited ones do when it adds no data).
//
// ZOR_DECLARE_RUNTIME_CLASS (cls) in the class goes with
// ZOR_IMPLEMENT_RUNTIME_CLASS (cls, base, szFullName, szFile, nLine) in its
// source. A class whose kind test stands in its declaration uses
// ZOR_DECLARE_RUNTIME_CLASS_WITH_KIND_TEST (cls, base, szFile, nLine) with
// ZOR_IMPLEMENT_RUNTIME_CLASS_BUT_KIND_TEST (cls, szFullName) instead.
// szFile and nLine are the report coordinates of the kind test's runtime check.

// The kind test: the runtime check, the class's own record, then the base's.
#define ZOR_RUNTIME_CLASS_KIND_TEST_BODY(cls, base, szFile, nLine)                    \
    {                                                                                 \
        if (!ZOR_ASSERT (IsValidDataPointer ((pRuntimeClass), FALSE), szFile, nLine)) \
            return 0;                                                                 \
        if (IsSameClass (cls::sGetRuntimeClass (), pRuntimeClass))                    \
            return 1;                                                                 \
        return base::IsKindOf (pRuntimeClass);                                        \
    }

#define ZOR_DECLARE_RUNTIME_CLASS_BUT_KIND_TEST(cls)                                \
public:                                                                             \
    static const RUNTIME_CLASS_INFO* sGetRuntimeClass ();                           \
    static CZorObject* sCreateObject ();                                            \
    const RUNTIME_CLASS_INFO* GetRuntimeClass () const override;                    \
    int IsEqual (const CZorObject& other) const override;                           \
    CZorObject* CreateNew () const override;                                        \
    CZorObject* Clone () const override;                                            \
    int CopyFrom (const CZorObject& other) override;                                \
    void Reset () override;                                                         \
    void Assign (const cls& other)                                                  \
    {                                                                               \
        OnBeforeAssign ();                                                          \
        CopyContent (other);                                                        \
    }

#define ZOR_DECLARE_RUNTIME_CLASS(cls)                                              \
    ZOR_DECLARE_RUNTIME_CLASS_BUT_KIND_TEST (cls)                                   \
    int IsKindOf (const RUNTIME_CLASS_INFO* pRuntimeClass) const override;

#define ZOR_DECLARE_RUNTIME_CLASS_WITH_KIND_TEST(cls, base, szFile, nLine)          \
    ZOR_DECLARE_RUNTIME_CLASS_BUT_KIND_TEST (cls)                                   \
    int IsKindOf (const RUNTIME_CLASS_INFO* pRuntimeClass) const override           \
    ZOR_RUNTIME_CLASS_KIND_TEST_BODY (cls, base, szFile, nLine)

#define ZOR_IMPLEMENT_RUNTIME_CLASS_BUT_KIND_TEST(cls, szFullName)                  \
    const RUNTIME_CLASS_INFO* cls::sGetRuntimeClass ()                              \
    {                                                                               \
        static RUNTIME_CLASS_INFO s_inf;                                            \
        static const RUNTIME_CLASS_INFO* const s_p =                                \
            ZorRuntimeClassInit (&s_inf, szFullName, &cls::sCreateObject);          \
        return s_p;                                                                 \
    }                                                                               \
    CZorObject* cls::sCreateObject () { return ZorNewObject<cls> (); }              \
    const RUNTIME_CLASS_INFO* cls::GetRuntimeClass () const                         \
    {                                                                               \
        return cls::sGetRuntimeClass ();                                            \
    }                                                                               \
    int cls::IsEqual (const CZorObject& other) const                                \
    {                                                                               \
        if (!other.IsExactClass (cls::sGetRuntimeClass ()))                         \
            return 0;                                                               \
        return IsEqualContent (static_cast<const cls&> (other));                    \
    }                                                                               \
    CZorObject* cls::CreateNew () const { return ZorNewObject<cls> (); }            \
    CZorObject* cls::Clone () const { return ZorNewObject<cls> (*this); }           \
    int cls::CopyFrom (const CZorObject& other)                                     \
    {                                                                               \
        if (!other.IsKindOf (cls::sGetRuntimeClass ()))                             \
            return 0;                                                               \
        Assign (static_cast<const cls&> (other));                                   \
        return 1;                                                                   \
    }                                                                               \
    void cls::Reset ()                                                              \
    {                                                                               \
        cls objDefault;                                                             \
        Assign (objDefault);                                                        \
    }

#define ZOR_IMPLEMENT_RUNTIME_CLASS(cls, base, szFullName, szFile, nLine)           \
    ZOR_IMPLEMENT_RUNTIME_CLASS_BUT_KIND_TEST (cls, szFullName)                     \
    int cls::IsKindOf (const RUNTIME_CLASS_INFO* pRuntimeClass) const               \
    ZOR_RUNTIME_CLASS_KIND_TEST_BODY (cls, base, szFile, nLine)
