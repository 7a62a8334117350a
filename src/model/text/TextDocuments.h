#pragma once

#include "model/text/MFormattedText.h"

/// What the files of this folder do alike to an engine document.
namespace quillet {

/// The layout width of a text that nobody has given one.
inline constexpr std::int32_t kUnlimitedTextWidth = 10000;

void setTextAreaWidth(RtDocument& doc, std::int32_t width);
void appendHotSpots(RtDocument& doc, const RtDocument& source);
void copyAttachedData(RtDocument& doc, RtDocument& source);

/// What `ask` answers of the text's document; an empty value when there is none.
template <class Ask>
auto askText(MFormattedText& text, Ask&& ask) -> std::invoke_result_t<Ask, RtDocument&> {
    const FormattedTextAccess doc{text};
    if (!doc) return {};
    return ask(*doc);
}

/// Runs `edit` on the text's document, which then counts as changed even if it throws. False when there is none.
template <class Edit>
bool editText(MFormattedText& text, Edit&& edit) {
    const FormattedTextAccess doc{text};
    if (!doc) return false;
    text.markDirty();
    edit(*doc);
    // A notification may have had the text saved half way.
    text.markDirty();
    return true;
}

/// Makes the text the `getCurrentClipboardText` while it lives.
class ClipboardTextScope {
public:
    explicit ClipboardTextScope(MFormattedText& text);
    ~ClipboardTextScope();
    ClipboardTextScope(const ClipboardTextScope&) = delete;
    ClipboardTextScope& operator=(const ClipboardTextScope&) = delete;

private:
    MFormattedText* outer_;
};

} // namespace quillet
