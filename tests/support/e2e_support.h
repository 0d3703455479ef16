// The former name of the window queries and the program driver, for the
// benchmarks that still use it; tests include window_query.h and
// app_driver.h.
#pragma once

#include "app_driver.h"
#include "window_query.h"

namespace e2e
{
using namespace appdriver;
using namespace winquery;
}
