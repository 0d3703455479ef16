// The main window: a form with the designed button, the buttons made at run
// time, and the receiver through which their clicks come back to it.
#pragma once

#include "zorvane/zorvane.h"

namespace rg_zorvane_app
{
class rg_my_main_window : public rg_zorvane_MFCJieMian_base::CZorWinForm
{
    // The object protocol; the kind test's runtime check names this line.
    ZOR_DECLARE_RUNTIME_CLASS_WITH_KIND_TEST (rg_my_main_window, CZorWinForm, "zcls_rg_my_main_window", 12)
public:
    rg_my_main_window ();
    rg_my_main_window (const rg_my_main_window& src);
    ~rg_my_main_window () override;

    rg_my_main_window& operator= (const rg_my_main_window& other);
    void CopyContent (const rg_my_main_window& other);
    void CopyMembers (const rg_my_main_window& other);

    int IsEqualContent (const rg_my_main_window& other) const
    {
        if (!CZorWinControl::IsEqualContent (other))
            return 0;
        return IsMembersEqual (other);
    }

    int IsMembersEqual (const rg_my_main_window& other) const;

    void ReadFromStream (CZorBaseInputStream& stream) override;
    void WriteToStream (CZorBaseOutputStream& stream) override;

    int GetDefaultClientWidth () override { return 500; }
    int GetDefaultClientHeight () override { return 300; }
    void OnCreated () override;
    virtual int BindButton1Click ();

    // Every click that the window registers arrives here.
    static int OnButtonClickedThunk (CZorObject* pTarget, CZorObject* pSource, int nTag);
    int OnButtonClicked (CZorObject* pSource, int nTag);

    rg_zorvane_MFCJieMian_base::rg_button3 m_objButton1;
    CZorObjectArray m_aryDynamicObjects;
    rg_zorvane_MFCJieMian_base::rg_button3 m_objButton2;
    CZorEventObjectPointer* m_pEventReceiver;

private:
    void Initialize ();
};
}
