// The framework's texts as standard strings, for comparing in tests.
#pragma once

#include <string>

#include "zorvane/zorvane.h"

namespace zortest
{
// All of the text's code units, embedded zeros too.
std::wstring TextOf (const CWString& str);
}
