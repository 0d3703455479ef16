// bench_baseline.exe: the baseline window and a plain message loop.
//   --ole   first runs the start-up calls that the program's MFC layer makes
//           (OLE, COM apartment, common controls), to tell their share of the
//           program's start-up time apart.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <ole2.h>
#include <wchar.h>

#include "baseline_window.h"

int WINAPI wWinMain (HINSTANCE hInstance, HINSTANCE, LPWSTR lpCmdLine, int)
{
    BOOL blOle = lpCmdLine != NULL && wcsstr (lpCmdLine, L"--ole") != NULL;
    if (blOle)
    {
        ::OleInitialize (NULL);
        INITCOMMONCONTROLSEX icc = {sizeof (icc), ICC_WIN95_CLASSES};
        ::InitCommonControlsEx (&icc);
        ::CoInitializeEx (NULL, COINIT_APARTMENTTHREADED);
    }

    if (zorbench::CreateBaselineMainWindow (hInstance, TRUE) == NULL)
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
