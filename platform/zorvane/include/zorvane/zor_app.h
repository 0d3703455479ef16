// The application: the process-wide instance, the program classes that a
// program's startup class derives, and the MFC application around them.
//
//   CZorAppInstance         the process-wide instance g_objZorApp
//   CZorUserApp             base of every startup object
//   rg_ChengXuLei           a program
//   rg_ChuangKouChengXuLei  a program with windows
//   CZorMfcAppBase          MFC's side of the start-up
//   CZorMFCApp              the MFC application g_objZorMfcApp
#pragma once

#include "mfc/mfc_app.h"
#include "zorvane/zor_object.h"

// What the program gives the start-up: the record of its startup class, and
// the run of its startup method (answers its result).
const RUNTIME_CLASS_INFO* GetStartupRuntimeClass ();
int RunStartup ();

class CZorAppInstance
{
public:
    CZorAppInstance ();
    ~CZorAppInstance ();

    // Once per process: stores the arguments, enters a single-threaded COM
    // apartment and creates the startup object from the record. Ends the
    // process with -1 when that object is not a CZorUserApp.
    void Init (HINSTANCE hInstance, INT_PTR npArgC, wchar_t** ppszArgV, const RUNTIME_CLASS_INFO* pZorAppRuntimeClass);
    // Deletes the startup object and leaves the apartment.
    void Uninit ();
    CZorObject* GetZorAppObject () const;

    CZorMemManager* GetMemManager () { return &m_objMemManager; }

    // 0 before construction, 1 alive, 2 destroyed.
    volatile INT64 m_npObjectState;
    HINSTANCE m_hInstance;
    INT_PTR m_npArgC;
    wchar_t** m_ppszArgV;
    DWORD m_dwMainThreadId;
    BOOL m_blpComInitSucceeded;
    // Screen dots per inch over 96.
    double m_dblDisplayScale;
    CZorObject* m_pZorAppObject;

private:
    CZorMemManager m_objMemManager;

    CZorAppInstance (const CZorAppInstance&) = delete;
    CZorAppInstance& operator= (const CZorAppInstance&) = delete;
};

extern CZorAppInstance g_objZorApp;

// The startup object's base: constructing one registers it with g_objZorApp.
class CZorUserApp : public CZorObject
{
    ZOR_DECLARE_RUNTIME_CLASS (CZorUserApp)
public:
    CZorUserApp ();
    CZorUserApp (const CZorUserApp& other);
    ~CZorUserApp () override;
};

namespace rg_zorvane_base
{
class rg_ChengXuLei : public CZorUserApp
{
    ZOR_DECLARE_RUNTIME_CLASS (rg_ChengXuLei)
public:
    rg_ChengXuLei () {}

    // The records of the framework's value classes, ended by NULL.
    virtual const RUNTIME_CLASS_INFO* const* GetBaseDataTypeClasses () const;
};

// A program with windows: the message loop consults it.
class rg_ChuangKouChengXuLei : public rg_ChengXuLei
{
    ZOR_DECLARE_RUNTIME_CLASS (rg_ChuangKouChengXuLei)
public:
    rg_ChuangKouChengXuLei () {}

    // 0 consumes the message; 1 lets it be handled as usual.
    virtual int OnPreTranslateMessage (MSG* pMsg);
    // Non-zero asks for more idle time.
    virtual int OnIdle (LONG lCount);
    virtual void OnExit ();
};
}

// MFC's side of the start-up: OLE, common controls, the control container.
class CZorMfcAppBase : public CWinAppEx
{
public:
    BOOL InitInstance () override;
};

class CZorMFCApp : public CZorMfcAppBase
{
public:
    CZorMFCApp ();

    BOOL InitInstance () override;
    BOOL PreTranslateMessage (MSG* pMsg) override;
    BOOL OnIdle (LONG lCount) override;
    int ExitInstance () override;

    // The startup object when it is a window program, else NULL.
    rg_zorvane_base::rg_ChuangKouChengXuLei* m_pWinProgram;
};

extern CZorMFCApp g_objZorMfcApp;
