// A window class of the tests' own whose procedure is AfxWndProc, as the
// framework's own classes have: its windows reach their objects from their
// first message.
#pragma once

#include <windows.h>

#include "mfc/mfc_wnd.h"

namespace mfctest
{
// Registers the class once per process; false when Windows refused it.
inline bool RegisterOwnClass (const wchar_t* szClassName)
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof (wc);
    wc.lpfnWndProc = &AfxWndProc;
    wc.hInstance = ::GetModuleHandleW (NULL);
    wc.hCursor = ::LoadCursorW (NULL, IDC_ARROW);
    wc.lpszClassName = szClassName;
    return ::RegisterClassExW (&wc) != 0 || ::GetLastError () == ERROR_CLASS_ALREADY_EXISTS;
}
}
