#pragma once

#include "richtext/document/Types.h"

/// The procedures that make a style stand for an embedded object.
namespace quillet {

struct RtFontInfo;
struct RtStyleInfo;

/// Installs them in a style that holds an object.
void rtInstallEmbedProcs(RtDocument& doc, RtStyleInfo& style);

/// Gives the style the ascent and descent of its object.
void rtEmbedStyleInitProc(RtDocument& doc, RtStyleInfo& style, const RtFontInfo& font);

/// Makes a copy of an object's style a plain one, fit for new text. Always true.
bool rtEmbedStripProc(RtDocument& doc, RtStyleInfo& style);

} // namespace quillet
