#include "render/devices/TableFitting.h"

#include "model/text/MFormattedText.h"
#include "richtext/document/Areas.h"
#include "richtext/document/Document.h"
#include "richtext/document/Errors.h"
#include "richtext/document/Settings.h"
#include "richtext/subdoc/SubrefStack.h"
#include "richtext/table/TableSizing.h"

#include <algorithm>
#include <vector>

namespace quillet {
namespace {

/// The bits of a text's attributes that change how it is laid out or drawn, which the copy takes over.
constexpr std::uint32_t kShownAttributes = RtAttr::NoWidthLimit | RtAttr::JoinLineFeed | RtAttr::NoLeading |
                                           RtAttr::HideHiddenText | RtAttr::ShowInvisibles | RtAttr::WordWithoutBlanks |
                                           RtAttr::NoOptionalHyphens | RtAttr::NoEndLine | RtAttr::FixedTabs;

/// A page lays the same few texts out again and again, measuring and then drawing each.
constexpr std::size_t kKeptCopies = 8;

/// What a copy was made from. Each engine document has an owner number of its own, and counts its changes.
struct Source {
    std::int32_t owner = 0;
    std::int32_t changes = 0;
    int width = 0;
    std::uint32_t attributes = 0;

    bool operator==(const Source&) const = default;
};

struct FittedCopy {
    Source source;
    MRefPtr<MFormattedText> text;
};

std::vector<FittedCopy>& keptCopies() {
    // Never destroyed by itself: at exit the text engine may be gone already.
    static auto& copies = *new std::vector<FittedCopy>;
    return copies;
}

Source sourceOf(RtDocument& doc, int width) {
    const RtTextScope root{doc};
    return {rtGetOwnerID(doc), rtGetChangeCount(doc), width, rtGetAttributes(doc) & kShownAttributes};
}

MRefPtr<MFormattedText> fittedCopyOf(MFormattedText& text, RtDocument& source, int width) {
    auto copy = dbNew<MFormattedText>();
    // Its graphics are found in the text's file, whose uses it does not count.
    copy->setStore(text.getStore());
    copy->copyFromDocument(text, nullptr, nullptr);
    const FormattedTextAccess doc{copy};
    if (!doc) return &text;
    {
        const RtTextScope root{*doc}, sourceRoot{source};
        rtSetAttributes(*doc,
                        (rtGetAttributes(*doc) & ~kShownAttributes) | (rtGetAttributes(source) & kShownAttributes));
        rtSetDocFormat(*doc, source.format, true);
    }
    copy->setLayoutWidth(width);
    rtNarrowTooWideTables(*doc);
    return copy;
}

} // namespace

MRefPtr<MFormattedText> textFittedToWidth(const MRefPtr<MFormattedText>& text, int width) {
    const FormattedTextAccess doc{text};
    if (!doc || doc->has(RtAttr::NoWrap)) return text;
    try {
        // Most texts hold no table, and are measured as they are.
        if (!rtHasTable(*doc)) return text;
        // Set only when it differs, as every change of the area counts as a change of the text.
        if (const RtTextScope root{*doc}; rtGetAreaBounds(*doc).page.width() != width) text->setLayoutWidth(width);
        const Source source = sourceOf(*doc, width);
        std::vector<FittedCopy>& copies = keptCopies();
        if (const auto kept = std::ranges::find(copies, source, &FittedCopy::source); kept != copies.end())
            return kept->text;
        if (!rtHasTooWideTable(*doc)) return text;

        if (copies.size() == kKeptCopies) copies.pop_back();
        return copies.insert(copies.begin(), {source, fittedCopyOf(*text, *doc, width)})->text;
    } catch (const Failure&) {
        return text;
    }
}

void releaseFittedTexts() {
    keptCopies().clear();
}

} // namespace quillet
