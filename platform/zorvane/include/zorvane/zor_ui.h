// The window layer: controls, containers, forms and push buttons.
//
//   CRefZorMenu, rg_CaiChanLei    a menu body and the menu object    zor_ui_menu.cpp
//   CONTROL_CREATE_PARAM          a control's window before creation
//   CMfcWndObject                 a control's window body            zor_ui_control.cpp
//   CZorWinControl                base of every control and window   zor_ui_control.cpp
//   CZorWinContainer              a control that holds controls      zor_ui_container.cpp
//   rg_ZuJianBuJuQi               the component layouter             zor_ui_container.cpp
//   CZorWinForm                   a top-level window                 zor_ui_form.cpp
//   rg_AnNiuJiChuLei, rg_button3  push buttons and their click       zor_ui_button.cpp
//
// The MFC window objects behind them are in zor_ui_wnd.h; each family's
// source holds its window object's code too.
#pragma once

#include "zorvane/zor_classes.h"
#include "zorvane/zor_event.h"
#include "zorvane/zor_ref.h"
#include "zorvane/zor_string.h"
#include "zorvane/zor_ui_wnd.h"

namespace rg_zorvane_MFCJieMian_base
{
class CZorWinControl;

// A menu body for window creation.
class CRefZorMenu : public CRefObject
{
public:
    explicit CRefZorMenu (HMENU hMenu) : m_hMenu (hMenu) {}
    ~CRefZorMenu () override;

    HMENU m_hMenu;
};

// The framework's menu object; a default one holds no menu.
class rg_CaiChanLei : public CZorRefObject
{
    ZOR_DECLARE_RUNTIME_CLASS (rg_CaiChanLei)
public:
    rg_CaiChanLei () {}

    rg_CaiChanLei& SetEmpty ();
    // NULL when the object carries the empty mark or holds no menu.
    CRefZorMenu* GetMenuRefObject () const;
};

// Received after a control's window was created in its parent:
// (receiving object, control, tag, parent control, control ID).
typedef int (*FN_CREATED_IN_PARENT_RECEIVER) (CZorObject* pReceiver, CZorObject* pSource, int nTag,
                                              CZorObject* pParent, int nCtrlID);

// A control's window before it is created.
struct CONTROL_CREATE_PARAM
{
    CWnd* m_pParentWnd;
    CZorWinControl* m_pParentWndObject;
    int m_nX;
    int m_nY;
    int m_nWidth;
    int m_nHeight;
    int m_nCtrlID;
    int nGroupNumber;
    DWORD m_dwStyle;
    DWORD m_dwExStyle;
    const wchar_t* m_szText;
    CRefZorMenu* m_pZorMenu;
    BOOL m_blModalDialog;
    int m_nModalResult;
    HFONT m_hFont;
};

// The window body of a control: its MFC window object and, until the window
// exists, the caption, styles and font it will get.
class CMfcWndObject : public CRefObject
{
public:
    CMfcWndObject (CZWnd* pWnd, DWORD dwStyle);
    ~CMfcWndObject () override;

    CZWnd* m_pWnd;
    CWString m_strText;
    DWORD m_dwStyle;
    DWORD m_dwExStyle;
    // Made on the first creation, then kept for later ones.
    HFONT m_hFont;

protected:
    // Destroys a window that still exists, then the MFC window object.
    void OnFinalRelease () override;
};

class CZorWinControl : public CZorRefObject
{
    ZOR_DECLARE_RUNTIME_CLASS (CZorWinControl)
public:
    CZorWinControl ();
    CZorWinControl (const CZorWinControl& other);
    ~CZorWinControl () override;

    // The control protocol.
    virtual int CreateFromParam (CONTROL_CREATE_PARAM* pCreateParam);
    virtual void FillCreateParam (CONTROL_CREATE_PARAM* pCreateParam);
    virtual void AdjustCreateParam (CONTROL_CREATE_PARAM* pCreateParam);
    virtual void AfterCreate (CONTROL_CREATE_PARAM* pCreateParam);
    // A message for the control's window; non-zero when handled, with the
    // answer in *plResult. The base handles none.
    virtual int OnWindowMessage (UINT nMessage, WPARAM wParam, LPARAM lParam, LRESULT* plResult);
    virtual void ConnectListener ();
    virtual void DisconnectListener ();
    virtual int IsListenerConnected () const;

    void OnBeforeAssign () override;
    void ReadFromStream (CZorBaseInputStream& stream) override;
    void WriteToStream (CZorBaseOutputStream& stream) override;

    // Creates the window as a child of the parent's window at x, y, width,
    // height (pixels, unscaled). 1 when created; 0 when it existed already or
    // Windows refused it.
    int Create (CZorWinControl* pParent, int x, int y, int nWidth, int nHeight, int nCtrlID, int nGroupNumber);
    // The caption: the window's text when it exists, else kept for creation.
    void SetText (const CWString& strText);
    // A box owned by this control's window; gives the focus back afterwards.
    int ShowMessageBox (const CWString& strText, UINT nType, const CWString& strCaption);

