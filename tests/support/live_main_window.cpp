/*
 * Owns one main window object on the test thread through open, close and delete. Each close or
 * delete takes the queued WM_QUIT messages before pumping the rest.
 */
#include "live_main_window.h"

#include "zor_test_support.h"

namespace zortest
{
using rg_zorvane_MFCJieMian_base::rg_button3;

rg_button3* GetAddedButton (const rg_my_main_window* pWindow, INT64 npIndex)
{
    CZorWrapperObject* pWrapper = static_cast<CZorWrapperObject*> (pWindow->m_aryDynamicObjects.GetAt (npIndex));
    // NULL for an empty element or for one whose wrapped object is not an rg_button3; the class is
    // checked before the cast.
    if (pWrapper == NULL || !pWrapper->IsZorObjectClass (rg_button3::sGetRuntimeClass ()))
        return NULL;
    return static_cast<rg_button3*> (pWrapper->GetZorObjectPointer ());
}

CLiveMainWindow::~CLiveMainWindow ()
{
    if (m_pWindow != NULL)
        Delete ();
}

rg_my_main_window* CLiveMainWindow::NewObject ()
{
    m_pWindow = static_cast<rg_my_main_window*> (rg_my_main_window::sCreateObject ());
    return m_pWindow;
}

int CLiveMainWindow::Open ()
{
    if (m_pWindow == NULL && NewObject () == NULL)
        return 0;
    int nCreated = m_pWindow->CreateTopLevel (CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL);
    PumpMessages ();
    m_hWnd = m_pWindow->GetSafeHwnd ();
    return nCreated;
}

BOOL CLiveMainWindow::Close ()
{
    // m_pWindow stays, so Delete or the destructor still frees the object after a Close.
    BOOL blDestroyed = ::DestroyWindow (m_pWindow->GetSafeHwnd ());
    m_hWnd = NULL;
    Drain ();
    return blDestroyed;
}

void CLiveMainWindow::Delete ()
{
    m_pWindow->DeleteSelf ();
    m_pWindow = NULL;
    m_hWnd = NULL;
    Drain ();
}

void CLiveMainWindow::ClickDesignedButton ()
{
    ::SendMessageW (m_pWindow->m_objButton1.GetSafeHwnd (), BM_CLICK, 0, 0);
}

void CLiveMainWindow::Drain ()
{
    // The quits are taken before anything else is dispatched, and their count is kept for
    // GetQuitsTaken.
    m_nQuitsTaken = DrainQuitMessages ();
    PumpMessages ();
}
}
