// The event road between a control and the object that receives its events.
//
//   CZorEventObjectPointer  reference-counted handle on the receiving object;
//                           Detach cuts it off for good
//   FN_EVENT_RECEIVER       a receiver function: (receiver, source, tag)
//   TEventReceiverSlot      one event of a control: function, handle and tag
//                           under a spin lock; Fire sends the event
//   EVENT_RECEIVER_SLOT     the slot for FN_EVENT_RECEIVER
#pragma once

#include "zorvane/zor_assert.h"
#include "zorvane/zor_ref.h"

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
            ZOR_ASSERT (fnReceiver != NULL, "zor_classes", 612);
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
