/*
 * Copies a framework text into a std::wstring, counted by length rather than by a terminating
 * zero.
 */
#include "zor_text.h"

namespace zortest
{
std::wstring TextOf (const CWString& str)
{
    return std::wstring (str.GetText (), static_cast<size_t> (str.GetLength ()));
}
}
