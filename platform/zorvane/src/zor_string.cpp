/*
 * Implements CWString, a wide string that owns a heap copy of its text, unless CWConstString built
 * it from a literal and only points at that. m_blConstant marks the borrowed case, so Empty never
 * frees it. Every setter builds the new buffer first and only then empties the old one. On a
 * stream the text is a four-byte byte count, including one zero code unit, followed by the code
 * units; an empty string is the count 0.
 */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "zorvane/zor_app.h"
#include "zorvane/zor_stream.h"
#include "zorvane/zor_string.h"

namespace
{
// The largest byte count that the 4-byte length can carry, kept even.
const INT32 kMaxStreamTextBytes = 0x7FFFFFFE;
// A load allocates at most this much ahead of the bytes actually read.
const size_t kReadChunkBytes = 64 * 1024;
}

ZOR_IMPLEMENT_RUNTIME_CLASS (CWString, CZorObject, "CWString", "zor_string", 40)

CWString::CWString () : m_pszText (NULL), m_npLength (0), m_blConstant (FALSE)
{
}

CWString::CWString (const wchar_t* szText) : CWString ()
{
    // NULL gives an empty string.
    if (szText != NULL)
        SetText (szText, static_cast<INT64> (wcslen (szText)));
}

CWString::CWString (const wchar_t* szText, INT64 npLength) : CWString ()
{
    SetText (szText, npLength);
}

CWString::CWString (const CWString& other) : CZorString (other), m_pszText (NULL), m_npLength (0), m_blConstant (FALSE)
{
    // The copy always owns its text, even when the source borrowed a literal.
    SetText (other.GetText (), other.m_npLength);
}

CWString::~CWString ()
{
    Empty ();
}

CWString& CWString::operator= (const CWString& other)
{
    Assign (other);
    return *this;
}

CWString& CWString::operator= (const wchar_t* szText)
{
    if (szText == NULL)
        Empty ();
    else
        SetText (szText, static_cast<INT64> (wcslen (szText)));
    return *this;
}

void CWString::Empty ()
{
    if (m_pszText != NULL && !m_blConstant)
        g_objZorApp.GetMemManager ()->Free (m_pszText);
    m_pszText = NULL;
    m_npLength = 0;
    m_blConstant = FALSE;
}

void CWString::SetText (const wchar_t* szText, INT64 npLength)
{
    // A NULL pointer or a non-positive length empties the string. The length counts code units
    // without the terminator, which is appended here.
    if (szText == NULL || npLength <= 0)
    {
        Empty ();
        return;
    }
    // The source may be this string's own text.
    wchar_t* pNew = static_cast<wchar_t*> (
        g_objZorApp.GetMemManager ()->Alloc (static_cast<size_t> (npLength + 1) * sizeof (wchar_t)));
    memcpy (pNew, szText, static_cast<size_t> (npLength) * sizeof (wchar_t));
    pNew[npLength] = L'\0';
    Empty ();
    m_pszText = pNew;
    m_npLength = npLength;
}

CWString& CWString::Format (const wchar_t* szFormat, ...)
{
    if (szFormat == NULL)
    {
        Empty ();
        return *this;
    }
    va_list args;
    va_start (args, szFormat);
    va_list argsCount;
    va_copy (argsCount, args);
    // The first pass, on a copy of the arguments, measures the text, because the second pass needs
    // them unread. A failure or an empty result empties the string.
    int nChars = _vscwprintf (szFormat, argsCount);
    va_end (argsCount);
    if (nChars <= 0)
    {
        va_end (args);
        Empty ();
        return *this;
    }
    wchar_t* pNew = static_cast<wchar_t*> (
        g_objZorApp.GetMemManager ()->Alloc (static_cast<size_t> (nChars + 1) * sizeof (wchar_t)));
    // The buffer has room for the counted characters and the terminator.
    _vsnwprintf (pNew, static_cast<size_t> (nChars) + 1, szFormat, args);
    va_end (args);
    pNew[nChars] = L'\0';
    Empty ();
    m_pszText = pNew;
    m_npLength = nChars;
    return *this;
}

