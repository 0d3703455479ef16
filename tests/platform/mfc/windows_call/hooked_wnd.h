// A window object whose test decides, message by message, what it does
// before the usual handling: throws, calls the framework, runs a loop.
#pragma once

#include <windows.h>

#include <functional>

#include "mfc/mfc_wnd.h"
#include "own_window_class.h"

namespace mfctest
{
const wchar_t kHookedClass[] = L"HookedWndTestClass";

class CHookedWnd : public CWnd
{
public:
    // True when it handled the message (answered 0); else the usual handling.
    std::function<bool (UINT message, WPARAM wParam, LPARAM lParam)> m_fnOnMessage;

    LRESULT WindowProc (UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (m_fnOnMessage && m_fnOnMessage (message, wParam, lParam))
            return 0;
        return CWnd::WindowProc (message, wParam, lParam);
    }

    // A top-level window of kHookedClass (registered by the call).
    BOOL CreateTopLevel (DWORD dwStyle = WS_OVERLAPPEDWINDOW)
    {
        if (!RegisterOwnClass (kHookedClass))
            return FALSE;
        return CreateEx (0, kHookedClass, L"hooked window", dwStyle, 20, 20, 240, 120, NULL, NULL);
    }
};
}
