// The class name hash worked out a second way, in 64-bit arithmetic reduced
// modulo 2^32 after every step, to compare the framework's result with.
#pragma once

#include <windows.h>

#include <string>

namespace zortest
{
inline DWORD ReferenceNameHash (const std::string& strName)
{
    if (strName.empty ())
        return 0;
    const INT64 npModulus = 4294967296LL;
    INT64 npHash = 0;
    for (unsigned char c : strName)
    {
        INT64 npByte = c >= 0x80 ? static_cast<INT64> (c) - 256 : static_cast<INT64> (c);
        npHash = ((npHash * 5 + npByte) % npModulus + npModulus) % npModulus;
    }
    return static_cast<DWORD> ((npHash | 1) % 2147483648LL);
}
}
