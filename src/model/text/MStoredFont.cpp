#include "model/text/MStoredFont.h"

namespace quillet {

MFont MStoredFont::get() const {
    constexpr std::pair<const char16_t*, const char16_t*> kSuccessors[] = {
        {u"DUDU", kDefaultFontName}, {u"Quillet", u"Quillet Regular"}, {u"Palatino", kDefaultFontName}};

    MFont font = rest_;
    if (displayName_.isEmpty()) return font;
    font.fontName_ = fontName_;
    font.displayName_ = displayName_;
    for (const auto& [prefix, successor] : kSuccessors)
        if (font.displayName_.startsWith(prefix, Case::Ignore)) font.fontName_ = font.displayName_ = successor;
    return font;
}

void MStoredFont::set(const MFont& font) {
    fontName_ = font.fontName_;
    displayName_ = font.displayName_;
    rest_ = font;
    rest_.fontName_ = rest_.displayName_ = kDefaultFontName;
    fontName_.getOwner()->setDirty();
}

void MStoredFont::convertSize(const CDbFormat& from) {
    if (from.fileVersion < dbFileVersion(3)) rest_.setSize(rest_.getSize() * 90 / 100);
}

void MStoredFont::listFields(RecordFields& record) {
    record(fontName_, displayName_, rest_.fontNumber_, rest_.size_, rest_.style_, rest_.color_, rest_.options_);
}

} // namespace quillet
