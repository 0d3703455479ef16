/*
 * Decodes the text format on its own, as a check against the framework's load. It walks the buffer
 * once, taking one part for each entry of aryInitial, and clears each text before reading into it.
 * The first short stream, negative length, odd length or missing zero unit marks the result
 * failed. The failing text stays empty, and every later text keeps its initial value. An empty
 * text is a zero length with no bytes after it.
 */
#include "text_stream_model.h"

namespace fuzztest
{
namespace
{
INT32 ReadLittleEndian32 (const BYTE* p)
{
    // Assembles the four bytes low byte first, then reinterprets the result as signed, so lengths
    // from 0x80000000 up come out negative.
    return static_cast<INT32> (static_cast<UINT32> (p[0]) | (static_cast<UINT32> (p[1]) << 8) |
                               (static_cast<UINT32> (p[2]) << 16) | (static_cast<UINT32> (p[3]) << 24));
}
}

MODEL_RESULT ModelLoad (const BYTE* pData, size_t nSize, const std::vector<std::wstring>& aryInitial)
{
    MODEL_RESULT result = {aryInitial, false};
    size_t nPos = 0;
    for (std::wstring& strText : result.aryTexts)
    {
        if (result.blFailed)
            continue;
        strText.clear ();
        // nPos never passes nSize, so this subtraction cannot wrap.
        if (nSize - nPos < 4)
        {
            result.blFailed = true;
            continue;
        }
        INT32 nLength = ReadLittleEndian32 (pData + nPos);
        nPos += 4;
        if (nLength < 0)
        {
            result.blFailed = true;
            continue;
        }
        size_t nBytes = static_cast<size_t> (nLength);
        if (nBytes == 0)
            continue;
        if (nSize - nPos < nBytes)
        {
            result.blFailed = true;
            continue;
        }
        const BYTE* pText = pData + nPos;
        nPos += nBytes;
        // For a 1-byte body the odd-length test fires first, so pText[nBytes - 2] is never read
        // out of range.
        if (nBytes % 2 != 0 || pText[nBytes - 2] != 0 || pText[nBytes - 1] != 0)
        {
            result.blFailed = true;
            continue;
        }
        // The loop stops before the final zero unit. With 6 bytes it takes units at 0 and 2, and
        // stops at i = 4.
        for (size_t i = 0; i + 2 < nBytes; i += 2)
            strText.push_back (static_cast<wchar_t> (pText[i] | (pText[i + 1] << 8)));
    }
    return result;
}
}
