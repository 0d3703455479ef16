// The start-up road seen from outside: the resources built into the program
// file, and the main window that a normal start opens.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zor_test_paths.h>

#include "app_driver.h"
#include "icon_probe.h"
#include "window_query.h"

namespace
{
// Must equal the main window's caption exactly, since the test finds the window by it.
const wchar_t kMainCaption[] = L"我的主窗口";
const DWORD kWindowTimeoutMs = 15000;
const DWORD kExitTimeoutMs = 10000;

// The start tag "<szTag ...>" of the first element that holds szNeedle, or "".
std::string FindElement (const std::string& strXml, const char* szTag, const char* szNeedle)
{
    // Each "<szTag" found is cut at its first '>', so the needle must sit inside that start tag;
    // searching again from nPos + 1 moves past the tag just checked.
    std::string strOpen = std::string ("<") + szTag;
    for (size_t nPos = strXml.find (strOpen); nPos != std::string::npos; nPos = strXml.find (strOpen, nPos + 1))
    {
        size_t nEnd = strXml.find ('>', nPos);
        if (nEnd == std::string::npos)
            break;
        std::string strElement = strXml.substr (nPos, nEnd - nPos + 1);
        if (strElement.find (szNeedle) != std::string::npos)
            return strElement;
    }
    return std::string ();
}

// Loaded as a data file: resources only, no code of the program runs.
class CResourceModule
{
public:
    // The data-file flags map the file only for resource lookups; on failure m_hModule stays NULL,
    // which the test checks through Get before any Load.
    explicit CResourceModule (const wchar_t* szPath)
        : m_hModule (::LoadLibraryExW (szPath, NULL, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
    }
    ~CResourceModule ()
    {
        if (m_hModule != NULL)
            ::FreeLibrary (m_hModule);
    }
    HMODULE Get () const { return m_hModule; }

    // The bytes of a resource; empty when there is none.
    std::string Load (const wchar_t* szType, const wchar_t* szName) const
    {
        // FindResourceW takes the name before the type, the reverse of Load's own parameter order.
        HRSRC hRes = ::FindResourceW (m_hModule, szName, szType);
        if (hRes == NULL)
            return std::string ();
        HGLOBAL hData = ::LoadResource (m_hModule, hRes);
        const char* pData = static_cast<const char*> (::LockResource (hData));
        DWORD dwSize = ::SizeofResource (m_hModule, hRes);
        // The bytes are copied into the string, so they stay usable after the module is freed.
        return pData != NULL ? std::string (pData, dwSize) : std::string ();
    }

private:
    HMODULE m_hModule;
};

#pragma pack(push, 2)
// The 6-byte header of an RT_GROUP_ICON resource; wType 1 marks an icon group.
struct GROUP_ICON_DIR
{
    WORD wReserved;
    WORD wType;
    WORD wCount;
};
// With pack(2) this is 14 bytes, as each entry is in the resource; default packing would pad it to
// 16 after wId, and every entry after the first would be read at the wrong offset.
struct GROUP_ICON_ENTRY
{
    BYTE bWidth;
    BYTE bHeight;
    BYTE bColorCount;
    BYTE bReserved;
    WORD wPlanes;
    WORD wBitCount;
    DWORD dwBytesInRes;
    WORD wId;
};
#pragma pack(pop)

// The window's small and large icon (WM_GETICON) as its own process answers:
// a hook on the window's thread asks there and reports back.
class CIconProbe
{
public:
    explicit CIconProbe (HWND hWnd) : m_hWnd (hWnd)
    {
        DWORD dwProcessId = 0;
        m_dwThreadId = ::GetWindowThreadProcessId (hWnd, &dwProcessId);
        // The name comes from the window's process ID, the same name the hook builds from its own
        // GetCurrentProcessId. A new page-file mapping starts zero-filled, so nAnswered reads 0
        // until the hook answers.
        m_hMapping = ::CreateFileMappingW (INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, sizeof (ICON_PROBE_BLOCK),
                                           GetIconProbeBlockName (dwProcessId).c_str ());
        if (m_hMapping != NULL)
            m_pBlock = static_cast<ICON_PROBE_BLOCK*> (
                ::MapViewOfFile (m_hMapping, FILE_MAP_WRITE, 0, 0, sizeof (ICON_PROBE_BLOCK)));
        // The DLL is loaded here too because SetWindowsHookExW needs its module handle and the
        // hook's address in it; Windows then loads it into the window's process.
        m_hDll = ::LoadLibraryW (ZOR_BIN_DIR_W L"\\" ZOR_ICON_PROBE_DLL_NAME);
    }
    // The hook is removed before the DLL is freed, because the hook procedure's code is in that
    // DLL.
    ~CIconProbe ()
    {
        if (m_hHook != NULL)
            ::UnhookWindowsHookEx (m_hHook);
        if (m_hDll != NULL)
            ::FreeLibrary (m_hDll);
        if (m_pBlock != NULL)
            ::UnmapViewOfFile (m_pBlock);
        if (m_hMapping != NULL)
            ::CloseHandle (m_hMapping);
    }

