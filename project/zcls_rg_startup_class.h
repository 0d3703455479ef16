// The program's application class: the framework creates one at start-up and
// runs its startup method, which opens the main window.
#pragma once

#include "zcls_rg_my_main_window.h"

namespace rg_zorvane_app
{
class rg_startup_class : public rg_zorvane_base::rg_ChuangKouChengXuLei
{
    // The object protocol; the kind test's runtime check names this line.
    ZOR_DECLARE_RUNTIME_CLASS_WITH_KIND_TEST (rg_startup_class, rg_ChuangKouChengXuLei, "zcls_rg_startup_class", 12)
public:
    rg_startup_class ();
    rg_startup_class (const rg_startup_class& src);
    ~rg_startup_class () override;

    void CopyContent (const rg_startup_class& other);
    void CopyMembers (const rg_startup_class& other);

    int IsEqualContent (const rg_startup_class& other) const
    {
        if (!CZorObject::IsEqualContent (other))
            return 0;
        return IsMembersEqual (other);
    }

    int IsMembersEqual (const rg_startup_class& other) const;

    void ReadFromStream (CZorBaseInputStream& stream) override;
    void WriteToStream (CZorBaseOutputStream& stream) override;

    // Opens the main window; always 1.
    int Startup ();

    rg_my_main_window m_objMainWindow;
};

// Checks that the platform classes which the package uses have their records.
void CheckPackageClasses ();
}
