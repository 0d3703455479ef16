/*
 * Implements four runtime-registered classes on the CZorObject copy and compare protocol: an
 * exception carrying a code and a description, an owning array of objects, a wrapper that keeps
 * one object in a shared reference-counted holder, and rg_DuiXiangLeiXinXi, which keeps a runtime
 * class record and can create an instance of that class into a wrapper. Each class copies through
 * CopyContent and compares through IsEqualContent, calling its base's version first. The array
 * clones what it is given and deletes its elements with DeleteSelf. The wrapper's holder deletes
 * its object when the last reference is released, and rg_DuiXiangLeiXinXi hands newly created
 * objects to that holder.
 */
#include <string.h>

#include "zorvane/zor_app.h"
#include "zorvane/zor_classes.h"

// ---- CZorException ---------------------------------------------------------

ZOR_IMPLEMENT_RUNTIME_CLASS (CZorException, CZorObject, "CZorException", "zor_classes", 30)

CZorException::CZorException () : m_nCode (0)
{
}

CZorException::CZorException (int nCode, const wchar_t* szDescription)
    : m_nCode (nCode), m_strDescription (szDescription)
{
}

CZorException::CZorException (const CZorException& other)
    : CZorObject (other), m_nCode (other.m_nCode), m_strDescription (other.m_strDescription)
{
}

void CZorException::CopyContent (const CZorException& other)
{
    CZorObject::CopyContent (other);
    m_nCode = other.m_nCode;
    m_strDescription = other.m_strDescription;
}

int CZorException::IsEqualContent (const CZorException& other) const
{
    // Equal only when the base fields match, the codes match and the descriptions hold the same
    // text.
    return CZorObject::IsEqualContent (other) && m_nCode == other.m_nCode &&
                   m_strDescription.IsEqualContent (other.m_strDescription)
               ? 1
               : 0;
}

// ---- CZorObjectArray -------------------------------------------------------

ZOR_IMPLEMENT_RUNTIME_CLASS (CZorObjectArray, CZorObject, "CZorObjectArray", "zor_array", 40)

CZorObjectArray::CZorObjectArray (INT64 npAlignElementCount)
    : m_ppElements (NULL), m_npCount (0), m_npCapacity (0), m_npAlignElementCount (npAlignElementCount)
{
    // A negative step is reported, and both negative and zero steps are raised to 1, so Add grows
    // by at least one slot each time.
    ZOR_ASSERT (npAlignElementCount >= 0, "zor_array", 52);
    if (m_npAlignElementCount < 1)
        m_npAlignElementCount = 1;
}

CZorObjectArray::CZorObjectArray (const CZorObjectArray& other) : CZorObjectArray (other.m_npAlignElementCount)
{
    CopyContent (other);
}

CZorObjectArray::~CZorObjectArray ()
{
    RemoveAll ();
}

CZorObjectArray& CZorObjectArray::operator= (const CZorObjectArray& other)
{
    Assign (other);
    return *this;
}

INT64 CZorObjectArray::Add (const CZorObject& obj, CZorObject** ppNewZorObject)
{
    // The array owns a clone, never the caller's object, and the clone is made before any growth.
    CZorObject* pNew = obj.Clone ();
    if (m_npCount == m_npCapacity)
    {
        // Capacity grows by the fixed step rather than by doubling: with a step of 4 it goes 0, 4,
        // 8, 12. The memory manager ends the process instead of returning NULL for a nonzero size,
        // so the store below needs no check.
        INT64 npNewCapacity = m_npCapacity + m_npAlignElementCount;
        m_ppElements = static_cast<CZorObject**> (g_objZorApp.GetMemManager ()->Realloc (
            m_ppElements, static_cast<size_t> (npNewCapacity) * sizeof (CZorObject*)));
        m_npCapacity = npNewCapacity;
    }
    m_ppElements[m_npCount] = pNew;
    if (ppNewZorObject != NULL)
        *ppNewZorObject = pNew;
    // Returns the index of the new element, then counts it.
    return m_npCount++;
}

CZorObject* CZorObjectArray::GetAt (INT64 npIndex) const
{
    // Out-of-range indexes are reported and yield NULL.
    if (!ZOR_ASSERT (npIndex >= 0 && npIndex < m_npCount, "zor_array", 131))
        return NULL;
    return m_ppElements[npIndex];
}

void CZorObjectArray::RemoveAll ()
{
    // First added, first deleted.
    for (INT64 i = 0; i < m_npCount; i++)
    {
        if (m_ppElements[i] != NULL)
            m_ppElements[i]->DeleteSelf ();
    }
    // This leaves an empty array with no block, so the next Add allocates afresh. Both the
    // destructor and CopyContent rely on this.
    g_objZorApp.GetMemManager ()->Free (m_ppElements);
    m_ppElements = NULL;
    m_npCount = 0;
    m_npCapacity = 0;
}