void CWString::CopyContent (const CWString& other)
{
    CZorObject::CopyContent (other);
    // Self-copy skips SetText, though the base fields are still copied.
    if (&other != this)
        SetText (other.GetText (), other.m_npLength);
}

int CWString::IsEqualContent (const CWString& other) const
{
    return CZorObject::IsEqualContent (other) && wcscmp (GetText (), other.GetText ()) == 0 ? 1 : 0;
}

void CWString::WriteToStream (CZorBaseOutputStream& stream)
{
    CZorObject::WriteToStream (stream);
    if (IsStreamFailed (stream))
        return;
    if (m_npLength == 0)
    {
        stream.WriteInt32 (0);
        return;
    }
    // With the 2-byte wchar_t of Windows, a 3-character string writes the count 8 and then 8
    // bytes, the last two being the terminator.
    INT64 npBytes = (m_npLength + 1) * static_cast<INT64> (sizeof (wchar_t));
    // Text that is too long marks the stream failed and writes nothing.
    if (npBytes > kMaxStreamTextBytes)
    {
        stream.SetError (1);
        return;
    }
    // The bytes follow only when the count was written.
    if (stream.WriteInt32 (static_cast<INT32> (npBytes)))
        stream.WriteBytes (GetText (), static_cast<size_t> (npBytes));
}

void CWString::ReadFromStream (CZorBaseInputStream& stream)
{
    CZorObject::ReadFromStream (stream);
    // The string is emptied first, so any failure below leaves it empty.
    Empty ();
    INT32 nBytes = 0;
    if (!stream.ReadInt32 (&nBytes))
        return;
    // A negative count fails the stream, and zero stands for the empty string.
    if (nBytes < 0)
    {
        stream.SetError (1);
        return;
    }
    if (nBytes == 0)
        return;

    // Grow with the bytes that really arrive, never on the word of the length.
    CZorMemManager* pMem = g_objZorApp.GetMemManager ();
    size_t nTotal = static_cast<size_t> (nBytes);
    size_t nRead = 0;
    BYTE* pBuffer = NULL;
    while (nRead < nTotal)
    {
        // At most 64 KiB is added per round. A count of 200000 grows the buffer to 65536, 131072,
        // 196608 and then 200000 bytes, and a stream that ends early stops after its first short
        // chunk.
        size_t nChunk = nTotal - nRead < kReadChunkBytes ? nTotal - nRead : kReadChunkBytes;
        pBuffer = static_cast<BYTE*> (pMem->Realloc (pBuffer, nRead + nChunk));
        size_t nGot = stream.ReadSome (pBuffer + nRead, nChunk);
        nRead += nGot;
        if (nGot < nChunk)
            break;
    }

    // Whole code units ending in one zero unit, or nothing.
    const size_t nUnit = sizeof (wchar_t);
    // A short stream, an odd byte count or a last unit other than zero fails the stream and frees
    // the buffer.
    if (nRead < nTotal || nTotal % nUnit != 0 ||
        reinterpret_cast<const wchar_t*> (pBuffer)[nTotal / nUnit - 1] != L'\0')
    {
        stream.SetError (1);
        pMem->Free (pBuffer);
        return;
    }
    m_pszText = reinterpret_cast<wchar_t*> (pBuffer);
    // The length excludes the terminating unit. A count of 2 gives length 0, and the buffer is
    // then freed.
    m_npLength = static_cast<INT64> (nTotal / nUnit) - 1;
    m_blConstant = FALSE;
    if (m_npLength == 0)
        Empty ();
}

CWConstString::CWConstString (const wchar_t* szLiteral)
{
    // A NULL or empty literal leaves the default empty string. Otherwise the literal is borrowed,
    // not copied, so it must outlive the object.
    if (szLiteral != NULL && szLiteral[0] != L'\0')
    {
        m_pszText = const_cast<wchar_t*> (szLiteral);
        m_npLength = static_cast<INT64> (wcslen (szLiteral));
        m_blConstant = TRUE;
    }
}
