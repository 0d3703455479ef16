// The general classes: exception, object array, wrapper, class information,
// and the event receivers through which controls call their owners back.
#pragma once

#include "zorvane/zor_ref.h"
#include "zorvane/zor_string.h"

class CZorException : public CZorObject
{
    ZOR_DECLARE_RUNTIME_CLASS (CZorException)
public:
    CZorException ();
    CZorException (int nCode, const wchar_t* szDescription);
    CZorException (const CZorException& other);

    int GetCode () const { return m_nCode; }
    const CWString& GetDescription () const { return m_strDescription; }

    void CopyContent (const CZorException& other);
    int IsEqualContent (const CZorException& other) const;

    int m_nCode;
    CWString m_strDescription;
};

// Owns its elements; adding stores a clone.
class CZorObjectArray : public CZorObject
{
    ZOR_DECLARE_RUNTIME_CLASS (CZorObjectArray)
public:
    // Storage grows in whole steps of npAlignElementCount elements.
    explicit CZorObjectArray (INT64 npAlignElementCount = 32);
    CZorObjectArray (const CZorObjectArray& other);
    ~CZorObjectArray () override;

    // Deletes this array's elements, then appends clones of the other's.
    CZorObjectArray& operator= (const CZorObjectArray& other);

    // The new element's index; *ppNewZorObject receives the element.
    INT64 Add (const CZorObject& obj, CZorObject** ppNewZorObject = NULL);
    INT64 GetCount () const { return m_npCount; }
    INT64 GetCapacity () const { return m_npCapacity; }
    CZorObject* GetAt (INT64 npIndex) const;
    void RemoveAll ();

    void CopyContent (const CZorObjectArray& other);
    int IsEqualContent (const CZorObjectArray& other) const;

private:
    CZorObject** m_ppElements;
    INT64 m_npCount;
    INT64 m_npCapacity;
    INT64 m_npAlignElementCount;
};

// Holds one dynamically made object through a shared holder (its body);
// copies share the holder and so the object.
class CZorWrapperObject : public CZorRefObject
{
    ZOR_DECLARE_RUNTIME_CLASS (CZorWrapperObject)
public:
    CZorWrapperObject () {}

    CZorObject* GetZorObjectPointer () const;
    // The held object, after a check that it is of the given class.
    CZorObject* GetZorObjectAs (const RUNTIME_CLASS_INFO* pRuntimeClass) const;
    int IsZorObjectClass (const RUNTIME_CLASS_INFO* pRuntimeClass) const;
    // Every copy sharing the holder sees pZorObject from now on; the object
    // held before is deleted.
    void SetZorObject (CZorObject* pZorObject);
    CRefObjectWithData* GetHolder () const;
};

namespace rg_zorvane_base
{
// Class information: makes objects of the class of one runtime class record.
class rg_DuiXiangLeiXinXi : public CZorObject
{
    ZOR_DECLARE_RUNTIME_CLASS (rg_DuiXiangLeiXinXi)
public:
    rg_DuiXiangLeiXinXi ();
    explicit rg_DuiXiangLeiXinXi (const RUNTIME_CLASS_INFO* pRuntimeClass);
    rg_DuiXiangLeiXinXi (const rg_DuiXiangLeiXinXi& other);

    // 1 when the wrapper now holds a new object of the class; 0 (wrapper
    // untouched) when no class is held.
    int CreateObjectInto (CZorWrapperObject& objWrapper) const;

    void CopyContent (const rg_DuiXiangLeiXinXi& other);
    int IsEqualContent (const rg_DuiXiangLeiXinXi& other) const;

    const RUNTIME_CLASS_INFO* m_pRuntimeClass;
};
}

// Refers back to the object that receives events, until Detach.
class CZorEventObjectPointer : public CRefObject
{
public:
    explicit CZorEventObjectPointer (CZorObject* pZorObject);
    ~CZorEventObjectPointer () override;

    // 1 when the send has begun; the target is then m_pZorObject until
    // EndSendEvent. 0 once detached.
    int BeginSendEvent ();
    // Ends a begun send and releases the reference that the send held.
    void EndSendEvent ();
    // Clears the target for good: waits for sends on other threads, not for
    // one on the calling thread; then gives up the owner's reference.
    void Detach ();

