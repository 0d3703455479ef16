#pragma once

#include "mfc/mfc_app.h"
#include "mfc/mfc_ole.h"
#include "mfc/mfc_windows_call.h"
#include "mfc/mfc_wnd.h"