    // False when the program did not answer within the time.
    bool Ask (DWORD dwTimeoutMs, UINT64* pu64SmallIcon, UINT64* pu64BigIcon)
    {
        if (m_pBlock == NULL || m_hDll == NULL || m_dwThreadId == 0)
            return false;
        HOOKPROC pfnHook = reinterpret_cast<HOOKPROC> (
            reinterpret_cast<void*> (::GetProcAddress (m_hDll, ZOR_ICON_PROBE_HOOK_PROC)));
        if (pfnHook == NULL)
            return false;
        // A thread hook on the window's thread only, so no other thread or process gets the DLL.
        m_hHook = ::SetWindowsHookExW (WH_GETMESSAGE, pfnHook, m_hDll, m_dwThreadId);
        // The probe is posted only after the hook is set, so the hook sees it when the window's
        // thread takes it off the queue. RegisterWindowMessageW gives the same ID in both
        // processes for the same string.
        if (m_hHook == NULL ||
            !::PostMessageW (m_hWnd, ::RegisterWindowMessageW (ZOR_ICON_PROBE_MESSAGE), 0, 0) ||
            !winquery::WaitUntil ([&] { return m_pBlock->nAnswered != 0; }, dwTimeoutMs))
            return false;
        *pu64SmallIcon = m_pBlock->u64SmallIcon;
        *pu64BigIcon = m_pBlock->u64BigIcon;
        return true;
    }

private:
    HWND m_hWnd;
    // Stays 0 when GetWindowThreadProcessId fails; Ask then returns false.
    DWORD m_dwThreadId = 0;
    HANDLE m_hMapping = NULL;
    ICON_PROBE_BLOCK* m_pBlock = NULL;
    HMODULE m_hDll = NULL;
    HHOOK m_hHook = NULL;
};
}

TEST (StartupE2E, ProgramFileCarriesVersionManifestAndIcon)
{
    DWORD dwHandle = 0;
    // A size of 0 means the file has no version resource; dwHandle is only an output that is not
    // used.
    DWORD dwSize = ::GetFileVersionInfoSizeW (ZOR_APP_EXE_W, &dwHandle);
    ASSERT_GT (dwSize, 0u) << "no version block in " << ZOR_APP_EXE;
    std::vector<BYTE> block (dwSize);
    ASSERT_TRUE (::GetFileVersionInfoW (ZOR_APP_EXE_W, 0, dwSize, block.data ()));

    VS_FIXEDFILEINFO* pFixed = NULL;
    UINT uLen = 0;
    ASSERT_TRUE (::VerQueryValueW (block.data (), L"\\", reinterpret_cast<void**> (&pFixed), &uLen));
    ASSERT_GE (uLen, sizeof (VS_FIXEDFILEINFO));
    EXPECT_EQ (pFixed->dwSignature, 0xFEEF04BDu);
    // MAKELONG (0, 1) puts 1 in the high word and 0 in the low word, which is version 1.0.
    EXPECT_EQ (pFixed->dwFileVersionMS, MAKELONG (0, 1)) << "file version 1.0.x.x";
    EXPECT_EQ (pFixed->dwFileVersionLS, 0u) << "file version x.x.0.0";
    EXPECT_EQ (pFixed->dwProductVersionMS, MAKELONG (0, 1)) << "product version 1.0.x.x";
    EXPECT_EQ (pFixed->dwProductVersionLS, 0u) << "product version x.x.0.0";

    WORD* pTranslation = NULL;
    ASSERT_TRUE (::VerQueryValueW (block.data (), L"\\VarFileInfo\\Translation", reinterpret_cast<void**> (&pTranslation),
                                   &uLen));
    // Translation holds pairs of (language, code page) WORDs; two WORDs make exactly one pair.
    ASSERT_EQ (uLen, 2 * sizeof (WORD)) << "exactly one translation";
    EXPECT_EQ (pTranslation[0], 0x0804) << "Chinese (PRC)";
    EXPECT_EQ (pTranslation[1], 1200) << "UTF-16";

    wchar_t* szProductName = NULL;
    // "080404b0" is language 0804 followed by code page 1200 written in hex (04b0): the string
    // table of the one translation checked above.
    ASSERT_TRUE (::VerQueryValueW (block.data (), L"\\StringFileInfo\\080404b0\\ProductName",
                                   reinterpret_cast<void**> (&szProductName), &uLen));
    EXPECT_EQ (std::wstring (szProductName), L"Zorvane应用程序");

    CResourceModule module (ZOR_APP_EXE_W);
    ASSERT_NE (module.Get (), (HMODULE) NULL);

    std::string strManifest = module.Load (RT_MANIFEST, MAKEINTRESOURCEW (1));
    ASSERT_FALSE (strManifest.empty ()) << "no manifest with ID 1";
    // The needle includes the quotes, so it matches the whole attribute value and not a longer
    // name that contains it.
    std::string strCommonControls = FindElement (strManifest, "assemblyIdentity", "\"Microsoft.Windows.Common-Controls\"");
    ASSERT_FALSE (strCommonControls.empty ()) << strManifest;
    EXPECT_NE (strCommonControls.find ("version=\"6.0.0.0\""), std::string::npos) << strCommonControls;
    std::string strLevel = FindElement (strManifest, "requestedExecutionLevel", "level=");
    ASSERT_FALSE (strLevel.empty ()) << strManifest;
    EXPECT_NE (strLevel.find ("level=\"asInvoker\""), std::string::npos) << strLevel;

    // The group names its images; each must be there as an icon resource.
    std::string strGroup = module.Load (RT_GROUP_ICON, MAKEINTRESOURCEW (100));
    ASSERT_GE (strGroup.size (), sizeof (GROUP_ICON_DIR)) << "no icon group 100";
    const GROUP_ICON_DIR* pDir = reinterpret_cast<const GROUP_ICON_DIR*> (strGroup.data ());
    EXPECT_EQ (pDir->wType, 1) << "an icon group, not a cursor group";
    ASSERT_GE (pDir->wCount, 1);
    // wCount entries of 14 bytes follow the 6-byte header; for example, 3 images need 6 + 42 = 48
    // bytes.
    ASSERT_GE (strGroup.size (), sizeof (GROUP_ICON_DIR) + pDir->wCount * sizeof (GROUP_ICON_ENTRY));
    // The entries start right after the header, which is what pDir + 1 points to.
    const GROUP_ICON_ENTRY* pEntries = reinterpret_cast<const GROUP_ICON_ENTRY*> (pDir + 1);
    // Each entry's wId names an RT_ICON resource that must exist on its own.
    for (WORD i = 0; i < pDir->wCount; ++i)
        EXPECT_FALSE (module.Load (RT_ICON, MAKEINTRESOURCEW (pEntries[i].wId)).empty ()) << "image " << pEntries[i].wId;
}

TEST (StartupE2E, MainWindowOpensCentredFixedAndClosesWithExitCodeZero)
{
    appdriver::CAppProcess app;
    ASSERT_TRUE (app.Start (ZOR_APP_EXE_W)) << "CreateProcessW failed, error " << app.GetStartError ();
    // Waits for a visible top-level window of this process with the main caption.
    HWND hMain = winquery::WaitForTopLevelWindow (app.GetProcessId (), NULL, kMainCaption, kWindowTimeoutMs);
    ASSERT_NE (hMain, (HWND) NULL) << "no visible window \"我的主窗口\"";
    // The window shows while it is being made; the probe is answered from the
    // message loop, so everything below sees the finished start-up.
    {
        UINT64 u64SmallIcon = 0;
        UINT64 u64BigIcon = 0;
        // The probe lives only in this block, so the hook is removed and the DLL freed before the
        // rest of the checks and the close.
        CIconProbe probe (hMain);
        ASSERT_TRUE (probe.Ask (5000, &u64SmallIcon, &u64BigIcon)) << "the icon probe got no answer";
        EXPECT_NE (u64SmallIcon, 0u) << "small icon";
        EXPECT_NE (u64BigIcon, 0u) << "large icon";
    }

    RECT rcClient = {};
    ASSERT_TRUE (::GetClientRect (hMain, &rcClient));
    // The client area is 500 by 300; the outer size also includes the caption and borders.
    EXPECT_EQ (rcClient.right - rcClient.left, 500);
    EXPECT_EQ (rcClient.bottom - rcClient.top, 300);

    // Centred on the whole primary screen, not on the work area.
    RECT rcWindow = {};
    ASSERT_TRUE (::GetWindowRect (hMain, &rcWindow));
    int nOuterWidth = rcWindow.right - rcWindow.left;
    int nOuterHeight = rcWindow.bottom - rcWindow.top;
    // Integer division: for a 1920-pixel screen and an outer width of 516, left must be (1920 -
    // 516) / 2 = 702.
    EXPECT_EQ (rcWindow.left, (::GetSystemMetrics (SM_CXSCREEN) - nOuterWidth) / 2);
    EXPECT_EQ (rcWindow.top, (::GetSystemMetrics (SM_CYSCREEN) - nOuterHeight) / 2);

    DWORD dwStyle = static_cast<DWORD> (::GetWindowLongW (hMain, GWL_STYLE));
    // An exact match, so any added bit fails; the two checks after it name the bits that matter
    // most.
    EXPECT_EQ (dwStyle, static_cast<DWORD> (WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU |
                                            WS_MINIMIZEBOX))
        << std::hex << "style 0x" << dwStyle;
    EXPECT_EQ (dwStyle & WS_MAXIMIZEBOX, 0u) << "no maximize box";
    EXPECT_EQ (dwStyle & WS_THICKFRAME, 0u) << "no sizing border";
    DWORD dwExStyle = static_cast<DWORD> (::GetWindowLongW (hMain, GWL_EXSTYLE));
    EXPECT_NE (dwExStyle & WS_EX_CONTROLPARENT, 0u) << std::hex << "extended style 0x" << dwExStyle;
    EXPECT_EQ (::GetMenu (hMain), (HMENU) NULL);

    // Posted, so the close runs through the program's own message loop.
    ASSERT_TRUE (::PostMessageW (hMain, WM_CLOSE, 0, 0));
    // Starts non-zero, so an exit code that is never written cannot pass as 0.
    DWORD dwExitCode = 0xDEADBEEF;
    ASSERT_TRUE (app.WaitExit (kExitTimeoutMs, &dwExitCode)) << "still running after WM_CLOSE";
    EXPECT_EQ (dwExitCode, 0u);
}
