#pragma once

// Every control kind of the window toolkit, for forms that use several.
#include "platform/win32/check_box.h"
#include "platform/win32/control.h"
#include "platform/win32/frame.h"
#include "platform/win32/label.h"
#include "platform/win32/option_button.h"
#include "platform/win32/push_button.h"
#include "platform/win32/report_list.h"
#include "platform/win32/text_field.h"
