#include "zorvane/zor_event.h"

CZorEventObjectPointer::CZorEventObjectPointer (CZorObject* pZorObject)
    : m_npNumSendingEvents (0), m_pZorObject (pZorObject), m_blDetaching (FALSE)
{
    ::InitializeCriticalSection (&m_csCount);
    ::InitializeCriticalSection (&m_csSending);
    ZOR_ASSERT (pZorObject != NULL, "zor_classes", 251);
}

CZorEventObjectPointer::~CZorEventObjectPointer ()
{
    ::DeleteCriticalSection (&m_csSending);
    ::DeleteCriticalSection (&m_csCount);
}

int CZorEventObjectPointer::BeginSendEvent ()
{
    // The sending lock is re-entrant: sends nested on this thread, and sends
    // after this thread detached, enter at once. Another thread's send is
    // waited for; a Detach on another thread holds the lock for good.
    while (!::TryEnterCriticalSection (&m_csSending))
    {
        if (m_blDetaching)
            return 0;
        ::Sleep (0);
    }

    ::EnterCriticalSection (&m_csCount);
    if (m_pZorObject == NULL)
    {
        ::LeaveCriticalSection (&m_csCount);
        ::LeaveCriticalSection (&m_csSending);
        ZOR_ASSERT (FALSE, "zor_classes", 291);
        return 0;
    }
    m_npNumSendingEvents++;
    ::LeaveCriticalSection (&m_csCount);
    return 1;
}

void CZorEventObjectPointer::EndSendEvent ()
{
    ::EnterCriticalSection (&m_csCount);
    m_npNumSendingEvents--;
    ZOR_ASSERT (m_npNumSendingEvents >= 0, "zor_classes", 305);
    ::LeaveCriticalSection (&m_csCount);
    ::LeaveCriticalSection (&m_csSending);
    Release ();
}

void CZorEventObjectPointer::Detach ()
{
    ::InterlockedExchange (&m_blDetaching, TRUE);
    ::EnterCriticalSection (&m_csSending);
    ::EnterCriticalSection (&m_csCount);
    m_pZorObject = NULL;
    ::LeaveCriticalSection (&m_csCount);
    Release ();
}
