#pragma once

/// Everything that a window's code needs of the kit.

#include "platform/kit/Alerts.h"
#include "platform/kit/Canvas.h"
#include "platform/kit/Choosers.h"
#include "platform/kit/ComboBox.h"
#include "platform/kit/Controls.h"
#include "platform/kit/EventLoop.h"
#include "platform/kit/ListBox.h"
#include "platform/kit/Menu.h"
#include "platform/kit/Palette.h"
#include "platform/kit/Panel.h"
#include "platform/kit/TextField.h"
#include "platform/kit/Toolbar.h"
#include "platform/kit/Window.h"
