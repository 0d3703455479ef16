// Menus: the menu body and the framework's menu object.
#include "zor_ui_common.h"

namespace rg_zorvane_MFCJieMian_base
{
CRefZorMenu::~CRefZorMenu ()
{
    // The menu handle is destroyed together with its body.
    if (m_hMenu != NULL)
        ::DestroyMenu (m_hMenu);
}

ZOR_IMPLEMENT_RUNTIME_CLASS (rg_CaiChanLei, CZorRefObject, "rg_zorvane_MFCJieMian_base::rg_CaiChanLei",
                             "zpkg_w_mfc_ui_base", 70)

rg_CaiChanLei& rg_CaiChanLei::SetEmpty ()
{
    CZorObject::SetEmpty ();
    return *this;
}

CRefZorMenu* rg_CaiChanLei::GetMenuRefObject () const
{
    // An empty menu object has no body and yields NULL, which Startup passes as "no menu".
    if (IsEmpty ())
        return NULL;
    return dynamic_cast<CRefZorMenu*> (m_pRefObject);
}
}
