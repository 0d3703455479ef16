// An independent reading of the text format, for checking what a load did:
// per text a 4-byte little-endian signed length, then that many bytes, the
// UTF-16LE code units of the text and one zero unit; 0 for an empty text.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace fuzztest
{
struct MODEL_RESULT
{
    // The texts after the load; those after a failure keep their values.
    std::vector<std::wstring> aryTexts;
    // The stream ran short or a length was refused.
    bool blFailed;
};

// Loads as many texts as aryInitial holds from the bytes, part after part.
MODEL_RESULT ModelLoad (const BYTE* pData, size_t nSize, const std::vector<std::wstring>& aryInitial);
}
