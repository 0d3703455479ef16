#include "event_test_support.h"

namespace eventtest
{
RECEIVED_CALL g_objReceived = {};

void ResetReceived ()
{
    g_objReceived.nCalls = 0;
    g_objReceived.pReceiver = NULL;
    g_objReceived.pSource = NULL;
    g_objReceived.nTag = 0;
}

int RecordingReceiver (CZorObject* pReceiver, CZorObject* pSource, int nTag)
{
    g_objReceived.pReceiver = pReceiver;
    g_objReceived.pSource = pSource;
    g_objReceived.nTag = nTag;
    ::InterlockedIncrement (&g_objReceived.nCalls);
    return 100 + nTag;
}

int OtherReceiver (CZorObject* pReceiver, CZorObject* pSource, int nTag)
{
    return RecordingReceiver (pReceiver, pSource, nTag) + 1000;
}

CTestThread::CTestThread (std::function<void ()> fnBody)
    : m_pfnBody (new std::function<void ()> (fnBody)), m_hThread (NULL), m_blEnded (false)
{
    m_hThread = ::CreateThread (NULL, 0, &CTestThread::ThreadMain, m_pfnBody, 0, NULL);
    if (m_hThread == NULL)
    {
        delete m_pfnBody;
        m_pfnBody = NULL;
        m_blEnded = true;
    }
}

CTestThread::~CTestThread ()
{
    if (!m_blEnded)
        Join ();
    if (m_blEnded)
        delete m_pfnBody;
    if (m_hThread != NULL)
        ::CloseHandle (m_hThread);
}

bool CTestThread::Join (DWORD dwTimeoutMs)
{
    if (m_hThread == NULL)
        return false;
    if (!m_blEnded)
        m_blEnded = ::WaitForSingleObject (m_hThread, dwTimeoutMs) == WAIT_OBJECT_0;
    return m_blEnded;
}

DWORD WINAPI CTestThread::ThreadMain (void* pv)
{
    (*static_cast<std::function<void ()>*> (pv)) ();
    return 0;
}
}
