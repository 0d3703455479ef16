// The program's application class: the framework creates one at start-up and
// runs its startup method, which opens the main window.
#pragma once

#include "zcls_rg_my_main_window.h"

namespace rg_zorvane_app
{
// Checks that the platform classes which the package uses have their records.
void CheckPackageClasses ();

class rg_startup_class : public rg_zorvane_base::rg_ChuangKouChengXuLei
{
public:
    rg_startup_class ();
    rg_startup_class (const rg_startup_class& src);
    ~rg_startup_class () override;

    void Assign (const rg_startup_class& other);
    void CopyContent (const rg_startup_class& other);
    void CopyMembers (const rg_startup_class& other);

    static const RUNTIME_CLASS_INFO* sGetRuntimeClass ();
    static CZorObject* sCreateObject ();

    const RUNTIME_CLASS_INFO* GetRuntimeClass () const override { return rg_startup_class::sGetRuntimeClass (); }

    int IsKindOf (const RUNTIME_CLASS_INFO* pRuntimeClass) const override
    {
        if (!ZorAssert (IsValidDataPointer (pRuntimeClass, FALSE), "IsValidDataPointer ((pRuntimeClass), FALSE)",
                        "zcls_rg_startup_class", 12))
            return 0;
        if (IsSameClass (rg_startup_class::sGetRuntimeClass (), pRuntimeClass))
            return 1;
        return rg_ChuangKouChengXuLei::IsKindOf (pRuntimeClass);
    }

    int IsEqual (const CZorObject& other) const override
    {
        if (!other.IsExactClass (rg_startup_class::sGetRuntimeClass ()))
            return 0;
        return IsEqualContent (static_cast<const rg_startup_class&> (other));
    }

    int IsEqualContent (const rg_startup_class& other) const
    {
        if (!CZorObject::IsEqualContent (other))
            return 0;
        return IsMembersEqual (other);
    }

    int IsMembersEqual (const rg_startup_class& other) const;

    CZorObject* CreateNew () const override { return ZorNewObject<rg_startup_class> (); }

    CZorObject* Clone () const override;
    int CopyFrom (const CZorObject& other) override;
    void Reset () override;

    void ReadFromStream (CZorBaseInputStream& stream) override;
    void WriteToStream (CZorBaseOutputStream& stream) override;

    // Opens the main window; always 1.
    int Startup ();

    rg_my_main_window m_objMainWindow;
};
}
