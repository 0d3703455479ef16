// A startup object made the way the start-up makes it, for tests that need
// one registered with the application instance.
#pragma once

#include <gtest/gtest.h>

#include "zcls_rg_startup_class.h"

namespace identitytest
{
class CRegisteredStartupObject
{
public:
    CRegisteredStartupObject ()
        : m_pObject (static_cast<rg_zorvane_app::rg_startup_class*> (rg_zorvane_app::rg_startup_class::sCreateObject ()))
    {
        EXPECT_NE (nullptr, m_pObject);
        EXPECT_EQ (static_cast<CZorObject*> (m_pObject), g_objZorApp.m_pZorAppObject);
    }

    ~CRegisteredStartupObject ()
    {
        if (m_pObject != NULL)
            m_pObject->DeleteSelf ();
        EXPECT_EQ (nullptr, g_objZorApp.m_pZorAppObject);
    }

    CRegisteredStartupObject (const CRegisteredStartupObject&) = delete;
    CRegisteredStartupObject& operator= (const CRegisteredStartupObject&) = delete;

    rg_zorvane_app::rg_startup_class& Get () const { return *m_pObject; }

private:
    rg_zorvane_app::rg_startup_class* m_pObject;
};
}
