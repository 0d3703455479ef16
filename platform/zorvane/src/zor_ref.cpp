/*
 * Provides intrusive reference counting and a CZorObject that holds one counted body. A CRefObject
 * starts with a count of 1, owned by its creator, and Release deletes it after OnFinalRelease when
 * the count reaches 0. CZorRefObject shares its body on copy and on CopyContent, and
 * CRefObjectWithData deletes the CZorObject it holds when its last reference goes.
 */
#include "zorvane/zor_ref.h"

CRefObject::CRefObject () : m_npRefCount (1)
{
}

CRefObject::~CRefObject ()
{
}

void CRefObject::AddRef ()
{
    ::InterlockedIncrement64 (&m_npRefCount);
}

void CRefObject::Release ()
{
    if (!ZOR_ASSERT (m_npRefCount > 0, "zor_object", 402))
        return;
    if (::InterlockedDecrement64 (&m_npRefCount) == 0)
    {
        OnFinalRelease ();
        delete this;
    }
}

void CRefObject::OnFinalRelease ()
{
}

ZOR_IMPLEMENT_RUNTIME_CLASS (CZorRefObject, CZorObject, "CZorRefObject", "zor_object", 431)

CZorRefObject::CZorRefObject () : m_pRefObject (NULL)
{
}

// Takes over the caller's reference without adding one, unlike the copy constructor.
CZorRefObject::CZorRefObject (CRefObject* pRefObject) : m_pRefObject (pRefObject)
{
}

CZorRefObject::CZorRefObject (const CZorRefObject& other) : CZorObject (other), m_pRefObject (other.m_pRefObject)
{
    if (m_pRefObject != NULL)
        m_pRefObject->AddRef ();
}

CZorRefObject::~CZorRefObject ()
{
    CRefObject* p = m_pRefObject;
    // The member is cleared before Release, so this object no longer points at the body while it
    // may be torn down.
    m_pRefObject = NULL;
    if (p != NULL)
        p->Release ();
}

void CZorRefObject::SetRefObject (CRefObject* pRefObject)
{
    // The new reference first: the old and the new body may be one.
    if (pRefObject != NULL)
        pRefObject->AddRef ();
    CRefObject* pOld = m_pRefObject;
    m_pRefObject = pRefObject;
    if (pOld != NULL)
        pOld->Release ();
}

void CZorRefObject::CopyContent (const CZorRefObject& other)
{
    CZorObject::CopyContent (other);
    SetRefObject (other.m_pRefObject);
}

int CZorRefObject::IsEqualContent (const CZorRefObject& other) const
{
    // Bodies are compared by identity, not by content.
    return CZorObject::IsEqualContent (other) && m_pRefObject == other.m_pRefObject ? 1 : 0;
}

CRefObjectWithData::CRefObjectWithData () : m_pZorObject (NULL)
{
}

CRefObjectWithData::~CRefObjectWithData ()
{
}

void CRefObjectWithData::OnFinalRelease ()
{
    CZorObject* p = m_pZorObject;
    m_pZorObject = NULL;
    if (p != NULL)
        p->DeleteSelf ();
}
