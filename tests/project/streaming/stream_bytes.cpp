/*
 * Builds the bytes the streams carry: little-endian 32-bit lengths, then texts as 16-bit units
 * ending in a zero unit. It also wraps object saves and test bytes in memory streams.
 */
#include "stream_bytes.h"

namespace streamtest
{
void AppendInt32 (BYTES& aryBytes, INT32 nValue)
{
    UINT32 u = static_cast<UINT32> (nValue);
    // Low byte first: -2 gives FE FF FF FF.
    for (int i = 0; i < 4; i++)
        aryBytes.push_back (static_cast<BYTE> (u >> (8 * i)));
}

void AppendText (BYTES& aryBytes, const std::wstring& strText)
{
    if (strText.empty ())
    {
        AppendInt32 (aryBytes, 0);
        return;
    }
    // The length counts bytes including the zero unit, so "A" gives (1 + 1) * 2 = 4.
    AppendInt32 (aryBytes, static_cast<INT32> ((strText.size () + 1) * sizeof (wchar_t)));
    for (size_t i = 0; i <= strText.size (); i++)
    {
        wchar_t ch = i < strText.size () ? strText[i] : L'\0';
        aryBytes.push_back (static_cast<BYTE> (ch & 0xFF));
        aryBytes.push_back (static_cast<BYTE> ((ch >> 8) & 0xFF));
    }
}

BYTES TextsToBytes (const std::vector<std::wstring>& aryTexts)
{
    BYTES aryBytes;
    for (const std::wstring& str : aryTexts)
        AppendText (aryBytes, str);
    return aryBytes;
}

BYTES SaveToBytes (CZorObject& obj, bool* pblFailed)
{
    CZMemoryOutputStream* pBody = new CZMemoryOutputStream;
    CZorBaseOutputStream stream (pBody);
    obj.WriteToStream (stream);
    if (pblFailed != NULL)
        *pblFailed = IsStreamFailed (stream) != 0;
    // Copies whatever the body holds, so after a failed save it returns the bytes written up to
    // the failure.
    return BYTES (pBody->GetData (), pBody->GetData () + pBody->GetSize ());
}

CZorBaseInputStream MakeInputStream (const BYTES& aryBytes)
{
    return CZorBaseInputStream (new CZMemoryInputStream (aryBytes.data (), aryBytes.size ()));
}
}
