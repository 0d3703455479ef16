/*
 * Runs a function on its own thread with a bounded join, keeping the heap copy of the function
 * until the thread is known to have ended.
 */
#include "test_thread.h"

namespace zortest
{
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
    // A thread that did not end in time may still be using the function, so it is then left
    // undeleted.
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
