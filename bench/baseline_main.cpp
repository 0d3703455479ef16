// bench_baseline.exe: the baseline window and a plain message loop.
//   --ole   first runs the start-up calls that the program's MFC layer makes
//           (OLE, COM apartment, common controls), to tell their share of the
//           program's start-up time apart.
//   --same-calls  adds each button as the program does: caption set after
//           creation and the button invalidated, subclassed window procedure.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <ole2.h>
#include <wchar.h>

#include "baseline_window.h"

int WINAPI wWinMain (HINSTANCE hInstance, HINSTANCE, LPWSTR lpCmdLine, int)
{
    BOOL blOle = lpCmdLine != NULL && wcsstr (lpCmdLine, L"--ole") != NULL;
    DWORD dwSteps = lpCmdLine != NULL && wcsstr (lpCmdLine, L"--same-calls") != NULL ? zorbench::BASELINE_SAME_CALLS : 0;
    if (blOle)
    {
        ::OleInitialize (NULL);
        INITCOMMONCONTROLSEX icc = {sizeof (icc), ICC_WIN95_CLASSES};
        ::InitCommonControlsEx (&icc);
        ::CoInitializeEx (NULL, COINIT_APARTMENTTHREADED);
    }

    if (zorbench::CreateBaselineMainWindow (hInstance, TRUE, dwSteps) == NULL)
        return -1;

    MSG msg = {};
    while (::GetMessageW (&msg, NULL, 0, 0) > 0)
    {
        ::TranslateMessage (&msg);
        ::DispatchMessageW (&msg);
    }

    if (blOle)
    {
        ::CoUninitialize ();
        ::OleUninitialize ();
    }
    return static_cast<int> (msg.wParam);
}