void CZorObjectArray::CopyContent (const CZorObjectArray& other)
{
    CZorObject::CopyContent (other);
    // Copying into itself is reported and skipped, because RemoveAll would otherwise delete the
    // very elements about to be cloned.
    if (!ZorAssert (&other != this, "FALSE", "zor_array", 667))
        return;
    RemoveAll ();
    for (INT64 i = 0; i < other.m_npCount; i++)
        Add (*other.m_ppElements[i]);
}

int CZorObjectArray::IsEqualContent (const CZorObjectArray& other) const
{
    if (!CZorObject::IsEqualContent (other) || m_npCount != other.m_npCount)
        return 0;
    for (INT64 i = 0; i < m_npCount; i++)
    {
        // Elements are compared pair by pair in order, each through its own IsEqual.
        if (!m_ppElements[i]->IsEqual (*other.m_ppElements[i]))
            return 0;
    }
    return 1;
}

// ---- CZorWrapperObject -----------------------------------------------------

ZOR_IMPLEMENT_RUNTIME_CLASS (CZorWrapperObject, CZorRefObject, "CZorWrapperObject", "zor_classes", 120)

CRefObjectWithData* CZorWrapperObject::GetHolder () const
{
    // The cast assumes the body is a CRefObjectWithData, as SetZorObject creates it.
    return static_cast<CRefObjectWithData*> (m_pRefObject);
}

CZorObject* CZorWrapperObject::GetZorObjectPointer () const
{
    CRefObjectWithData* pHolder = GetHolder ();
    return pHolder != NULL ? pHolder->m_pZorObject : NULL;
}

int CZorWrapperObject::IsZorObjectClass (const RUNTIME_CLASS_INFO* pRuntimeClass) const
{
    CZorObject* p = GetZorObjectPointer ();
    // Yields 0 for a NULL class record or for a wrapper holding no object.
    return pRuntimeClass != NULL && p != NULL && p->IsKindOf (pRuntimeClass) ? 1 : 0;
}

CZorObject* CZorWrapperObject::GetZorObjectAs (const RUNTIME_CLASS_INFO* pRuntimeClass) const
{
    // The check only reports a mismatch, and the stored pointer is returned either way. Callers
    // that depend on the class must test IsZorObjectClass themselves.
    ZOR_ASSERT (IsZorObjectClass (pRuntimeClass), "zor_classes", 162);
    return GetZorObjectPointer ();
}

void CZorWrapperObject::SetZorObject (CZorObject* pZorObject)
{
    // With no body yet, a holder is created whose first reference belongs to this wrapper. Every
    // wrapper sharing the holder sees the object set here.
    if (m_pRefObject == NULL)
        m_pRefObject = new CRefObjectWithData;
    CRefObjectWithData* pHolder = GetHolder ();
    CZorObject* pOld = pHolder->m_pZorObject;
    pHolder->m_pZorObject = pZorObject;
    // The old object is deleted at once, even while other wrappers share the holder. Setting the
    // same pointer again deletes nothing.
    if (pOld != NULL && pOld != pZorObject)
        pOld->DeleteSelf ();
}

// ---- rg_DuiXiangLeiXinXi ---------------------------------------------------

namespace rg_zorvane_base
{
ZOR_IMPLEMENT_RUNTIME_CLASS (rg_DuiXiangLeiXinXi, CZorObject, "rg_zorvane_base::rg_DuiXiangLeiXinXi", "zor_classes",
                             201)

rg_DuiXiangLeiXinXi::rg_DuiXiangLeiXinXi () : m_pRuntimeClass (NULL)
{
}

rg_DuiXiangLeiXinXi::rg_DuiXiangLeiXinXi (const RUNTIME_CLASS_INFO* pRuntimeClass) : m_pRuntimeClass (pRuntimeClass)
{
}

rg_DuiXiangLeiXinXi::rg_DuiXiangLeiXinXi (const rg_DuiXiangLeiXinXi& other)
    : CZorObject (other), m_pRuntimeClass (other.m_pRuntimeClass)
{
}

int rg_DuiXiangLeiXinXi::CreateObjectInto (CZorWrapperObject& objWrapper) const
{
    if (m_pRuntimeClass == NULL)
        return 0;
    // A NULL record, or a factory that yields NULL, leaves the wrapper untouched and returns 0.
    // Otherwise the wrapper takes ownership of the new object.
    CZorObject* pNew = m_pRuntimeClass->CreateObject ();
    if (pNew == NULL)
        return 0;
    objWrapper.SetZorObject (pNew);
    return 1;
}

void rg_DuiXiangLeiXinXi::CopyContent (const rg_DuiXiangLeiXinXi& other)
{
    CZorObject::CopyContent (other);
    m_pRuntimeClass = other.m_pRuntimeClass;
}

int rg_DuiXiangLeiXinXi::IsEqualContent (const rg_DuiXiangLeiXinXi& other) const
{
    // Records are compared by address, not by name as IsSameClass does.
    return CZorObject::IsEqualContent (other) && m_pRuntimeClass == other.m_pRuntimeClass ? 1 : 0;
}
}