    CMfcWndObject* GetWndObject () const;
    CZWnd* GetWnd () const;
    HWND GetSafeHwnd () const;

    void CopyContent (const CZorWinControl& other);
    int IsEqualContent (const CZorWinControl& other) const;

    // Part of the control's value, apart from its caption.
    CWString m_strValueText;
    TEventReceiverSlot<FN_CREATED_IN_PARENT_RECEIVER> m_slotCreatedInParent;

protected:
    CZorWinControl (CZWnd* pWnd, DWORD dwStyle);
    // FillCreateParam, AdjustCreateParam, the window of the given class, then
    // AfterCreate. 1 when the window was created.
    int CreateWindowFromParam (CONTROL_CREATE_PARAM* pCreateParam, const wchar_t* szClassName);
};

class CZorWinContainer : public CZorWinControl
{
    ZOR_DECLARE_RUNTIME_CLASS (CZorWinContainer)
public:
    CZorWinContainer ();
    CZorWinContainer (const CZorWinContainer& other);
    ~CZorWinContainer () override;

    // A window of the framework's container class.
    int CreateFromParam (CONTROL_CREATE_PARAM* pCreateParam) override;
    // The client size when a window is made with the size CW_USEDEFAULT.
    virtual int GetDefaultClientWidth ();
    virtual int GetDefaultClientHeight ();
    // Runs while the window handles WM_CREATE.
    virtual void OnCreated ();

    // Fired after OnCreated: (receiving object, container, tag).
    EVENT_RECEIVER_SLOT m_slotCreated;

protected:
    CZorWinContainer (CZWnd_Container* pWnd, DWORD dwStyle);
};

// The component layouter: a container that reports its window's creation.
class rg_ZuJianBuJuQi : public CZorWinContainer, public IContainerEventListener
{
    ZOR_DECLARE_RUNTIME_CLASS (rg_ZuJianBuJuQi)
public:
    rg_ZuJianBuJuQi ();
    rg_ZuJianBuJuQi (const rg_ZuJianBuJuQi& other);
    ~rg_ZuJianBuJuQi () override;

    void ConnectListener () override;
    void DisconnectListener () override;
    int IsListenerConnected () const override;

    // OnCreated, then the created event.
    int OnWndCreate () override;

protected:
    rg_ZuJianBuJuQi (CZWnd_Container* pWnd, DWORD dwStyle);
};

// A top-level window.
class CZorWinForm : public rg_ZuJianBuJuQi, public IWinFormEventListener
{
    ZOR_DECLARE_RUNTIME_CLASS (CZorWinForm)
public:
    CZorWinForm ();
    CZorWinForm (const CZorWinForm& other);
    ~CZorWinForm () override;

    void FillCreateParam (CONTROL_CREATE_PARAM* pCreateParam) override;
    void AdjustCreateParam (CONTROL_CREATE_PARAM* pCreateParam) override;
    void ConnectListener () override;
    void DisconnectListener () override;
    int IsListenerConnected () const override;
    // 0 consumes the message.
    virtual int OnPreTranslateMessage (MSG* pMsg);

    // Both listener interfaces report creation here.
    int OnWndCreate () override;
    int OnWndPreTranslateMessage (MSG* pMsg) override;

    // Creates the window as the application's top-level window and main
    // window. CW_USEDEFAULT sizes give the designed client size; CW_USEDEFAULT
    // positions centre it on the primary screen. 1 on success.
    int CreateTopLevel (int x, int y, int nWidth, int nHeight, CRefZorMenu* pZorMenu);
};

// The push-button base: carries the click event.
class rg_AnNiuJiChuLei : public CZorWinControl, public IButtonEventListener
{
    ZOR_DECLARE_RUNTIME_CLASS (rg_AnNiuJiChuLei)
public:
    rg_AnNiuJiChuLei ();
    rg_AnNiuJiChuLei (const rg_AnNiuJiChuLei& other);
    ~rg_AnNiuJiChuLei () override;

    int CreateFromParam (CONTROL_CREATE_PARAM* pCreateParam) override;
    void ConnectListener () override;
    void DisconnectListener () override;
    int IsListenerConnected () const override;

    // Routes the click to fnReceiver with the receiver's target and the tag;
    // without a function the button fires nothing.
    int SetClickReceiver (FN_EVENT_RECEIVER fnReceiver, CZorEventObjectPointer* pEventReceiver, int nTag);
    // The receiver function's result, or 0 when nothing was called.
    int FireClickEvent ();
    int OnClicked () override;

    EVENT_RECEIVER_SLOT m_slotClick;
};

class rg_button3 : public rg_AnNiuJiChuLei
{
    ZOR_DECLARE_RUNTIME_CLASS (rg_button3)
public:
    rg_button3 () {}
    rg_button3 (const rg_button3& other);

    // Takes the other's value and shares its body; the click receiver and
    // the listener stay with this object.
    rg_button3& operator= (const rg_button3& other);
};
}
