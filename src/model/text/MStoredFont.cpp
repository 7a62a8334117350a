/*
 * Splits a font into two persistent names and the rest. set empties the names in rest_ after
 * storing them, and get puts them back, with retired names replaced. convertSize scales what it
 * finds, so a second call would shrink the font again: 20 becomes 18, then 16.
 */
#include "model/text/MStoredFont.h"

#include <utility>

namespace quillet {

MFont MStoredFont::get() const {
    // The names that retired fonts are compared with and replaced by are made once, since pages ask for styles by
    // the thousand.
    static const std::pair<MString, MString> kSuccessors[] = {
        {u"DUDU", kDefaultFontName}, {u"Quillet", u"Quillet Regular"}, {u"Palatino", kDefaultFontName}};

    MFont font = rest_;
    MString displayName = displayName_.get();
    // Without a display name both names stay empty, even if fontName_ holds one.
    if (displayName.isEmpty()) return font;
    MString fontName = fontName_.get();
    // A prefix is enough: "quillet Bold" turns both names into "Quillet Regular". A replaced name
    // still meets the later rows.
    for (const auto& [prefix, successor] : kSuccessors)
        if (displayName.startsWith(prefix, Case::Ignore)) fontName = displayName = successor;
    font.fontName_ = MFont::Name{fontName};
    font.displayName_ = fontName == displayName ? font.fontName_ : MFont::Name{displayName};
    return font;
}

void MStoredFont::set(const MFont& font) {
    fontName_ = font.fontName_.get();
    displayName_ = font.displayName_.get();
    rest_ = font;
    rest_.fontName_ = rest_.displayName_ = {};
    fontName_.getOwner()->setDirty();
}

void MStoredFont::convertSize(const CDbFormat& from) {
    if (from.fileVersion < dbFileVersion(3)) rest_.setSize(rest_.getSize() * 90 / 100);
}

void MStoredFont::listFields(RecordFields& record) {
    record(fontName_, displayName_, rest_.fontNumber_, rest_.size_, rest_.style_, rest_.color_, rest_.options_);
}

} // namespace quillet
