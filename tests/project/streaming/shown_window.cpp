/*
 * Makes the main window top-level and pumps messages until it is shown. The destructor deletes it,
 * pumps, and drains the quit messages left behind. Clicks go synchronously through BM_CLICK.
 */
#include "shown_window.h"

#include "zor_test_support.h"

namespace streamtest
{
CShownMainWindow::CShownMainWindow () : m_pWindow (ZorNewObject<rg_zorvane_app::rg_my_main_window> ())
{
    m_pWindow->CreateTopLevel (CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL);
    zortest::PumpMessages ();
}

CShownMainWindow::~CShownMainWindow ()
{
    m_pWindow->DeleteSelf ();
    zortest::PumpMessages ();
    zortest::DrainQuitMessages ();
}

void CShownMainWindow::ClickDesignedButton ()
{
    ::SendMessageW (m_pWindow->m_objButton1.GetSafeHwnd (), BM_CLICK, 0, 0);
}
}
