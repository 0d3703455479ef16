// OLE start-up: the apartment, the message filter and the control container.
#pragma once

#include <windows.h>
#include <ole2.h>

class COleMessageFilter : public IMessageFilter
{
public:
    COleMessageFilter ();
    virtual ~COleMessageFilter ();

    BOOL Register ();
    void Revoke ();

    // Answer incoming calls with m_nBusyReply while busy.
    BOOL m_bEnableBusy;
    DWORD m_nBusyReply;
    BOOL m_bEnableNotResponding;
    // Milliseconds before a rejected outgoing call gives up; INFINITE never.
    DWORD m_nTimeout;
    LONG m_nBusyCount;

    // IUnknown: the filter lives as long as the OLE session, not by count.
    STDMETHODIMP QueryInterface (REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef () override;
    STDMETHODIMP_(ULONG) Release () override;
    // IMessageFilter
    STDMETHODIMP_(DWORD) HandleInComingCall (DWORD dwCallType, HTASK htaskCaller, DWORD dwTickCount,
                                             LPINTERFACEINFO lpInterfaceInfo) override;
    STDMETHODIMP_(DWORD) RetryRejectedCall (HTASK htaskCallee, DWORD dwTickCount, DWORD dwRejectType) override;
    STDMETHODIMP_(DWORD) MessagePending (HTASK htaskCallee, DWORD dwTickCount, DWORD dwPendingType) override;

private:
    BOOL m_bRegistered;
};

// OleInitialize and a registered message filter; TRUE on success.
BOOL AfxOleInit ();
// Revokes the filter and ends OLE when AfxOleInit succeeded.
void AfxOleTerm ();
// The filter made by AfxOleInit, or NULL.
COleMessageFilter* AfxOleGetMessageFilter ();

// Turns on hosting of controls with the default container manager.
void AfxEnableControlContainer ();
BOOL AfxIsControlContainerEnabled ();
