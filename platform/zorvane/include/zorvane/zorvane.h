#pragma once

#include "zorvane/zor_app.h"
#include "zorvane/zor_assert.h"
#include "zorvane/zor_classes.h"
#include "zorvane/zor_event.h"
#include "zorvane/zor_object.h"
#include "zorvane/zor_ref.h"
#include "zorvane/zor_stream.h"
#include "zorvane/zor_string.h"
#include "zorvane/zor_ui.h"
