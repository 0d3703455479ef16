// The MFC window objects behind the framework's controls. Each reports its
// window's events to the listener that its control connected.
//
//   IButtonEventListener, IContainerEventListener, IWinFormEventListener
//                      what the controls hear from their windows
//   CZWnd              framework memory and the page placement
//   CZWnd_Button       a push button's window: the reflected BN_CLICKED
//   CZWnd_Container    a container's window: WM_CREATE
//   CZWnd_WinForm      a form's window: WM_CREATE and PreTranslateMessage
#pragma once

#include "mfc/mfc_wnd.h"
#include "zorvane/zor_object.h"

namespace rg_zorvane_MFCJieMian_base
{
class IBaseEventListener
{
public:
    virtual ~IBaseEventListener () {}
};

class IButtonEventListener : public IBaseEventListener
{
public:
    virtual int OnClicked () = 0;
};

class IContainerEventListener : public IBaseEventListener
{
public:
    virtual int OnWndCreate () = 0;
};

class IWinFormEventListener : public IBaseEventListener
{
public:
    virtual int OnWndCreate () = 0;
    // 0 consumes the message.
    virtual int OnWndPreTranslateMessage (MSG* pMsg) = 0;
};

// Framework memory, and the page placement that Create records.
class CZWnd : public CWnd, public CZorCommonBaseWithMemManager
{
public:
    using CZorCommonBaseWithMemManager::operator new;
    using CZorCommonBaseWithMemManager::operator delete;

    CZWnd () : m_nGroupNumber (-1), m_blVisible (FALSE) {}

    // The page of a paged container; negative: on no page.
    int m_nGroupNumber;
    // Whether the control is to be visible.
    BOOL m_blVisible;
};

class CZWnd_Button : public CZWnd
{
public:
    CZWnd_Button () : m_pListener (NULL) {}

    // The reflected BN_CLICKED goes to the listener; counts as handled.
    BOOL OnChildNotify (UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    IButtonEventListener* m_pListener;
};

class CZWnd_Container : public CZWnd
{
public:
    CZWnd_Container () : m_pListener (NULL) {}

    BOOL OnWndMsg (UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    IContainerEventListener* m_pListener;

protected:
    virtual void NotifyWndCreate ();
};

class CZWnd_WinForm : public CZWnd_Container
{
public:
    CZWnd_WinForm () : m_pFormListener (NULL) {}

    BOOL PreTranslateMessage (MSG* pMsg) override;

    IWinFormEventListener* m_pFormListener;

protected:
    void NotifyWndCreate () override;
};
}
