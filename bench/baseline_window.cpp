/*
 * Registers one window class, creates a centred main window whose client area is 500 by 300
 * pixels, and answers clicks on its designed button by adding more buttons. A heap-allocated
 * WINDOW_STATE travels through lpCreateParams, is stored in GWLP_USERDATA at WM_NCCREATE and
 * deleted at WM_NCDESTROY. Every button gets its own font, kept in that state until the window is
 * destroyed. Only added buttons take the dwSteps flags; the designed button is always created with
 * none.
 */
#include "baseline_window.h"

#include <vector>

namespace zorbench
{
namespace
{
const wchar_t kClassName[] = L"ZorBenchBaselineWindow";
const wchar_t kCaption[] = L"我的主窗口";
const DWORD kMainStyle = WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
const DWORD kMainExStyle = WS_EX_CONTROLPARENT;
const DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | BS_MULTILINE;
const int kClientWidth = 500;
const int kClientHeight = 300;

struct WINDOW_STATE
{
    BOOL m_blQuitOnDestroy;
    DWORD m_dwSteps;
    // One font per button, as the program makes them; freed with the window.
    std::vector<HFONT> m_aryFonts;
};

// 9 points of the face of DEFAULT_GUI_FONT at the screen's resolution.
HFONT CreateButtonFont ()
{
    LOGFONTW lf = {};
    if (::GetObjectW (::GetStockObject (DEFAULT_GUI_FONT), sizeof (lf), &lf) != sizeof (lf))
        return NULL;
    HDC hdc = ::GetDC (NULL);
    // Without a screen DC the size falls back to 96 dpi.
    int nDpi = hdc != NULL ? ::GetDeviceCaps (hdc, LOGPIXELSY) : 96;
    if (hdc != NULL)
        ::ReleaseDC (NULL, hdc);
    // A negative height asks for the character height: at 96 dpi, 9 * 96 / 72 = 12 gives -12; at
    // 144 dpi it gives -18.
    lf.lfHeight = -(9 * nDpi / 72);
    return ::CreateFontIndirectW (&lf);
}

// The button class's own procedure, once a button was subclassed.
WNDPROC g_pfnButtonProc = NULL;
HHOOK g_hCbtHook = NULL;

// Passes everything on, so the flag measures only the cost of having a hook installed.
LRESULT CALLBACK CbtHookProc (int nCode, WPARAM wParam, LPARAM lParam)
{
    return ::CallNextHookEx (g_hCbtHook, nCode, wParam, lParam);
}

// The framework finds a window's object in process, without a window
// property: passing the message on is the only Windows call it adds.
LRESULT CALLBACK SubclassedButtonProc (HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::CallWindowProcW (g_pfnButtonProc, hWnd, message, wParam, lParam);
}

HWND AddButton (HWND hParent, WINDOW_STATE* pState, DWORD dwSteps, const wchar_t* szText, int x, int y, int nWidth,
                int nHeight, int nCtrlID)
{
    HFONT hFont = CreateButtonFont ();
    if (hFont != NULL)
        pState->m_aryFonts.push_back (hFont);
    // The hook lives only across this one CreateWindowExW; the global is reset to NULL afterwards,
    // so a later button without the flag does not unhook a stale handle.
    if ((dwSteps & BASELINE_CBT_HOOK) != 0)
        g_hCbtHook = ::SetWindowsHookExW (WH_CBT, &CbtHookProc, NULL, ::GetCurrentThreadId ());
    // With BASELINE_TEXT_AFTER_CREATE the button starts with an empty caption and gets szText
    // further down.
    HWND hButton = ::CreateWindowExW (0, L"BUTTON", (dwSteps & BASELINE_TEXT_AFTER_CREATE) != 0 ? L"" : szText,
                                      kButtonStyle, x, y, nWidth, nHeight, hParent,
                                      reinterpret_cast<HMENU> (static_cast<INT_PTR> (nCtrlID)),
                                      ::GetModuleHandleW (NULL), NULL);
    if (g_hCbtHook != NULL)
    {
        ::UnhookWindowsHookEx (g_hCbtHook);
        g_hCbtHook = NULL;
    }
    if (hButton == NULL)
        return NULL;
    if ((dwSteps & BASELINE_SUBCLASS) != 0)
    {
        // Each subclassing writes the procedure it replaced into the one global, and
        // SubclassedButtonProc forwards every subclassed button's messages to it.
        g_pfnButtonProc = reinterpret_cast<WNDPROC> (::SetWindowLongPtrW (
            hButton, GWLP_WNDPROC, reinterpret_cast<LONG_PTR> (&SubclassedButtonProc)));
    }
    if (hFont != NULL)
        ::SendMessageW (hButton, WM_SETFONT, reinterpret_cast<WPARAM> (hFont), MAKELPARAM (TRUE, 0));
    if ((dwSteps & BASELINE_TEXT_AFTER_CREATE) != 0)
    {
        ::SetWindowTextW (hButton, szText);
        ::InvalidateRect (hButton, NULL, TRUE);
    }
    return hButton;
}

LRESULT CALLBACK BaselineWndProc (HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before WM_NCCREATE find GWLP_USERDATA still 0, so pState is NULL for
    // them.
    WINDOW_STATE* pState = reinterpret_cast<WINDOW_STATE*> (::GetWindowLongPtrW (hWnd, GWLP_USERDATA));
    switch (message)
    {
    case WM_NCCREATE:
        pState = static_cast<WINDOW_STATE*> (reinterpret_cast<CREATESTRUCTW*> (lParam)->lpCreateParams);
        ::SetWindowLongPtrW (hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR> (pState));
        break;
    case WM_CREATE:
        // Returning -1 makes CreateWindowExW fail, and WM_NCDESTROY still frees the state.
        if (AddButton (hWnd, pState, 0, L"动态生成组件", 221, 254, 80, 32, kDesignedButtonId) == NULL)
            return -1;
        return 0;
    case WM_COMMAND:
        if (LOWORD (wParam) == kDesignedButtonId && HIWORD (wParam) == BN_CLICKED)
        {
            // Every added button shares kAddedButtonId and the same rectangle, so they stack; a
            // failed creation only leaves one button fewer.
            AddButton (hWnd, pState, pState->m_dwSteps, L"动态按钮", 0, 50, 100, 50, kAddedButtonId);
            return 0;
        }
        break;
    case WM_NCDESTROY:
        // The children are gone by now, so their fonts are free.
        if (pState != NULL)
        {
            for (HFONT hFont : pState->m_aryFonts)
                ::DeleteObject (hFont);
            if (pState->m_blQuitOnDestroy)
                ::PostQuitMessage (0);
            ::SetWindowLongPtrW (hWnd, GWLP_USERDATA, 0);
            delete pState;
        }
        break;
    default:
        break;
    }
    return ::DefWindowProcW (hWnd, message, wParam, lParam);
}

bool RegisterBaselineClass (HINSTANCE hInstance)
{
    // The function-local static runs the registration once; later calls reuse that atom even with
    // another hInstance, and a failed registration stays failed.
    static const ATOM s_atom = [hInstance] {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof (wc);
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &BaselineWndProc;
        wc.hInstance = hInstance;
        wc.hCursor = ::LoadCursorW (NULL, MAKEINTRESOURCEW (32512) /* IDC_ARROW */);
        // A system colour index plus one is the form Windows accepts in place of a brush handle.
        wc.hbrBackground = reinterpret_cast<HBRUSH> (COLOR_BTNFACE + 1);
        wc.lpszClassName = kClassName;
        return ::RegisterClassExW (&wc);
    }();
    return s_atom != 0;
}
}

HWND CreateBaselineMainWindow (HINSTANCE hInstance, BOOL blQuitOnDestroy, DWORD dwSteps)
{
    if (!RegisterBaselineClass (hInstance))
        return NULL;
    // AdjustWindowRectEx grows the rectangle by caption and frame; with, say, an outer width of
    // 516 on a 1920-pixel screen, x = (1920 - 516) / 2 = 702.
    RECT rc = {0, 0, kClientWidth, kClientHeight};
    ::AdjustWindowRectEx (&rc, kMainStyle, FALSE, kMainExStyle);
    int nWidth = rc.right - rc.left;
    int nHeight = rc.bottom - rc.top;
    int x = (::GetSystemMetrics (SM_CXSCREEN) - nWidth) / 2;
    int y = (::GetSystemMetrics (SM_CYSCREEN) - nHeight) / 2;

    // The window takes ownership of this state through lpCreateParams and deletes it at
    // WM_NCDESTROY.
    WINDOW_STATE* pState = new WINDOW_STATE;
    pState->m_blQuitOnDestroy = blQuitOnDestroy;
    pState->m_dwSteps = dwSteps;
    HWND hWnd = ::CreateWindowExW (kMainExStyle, kClassName, kCaption, kMainStyle, x, y, nWidth, nHeight, NULL, NULL,
                                   hInstance, pState);
    // A refusal before WM_NCCREATE leaves the state behind: the benchmark
    // stops then anyway.
    if (hWnd == NULL)
        return NULL;
    ::ShowWindow (hWnd, SW_SHOWNORMAL);
    ::UpdateWindow (hWnd);
    return hWnd;
}
}
