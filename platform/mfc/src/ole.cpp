/*
 * Keeps the process's OLE state in three file-scope globals. AfxOleInit starts OLE once and
 * registers one heap-made COleMessageFilter. AfxOleTerm deletes that filter and then calls
 * OleUninitialize. The filter's destructor runs Revoke, so COM drops it before its memory goes. It
 * has no reference count: AddRef and Release answer 1, and deletion alone ends it. The
 * control-container flag is only stored and read.
 */
#include "mfc/mfc_ole.h"

namespace
{
COleMessageFilter* g_pMessageFilter = NULL;
BOOL g_blOleInitialized = FALSE;
BOOL g_blControlContainer = FALSE;
}

COleMessageFilter::COleMessageFilter ()
    : m_bEnableBusy (TRUE), m_nBusyReply (SERVERCALL_RETRYLATER), m_bEnableNotResponding (TRUE),
      m_nTimeout (8000), m_nBusyCount (0), m_bRegistered (FALSE)
{
}

COleMessageFilter::~COleMessageFilter ()
{
    Revoke ();
}

BOOL COleMessageFilter::Register ()
{
    if (m_bRegistered)
        return TRUE;
    IMessageFilter* pOld = NULL;
    // The previous filter comes back with a reference, released here; this filter takes its place.
    if (FAILED (::CoRegisterMessageFilter (this, &pOld)))
        return FALSE;
    if (pOld != NULL)
        pOld->Release ();
    m_bRegistered = TRUE;
    return TRUE;
}

void COleMessageFilter::Revoke ()
{
    if (!m_bRegistered)
        return;
    // The filter handed back is this object, whose Release does nothing, so it is not released.
    IMessageFilter* pOld = NULL;
    ::CoRegisterMessageFilter (NULL, &pOld);
    m_bRegistered = FALSE;
}

STDMETHODIMP COleMessageFilter::QueryInterface (REFIID riid, void** ppv)
{
    if (ppv == NULL)
        return E_POINTER;
    if (IsEqualIID (riid, IID_IUnknown) || IsEqualIID (riid, IID_IMessageFilter))
    {
        *ppv = static_cast<IMessageFilter*> (this);
        return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) COleMessageFilter::AddRef ()
{
    return 1;
}

STDMETHODIMP_(ULONG) COleMessageFilter::Release ()
{
    return 1;
}

STDMETHODIMP_(DWORD) COleMessageFilter::HandleInComingCall (DWORD, HTASK, DWORD, LPINTERFACEINFO)
{
    // While m_nBusyCount is above zero and busy replies are on, callers get m_nBusyReply
    // (SERVERCALL_RETRYLATER by default).
    if (m_bEnableBusy && m_nBusyCount > 0)
        return m_nBusyReply;
    return SERVERCALL_ISHANDLED;
}

STDMETHODIMP_(DWORD) COleMessageFilter::RetryRejectedCall (HTASK, DWORD dwTickCount, DWORD dwRejectType)
{
    // -1 cancels the call. A rejection is final. With the default timeout of 8000, a busy callee
    // is retried every 100 ms until dwTickCount reaches 8000.
    if (dwRejectType == SERVERCALL_REJECTED)
        return static_cast<DWORD> (-1);
    // Busy callee: retry shortly until the timeout, if there is one.
    if (m_nTimeout != INFINITE && dwTickCount >= m_nTimeout)
        return static_cast<DWORD> (-1);
    return 100;
}

STDMETHODIMP_(DWORD) COleMessageFilter::MessagePending (HTASK, DWORD, DWORD)
{
    return PENDINGMSG_WAITDEFPROCESS;
}

BOOL AfxOleInit ()
{
    // No count is kept: repeated calls succeed, and one AfxOleTerm ends OLE for all callers.
    if (g_blOleInitialized)
        return TRUE;
    if (FAILED (::OleInitialize (NULL)))
        return FALSE;
    g_blOleInitialized = TRUE;
    g_pMessageFilter = new COleMessageFilter;
    // A failed registration still leaves OLE started and answers TRUE; AfxOleGetMessageFilter then
    // gives NULL.
    if (!g_pMessageFilter->Register ())
    {
        delete g_pMessageFilter;
        g_pMessageFilter = NULL;
    }
    return TRUE;
}

void AfxOleTerm ()
{
    if (!g_blOleInitialized)
        return;
    delete g_pMessageFilter;
    g_pMessageFilter = NULL;
    ::OleUninitialize ();
    g_blOleInitialized = FALSE;
}

COleMessageFilter* AfxOleGetMessageFilter ()
{
    return g_pMessageFilter;
}

void AfxEnableControlContainer ()
{
    g_blControlContainer = TRUE;
}

BOOL AfxIsControlContainerEnabled ()
{
    return g_blControlContainer;
}
