/*
 * Finds and reads windows. Each look for a top-level window is one EnumWindows pass matched by
 * process, class and caption, and the waits repeat that look through WaitUntil. The readers copy
 * texts into fixed-size buffers.
 */
#include "window_query.h"

namespace winquery
{
namespace
{
struct FIND_TOP_LEVEL
{
    DWORD dwProcessId;
    const wchar_t* szClass;
    const wchar_t* szCaption;
    bool blVisibleOnly;
    HWND hFound;
};

BOOL CALLBACK FindTopLevelProc (HWND hWnd, LPARAM lParam)
{
    FIND_TOP_LEVEL* pFind = reinterpret_cast<FIND_TOP_LEVEL*> (lParam);
    DWORD dwPid = 0;
    ::GetWindowThreadProcessId (hWnd, &dwPid);
    // Other processes are skipped, and so are hidden windows when blVisibleOnly is set; class and
    // caption must match exactly when given.
    if (dwPid != pFind->dwProcessId || (pFind->blVisibleOnly && !::IsWindowVisible (hWnd)))
        return TRUE;
    if (pFind->szClass != NULL && GetClassNameString (hWnd) != pFind->szClass)
        return TRUE;
    if (pFind->szCaption != NULL && GetWindowTextString (hWnd) != pFind->szCaption)
        return TRUE;
    // FALSE ends the enumeration, so the first match in EnumWindows order is the one returned.
    pFind->hFound = hWnd;
    return FALSE;
}
}

HWND WaitForTopLevelWindow (DWORD dwProcessId, const wchar_t* szClass, const wchar_t* szCaption, DWORD dwTimeoutMs)
{
    FIND_TOP_LEVEL find = {dwProcessId, szClass, szCaption, true, NULL};
    // With dwTimeoutMs 0 this looks exactly once, since WaitUntil tests the predicate before the
    // clock.
    WaitUntil (
        [&] {
            find.hFound = NULL;
            ::EnumWindows (&FindTopLevelProc, reinterpret_cast<LPARAM> (&find));
            return find.hFound != NULL;
        },
        dwTimeoutMs);
    return find.hFound;
}

HWND FindProcessWindow (DWORD dwProcessId, const wchar_t* szClass, const wchar_t* szCaption)
{
    FIND_TOP_LEVEL find = {dwProcessId, szClass, szCaption, false, NULL};
    ::EnumWindows (&FindTopLevelProc, reinterpret_cast<LPARAM> (&find));
    return find.hFound;
}

HWND WaitForMessageBox (DWORD dwProcessId, DWORD dwTimeoutMs)
{
    HWND hBox = WaitForTopLevelWindow (dwProcessId, L"#32770", NULL, dwTimeoutMs);
    if (hBox != NULL)
        ::Sleep (150); // let the box finish showing before it gets input
    return hBox;
}

std::wstring GetMessageBoxText (HWND hBox)
{
    // Text past 511 characters is cut off; without a 0xFFFF control the buffer stays empty.
    wchar_t szText[512] = L"";
    ::GetDlgItemTextW (hBox, 0xFFFF, szText, 512);
    return szText;
}

bool WaitWindowGone (HWND hWnd, DWORD dwTimeoutMs)
{
    return WaitUntil ([&] { return !::IsWindow (hWnd); }, dwTimeoutMs);
}

std::vector<HWND> GetChildWindows (HWND hParent)
{
    std::vector<HWND> list;
    for (HWND h = ::GetWindow (hParent, GW_CHILD); h != NULL; h = ::GetWindow (h, GW_HWNDNEXT))
        list.push_back (h);
    return list;
}

std::wstring GetWindowTextString (HWND hWnd)
{
    wchar_t sz[512] = L"";
    ::GetWindowTextW (hWnd, sz, 512);
    return sz;
}

std::wstring GetClassNameString (HWND hWnd)
{
    wchar_t sz[256] = L"";
    ::GetClassNameW (hWnd, sz, 256);
    return sz;
}

std::vector<HWND> GetChildWindowsWithId (HWND hParent, int nId)
{
    std::vector<HWND> list;
    for (HWND h : GetChildWindows (hParent))
    {
        // Several children can share one ID; every child with nId is kept, in the order
        // GetChildWindows gives.
        if (::GetDlgCtrlID (h) == nId)
            list.push_back (h);
    }
    return list;
}

RECT GetRectInParent (HWND hChild)
{
    // GetWindowRect gives screen coordinates; MapWindowPoints maps the rectangle as its two corner
    // points into the parent's client area.
    RECT rc = {};
    ::GetWindowRect (hChild, &rc);
    ::MapWindowPoints (NULL, ::GetParent (hChild), reinterpret_cast<POINT*> (&rc), 2);
    return rc;
}
}
