#include "model/text/MStoredFont.h"

#include <utility>

namespace quillet {

MFont MStoredFont::get() const {
    // Pages ask for styles by the thousand, and every name here is too long to stay inside its string: each is read
    // once and moved into place, and the names it is compared with and replaced by are made once.
    static const MString kDefaultName{kDefaultFontName};
    static const std::pair<MString, MString> kSuccessors[] = {
        {u"DUDU", kDefaultName}, {u"Quillet", u"Quillet Regular"}, {u"Palatino", kDefaultName}};

    MFont font = rest_;
    MString displayName = displayName_.get();
    if (displayName.isEmpty()) {
        font.fontName_ = font.displayName_ = kDefaultName;
        return font;
    }
    font.fontName_ = fontName_.get();
    font.displayName_ = std::move(displayName);
    for (const auto& [prefix, successor] : kSuccessors)
        if (font.displayName_.startsWith(prefix, Case::Ignore)) font.fontName_ = font.displayName_ = successor;
    return font;
}

void MStoredFont::set(const MFont& font) {
    fontName_ = font.fontName_;
    displayName_ = font.displayName_;
    rest_ = font;
    rest_.fontName_.clear();
    rest_.displayName_.clear();
    fontName_.getOwner()->setDirty();
}

void MStoredFont::convertSize(const CDbFormat& from) {
    if (from.fileVersion < dbFileVersion(3)) rest_.setSize(rest_.getSize() * 90 / 100);
}

void MStoredFont::listFields(RecordFields& record) {
    record(fontName_, displayName_, rest_.fontNumber_, rest_.size_, rest_.style_, rest_.color_, rest_.options_);
}

} // namespace quillet
