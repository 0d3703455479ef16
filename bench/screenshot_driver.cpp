// zorvane_screenshot_driver.exe READY_FILE DONE_FILE
// Brings the program into the state that the screenshot shows, with real
// input: three clicks on "动态生成组件", then a space press on the top added
// "动态按钮", so that its box is up. The pointer rests on empty client area
// meanwhile, and the focus is in the box: no button of the picture is drawn
// hot or focused, whatever the timing, so each run gives the same picture. Then writes to READY_FILE the screen area to keep (the main
// window and the box), "x y width height", and on a second line the box's
// "x y width height xid" (xid: its X window under Wine, else 0); waits for
// DONE_FILE (the screenshot is taken meanwhile), closes the box and the main
// window. Every wait is bounded; the exit code is 0 when all went as planned.
#include <windows.h>
#include <stdio.h>

#include <algorithm>
#include <string>

#include "app_driver.h"
#include "window_query.h"

namespace
{
const wchar_t kMainCaption[] = L"我的主窗口";
const wchar_t kBoxText[] = L"你好，新按钮！";
const int kDesignedButtonId = 101;
const int kAddedButtonId = 0xFFFF;
const size_t kAddClicks = 3;
const int kMargin = 12;

bool Fail (const char* szWhat)
{
    fprintf (stderr, "zorvane_screenshot_driver: %s\n", szWhat);
    return false;
}

// Everything up to the box; false when a step did not happen in time.
bool BringUpBox (const appdriver::CAppProcess& proc, HWND* phMain, HWND* phBox)
{
    HWND hMain = winquery::WaitForTopLevelWindow (proc.GetProcessId (), NULL, kMainCaption, 15000);
    *phMain = hMain;
    if (hMain == NULL)
        return Fail ("the main window did not appear");
    ::Sleep (300); // drawn once before it gets input
    HWND hDesigned = ::GetDlgItem (hMain, kDesignedButtonId);
    if (hDesigned == NULL)
        return Fail ("the main window has no button 101");

    for (size_t npAdded = 1; npAdded <= kAddClicks; npAdded++)
    {
        appdriver::ClickWindowCenter (hDesigned);
        if (!winquery::WaitUntil (
                [&] { return winquery::GetChildWindowsWithId (hMain, kAddedButtonId).size () == npAdded; }, 5000))
            return Fail ("a click on the designed button added no button");
        ::Sleep (150);
    }

    // Away from the buttons and from where the box comes up; then a while, so
    // that the designed button is no longer drawn hot.
    POINT ptRest = {440, 20};
    ::ClientToScreen (hMain, &ptRest);
    ::SetCursorPos (ptRest.x, ptRest.y);
    ::Sleep (300);

    // All added buttons lie at (0,50) 100x50; the top one takes the press.
    POINT ptAdded = {50, 75};
    HWND hAdded = ::ChildWindowFromPointEx (hMain, ptAdded, CWP_SKIPINVISIBLE);
    if (hAdded == NULL || ::GetDlgCtrlID (hAdded) != kAddedButtonId)
        return Fail ("no added button at (50, 75)");
    appdriver::PressSpaceOn (hAdded);
    HWND hBox = winquery::WaitForMessageBox (proc.GetProcessId (), 5000);
    *phBox = hBox;
    if (hBox == NULL)
        return Fail ("the press on an added button opened no box");
    wchar_t szText[256] = L"";
    ::GetDlgItemTextW (hBox, 0xFFFF, szText, 256);
    if (std::wstring (szText) != kBoxText)
        return Fail ("the box does not say what the added button's click says");
    ::Sleep (400); // let the box finish drawing
    return true;
}

bool WriteScreenshotInfo (const wchar_t* szReadyFile, HWND hMain, HWND hBox)
{
    RECT rcMain = {};
    RECT rcBox = {};
    ::GetWindowRect (hMain, &rcMain);
    ::GetWindowRect (hBox, &rcBox);
    RECT rc = {};
    ::UnionRect (&rc, &rcMain, &rcBox);
    rc.left = (std::max) (0L, rc.left - kMargin);
    rc.top = (std::max) (0L, rc.top - kMargin);
    rc.right = (std::min) (static_cast<LONG> (::GetSystemMetrics (SM_CXSCREEN)), rc.right + kMargin);
    rc.bottom = (std::min) (static_cast<LONG> (::GetSystemMetrics (SM_CYSCREEN)), rc.bottom + kMargin);

    // Written under another name first, so the reader never sees half a line.
    std::wstring strTemp = std::wstring (szReadyFile) + L".part";
    FILE* pFile = _wfopen (strTemp.c_str (), L"w");
    if (pFile == NULL)
        return Fail ("cannot write the ready file");
    fprintf (pFile, "%ld %ld %ld %ld\n", rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    // Wine's X11 driver keeps the window's X id in this property.
    HANDLE hXid = ::GetPropW (hBox, L"__wine_x11_whole_window");
    fprintf (pFile, "%ld %ld %ld %ld %llu\n", rcBox.left, rcBox.top, rcBox.right - rcBox.left, rcBox.bottom - rcBox.top,
             static_cast<unsigned long long> (reinterpret_cast<UINT_PTR> (hXid)));
    fclose (pFile);
    return ::MoveFileExW (strTemp.c_str (), szReadyFile, MOVEFILE_REPLACE_EXISTING) ? true
                                                                                     : Fail ("cannot write the ready file");
}

// The box goes with a real click on OK, the window as a user closes it.
bool CloseAll (appdriver::CAppProcess& proc, HWND hMain, HWND hBox)
{
    bool blOk = true;
    if (hBox != NULL && ::IsWindow (hBox))
    {
        HWND hOk = ::GetDlgItem (hBox, IDOK);
        if (hOk != NULL)
            appdriver::ClickWindowCenter (hOk);
        if (!winquery::WaitWindowGone (hBox, 5000))
        {
            blOk = Fail ("the box did not close on OK; closing it by message");
            ::PostMessageW (hBox, WM_COMMAND, IDOK, 0);
            winquery::WaitWindowGone (hBox, 5000);
        }
    }
    if (hMain != NULL && ::IsWindow (hMain))
        ::PostMessageW (hMain, WM_CLOSE, 0, 0);
    DWORD dwCode = 0;
    if (!proc.WaitExit (10000, &dwCode))
    {
        proc.Terminate ();
        return Fail ("the program did not end after WM_CLOSE; terminated");
    }
    return blOk;
}
}

int wmain (int nArgs, wchar_t** ppszArgs)
{
    if (nArgs != 3)
    {
        fprintf (stderr, "usage: zorvane_screenshot_driver READY_FILE DONE_FILE\n");
        return 2;
    }
    const wchar_t* szReadyFile = ppszArgs[1];
    const wchar_t* szDoneFile = ppszArgs[2];

    appdriver::CAppProcess proc;
    if (!proc.Start (appdriver::FindBuiltExe (L"zorvane_app.exe")))
    {
        Fail ("cannot start the program");
        return 1;
    }
    HWND hMain = NULL;
    HWND hBox = NULL;
    bool blOk = BringUpBox (proc, &hMain, &hBox) && WriteScreenshotInfo (szReadyFile, hMain, hBox);
    if (blOk &&
        !winquery::WaitUntil ([&] { return ::GetFileAttributesW (szDoneFile) != INVALID_FILE_ATTRIBUTES; }, 60000))
        blOk = Fail ("no screenshot was taken within 60 s");
    if (!CloseAll (proc, hMain, hBox))
        blOk = false;
    return blOk ? 0 : 1;
}
