#pragma once

/// Rewriting the embedded objects of a whole text. `object` names where to start; null is the main text.
namespace quillet {

struct RtDocument;
struct RtSubref;

// For a text that an older version stored. Each answers whether it changed anything.

/// Gives the templates today's codes, baselines and insets.
bool upgradeEmbeds(RtDocument& doc, RtSubref* object = nullptr);
/// Widens insets that are too narrow for the object's fences.
bool raiseDelimiterInsets(RtSubref& object);
/// Turns the labels that stood for characters of the old equation font into those characters.
bool convertLegacySymbolItems(RtDocument& doc, RtSubref* object = nullptr);
/// Takes the extra line spacing of old styles off the main text.
bool resetLegacyStyleFields(RtDocument& doc);

/// Replaces containers, calculation fields and accents by their contents, so that words can be read across them.
void dissolveEmbeds(RtDocument& doc, RtSubref* object = nullptr);

} // namespace quillet