    volatile LONG64 m_npNumSendingEvents;
    CZorObject* volatile m_pZorObject;

private:
    CRITICAL_SECTION m_csCount;
    CRITICAL_SECTION m_csSending;
    volatile LONG m_blDetaching;
};

// A receiver function: (receiving object, source control, tag) -> result.
typedef int (*FN_EVENT_RECEIVER) (CZorObject* pReceiver, CZorObject* pSource, int nTag);

// One event of a control: function, receiver and tag under a spin lock.
template <class FN>
class TEventReceiverSlot
{
public:
    TEventReceiverSlot () : m_nSpinLock (0), m_fnReceiver (NULL), m_pEventReceiver (NULL), m_nTag (0) {}
    ~TEventReceiverSlot () { SetEventReceiver (NULL, NULL, 0); }

    // With a receiver: stores all three, referencing the receiver. Without:
    // clears the slot.
    void SetEventReceiver (FN fnReceiver, CZorEventObjectPointer* pEventReceiver, int nTag)
    {
        CZorEventObjectPointer* pOld = NULL;
        if (pEventReceiver != NULL)
            ZorAssert (fnReceiver != NULL, "fnReceiver != NULL", "zor_classes", 612);
        Lock ();
        if (pEventReceiver != NULL)
        {
            m_fnReceiver = fnReceiver;
            m_nTag = nTag;
            if (m_pEventReceiver != pEventReceiver)
            {
                pOld = m_pEventReceiver;
                pEventReceiver->AddRef ();
                m_pEventReceiver = pEventReceiver;
            }
        }
        else
        {
            m_fnReceiver = NULL;
            m_nTag = 0;
            pOld = m_pEventReceiver;
            m_pEventReceiver = NULL;
        }
        Unlock ();
        if (pOld != NULL)
            pOld->Release ();
    }

    // The receiver with a reference for the caller, or NULL.
    CZorEventObjectPointer* GetEventReceiver (FN* pfnReceiver, int* pnTagNumber) const
    {
        Lock ();
        CZorEventObjectPointer* p = m_pEventReceiver;
        *pfnReceiver = m_fnReceiver;
        *pnTagNumber = m_nTag;
        if (p != NULL)
            p->AddRef ();
        Unlock ();
        return p;
    }

    // Sends one event: calls invoke (fn, target, tag) while the receiver is
    // alive; answers its result, or 0 when nothing was called.
    template <class INVOKE>
    int Fire (INVOKE invoke) const
    {
        FN fn = NULL;
        int nTag = 0;
        CZorEventObjectPointer* pEventReceiver = GetEventReceiver (&fn, &nTag);
        if (pEventReceiver == NULL)
            return 0;
        if (fn == NULL || !pEventReceiver->BeginSendEvent ())
        {
            pEventReceiver->Release ();
            return 0;
        }
        // Ends the send also when the receiver function throws.
        struct SEND_END
        {
            CZorEventObjectPointer* p;
            ~SEND_END () { p->EndSendEvent (); }
        } sendEnd = {pEventReceiver};
        return invoke (fn, pEventReceiver->m_pZorObject, nTag);
    }

    FN GetReceiverFunction () const { return m_fnReceiver; }
    CZorEventObjectPointer* PeekReceiver () const { return m_pEventReceiver; }
    int GetTag () const { return m_nTag; }

private:
    void Lock () const
    {
        while (::InterlockedCompareExchange (&m_nSpinLock, 1, 0) != 0)
            ::YieldProcessor ();
    }
    void Unlock () const { ::InterlockedExchange (&m_nSpinLock, 0); }

    mutable volatile LONG m_nSpinLock;
    FN m_fnReceiver;
    CZorEventObjectPointer* m_pEventReceiver;
    int m_nTag;

    TEventReceiverSlot (const TEventReceiverSlot&) = delete;
    TEventReceiverSlot& operator= (const TEventReceiverSlot&) = delete;
};

typedef TEventReceiverSlot<FN_EVENT_RECEIVER> EVENT_RECEIVER_SLOT;
