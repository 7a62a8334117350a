#pragma once

#include "util/MString.h"

/// What this installation calls itself, and which of its optional parts are switched on.
namespace quillet {

MString getProductTitle();
MString getVersionText();
bool isDeliveryAvailable();
/// Whether study guides can be built and opened.
bool isStudyGuideMode();

} // namespace quillet
