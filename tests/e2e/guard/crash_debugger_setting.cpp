/*
 * Sets the AeDebug Debugger and Auto values under HKEY_LOCAL_MACHINE for the lifetime of a
 * CCrashDebuggerSetting, and puts back what was there when it is destroyed. The constructor
 * records both values with Save before it writes anything. If opening or saving fails, the key
 * handle is left NULL, so the destructor restores nothing. Restore either rewrites a saved value's
 * type and bytes or deletes a value that was absent.
 */
#include "crash_debugger_setting.h"

namespace guardtest
{
namespace
{
const wchar_t kAeDebugKey[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug";
const wchar_t kDebuggerValue[] = L"Debugger";
const wchar_t kAutoValue[] = L"Auto";
// What wineboot writes.
const wchar_t kWineDebugger[] = L"winedbg --auto %ld %ld";
}

void PrintTo (CRASH_DEBUGGER debugger, std::ostream* pOut)
{
    *pOut << CrashDebuggerName (debugger);
}

std::string CrashDebuggerName (CRASH_DEBUGGER debugger)
{
    return debugger == kWineCrashDebugger ? "WineCrashDebugger" : "NoCrashDebugger";
}

// kNoCrashDebugger writes an empty Debugger command, and Auto is still set to "1".
CCrashDebuggerSetting::CCrashDebuggerSetting (CRASH_DEBUGGER debugger)
    : CCrashDebuggerSetting (std::wstring (debugger == kWineCrashDebugger ? kWineDebugger : L""))
{
}

CCrashDebuggerSetting::CCrashDebuggerSetting (const std::wstring& strDebuggerCommand)
    : m_hKey (NULL), m_rgSaved{{kDebuggerValue, false, 0, {}}, {kAutoValue, false, 0, {}}}, m_blApplied (false)
{
    if (::RegCreateKeyExW (HKEY_LOCAL_MACHINE, kAeDebugKey, 0, NULL, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, NULL,
                           &m_hKey, NULL) != ERROR_SUCCESS)
    {
        m_hKey = NULL;
        return;
    }
    if (!Save (m_rgSaved[0]) || !Save (m_rgSaved[1]))
    {
        // Nothing written yet; nothing to give back.
        ::RegCloseKey (m_hKey);
        m_hKey = NULL;
        return;
    }
    // A failed write leaves m_blApplied false but keeps m_hKey open, so the destructor still puts
    // both saved values back.
    m_blApplied = WriteString (kDebuggerValue, strDebuggerCommand) && WriteString (kAutoValue, L"1");
}

CCrashDebuggerSetting::~CCrashDebuggerSetting ()
{
    if (m_hKey == NULL)
        return;
    for (const SAVED_VALUE& saved : m_rgSaved)
        Restore (saved);
    ::RegCloseKey (m_hKey);
}

bool CCrashDebuggerSetting::Save (SAVED_VALUE& saved)
{
    DWORD cbData = 0;
    // The query with no buffer only learns the size and type. If the value is absent, blPresent
    // stays false, so Restore deletes whatever the constructor wrote.
    LONG lResult = ::RegQueryValueExW (m_hKey, saved.szName, NULL, &saved.dwType, NULL, &cbData);
    if (lResult == ERROR_FILE_NOT_FOUND)
        return true;
    if (lResult != ERROR_SUCCESS)
        return false;
    saved.data.resize (cbData);
    if (::RegQueryValueExW (m_hKey, saved.szName, NULL, &saved.dwType, saved.data.data (), &cbData) != ERROR_SUCCESS)
        return false;
    // Trims the buffer to the size the second query actually returned.
    saved.data.resize (cbData);
    saved.blPresent = true;
    return true;
}

void CCrashDebuggerSetting::Restore (const SAVED_VALUE& saved)
{
    if (saved.blPresent)
        ::RegSetValueExW (m_hKey, saved.szName, 0, saved.dwType, saved.data.data (),
                          static_cast<DWORD> (saved.data.size ()));
    else
        ::RegDeleteValueW (m_hKey, saved.szName);
}

bool CCrashDebuggerSetting::WriteString (const wchar_t* szName, const std::wstring& strValue)
{
    // The size counts the terminating null; "1" gives (1 + 1) * 2 = 4 bytes.
    const DWORD cbData = static_cast<DWORD> ((strValue.size () + 1) * sizeof (wchar_t));
    return ::RegSetValueExW (m_hKey, szName, 0, REG_SZ, reinterpret_cast<const BYTE*> (strValue.c_str ()), cbData) ==
           ERROR_SUCCESS;
}
}
