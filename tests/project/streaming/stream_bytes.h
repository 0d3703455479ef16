// Byte strings in the form the streams carry texts, and streams over them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "zor_text.h"
#include "zorvane/zorvane.h"

namespace streamtest
{
typedef std::vector<BYTE> BYTES;

void AppendInt32 (BYTES& aryBytes, INT32 nValue);
// A 4-byte length, then the code units and one zero unit; 0 alone for "".
void AppendText (BYTES& aryBytes, const std::wstring& strText);
BYTES TextsToBytes (const std::vector<std::wstring>& aryTexts);

// What the object saves, or the bytes written before the stream failed.
BYTES SaveToBytes (CZorObject& obj, bool* pblFailed = NULL);

// A stream over the caller's bytes, which must outlive it.
CZorBaseInputStream MakeInputStream (const BYTES& aryBytes);

using zortest::TextOf;
}
