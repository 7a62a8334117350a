/*
 * Turns a formatted text into strings or bytes of a chosen format, and loads such data back into
 * it. Exports share `translateWhole`, which works at the main text whatever is selected and gives
 * an empty value on failure; the work of a format is passed on to the translators. An import
 * replaces the content, and a byte import that fails puts the earlier content back. Plain text
 * also serves to compare texts and, in `getPlainSelection`, to express the engine's selection as
 * offsets into that string.
 */
#include "embed/Conversions.h"
#include "embed/EmbedTree.h"
#include "model/fields/Fields.h"
#include "model/text/ReadableText.h"
#include "model/text/RichTextMarkupReader.h"
#include "model/text/TextDocuments.h"
#include "model/text/TextResources.h"
#include "model/text/TextTranslators.h"
#include "richtext/control/messages/Files.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/document/Errors.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/Subref.h"
#include "richtext/subdoc/SubrefStack.h"
#include "util/Utf16.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace quillet {
namespace {

/// What `translate` makes of the whole text; an empty value when that fails.
template <class Translate>
auto translateWhole(MFormattedText& text, TextFormat format, std::optional<EmbedDisplayMode> mode,
                    Translate translate) {
    return askText(text, [&](RtDocument& doc) {
        const EmbedSelectionScope place{doc};
        if (format == TextFormat::Evaluation) {
            // An evaluation overrides the caller's mode, so a request for another display still
            // gives values.
            mode = EmbedDisplayMode::Value;
            upgradeEmbeds(doc);
        }
        if (mode) setEmbedsDisplayMode(text, *mode);
        return rtOrNothing([&] { return translate(doc); });
    });
}

} // namespace

MString MFormattedText::getPlainText() {
    return exportText(TextFormat::Text);
}

TextRange MFormattedText::getPlainSelection() {
    const FormattedTextAccess doc{this};
    if (!doc) return {};
    const RtSelectionPlace place = rtGetSelectionEx(*doc);
    // Read before the scope below moves to the main text, because `place.range` counts within the
    // sub-document that holds the selection.
    MString inner;
    if (place.subref) {
        const RtTextScope level{*doc, place.subref};
        inner = rtGetText(*doc, place.range);
    }
    // Objects can be nested, and it is the outermost one whose anchor lies in the main text.
    const RtSubref* outermost = place.subref;
    while (outermost && outermost->parent) outermost = outermost->parent;
    // From here on the document is at its main text, where an equation is one unit.
    const EmbedSelectionScope mainText{*doc};
    RtRange selection = place.range;
    if (outermost) {
        const RtOffset anchor = findEmbedOffset(*doc, *outermost);
        selection = {anchor, anchor + 1};
    }
    const auto plainOf = [this](std::int32_t start, std::int32_t end) {
        const auto part = dbNew<MFormattedText>();
        part->copyRangeFrom(MRefPtr<MFormattedText>{this}, start, end);
        return part->getPlainText();
    };
    // What comes before the selection says about where it begins; only about, since a copy shows a graphic without
    // the name that its file gives it. The selection's own plain text, found nearest to there, says exactly.
    const std::int32_t about = plainOf(0, selection.begin).length();
    const MString selected = plainOf(selection.begin, selection.end);
    const MString plain = getPlainText();
    std::optional<std::int32_t> nearest;
    // Weighs all occurrences, overlapping ones too, since the search resumes one unit on. With the
    // plain text "x + x" and the second x selected, `about` is 4; the hits at 0 and 4 are 4 and 0
    // away, so 4 wins. On a tie the earlier one stays, because the comparison is strict.
    for (int found = selected.isEmpty() ? -1 : plain.find(selected); found >= 0;
         found = plain.find(selected, found + 1))
        if (!nearest || std::abs(found - about) < std::abs(*nearest - about)) nearest = found;
    // A caret, or a selection whose text does not occur in the whole, becomes an empty range at
    // the estimate, held within the plain text.
    if (!nearest) return {std::min(about, plain.length()), std::min(about, plain.length())};
    // Inside an equation, the selected characters themselves, when the equation shows them only once.
    const int within = inner.isEmpty() ? -1 : selected.find(inner);
    // If the equation's plain text begins at 10 and reads "1/2", a selected 2 lies at 2 within it,
    // which gives {12, 13}. In "2/2" it could be either one, so the whole equation is answered.
    if (within >= 0 && selected.find(inner, within + 1) < 0)
        return {*nearest + within, *nearest + within + inner.length()};
    return {*nearest, *nearest + selected.length()};
}

bool MFormattedText::contentEquals(const MRefPtr<MFormattedText>& other) {
    // A null text counts as an empty one. Styles make no difference, as plain text alone is
    // compared.
    return getPlainText() == (other ? other->getPlainText() : MString{});
}

int MFormattedText::comparePlainTextNoCase(MFormattedText& other) {
    return utf16Collate(getPlainText(), other.getPlainText());
}

MRefPtr<MemoryBlock> MFormattedText::exportContent(TextFormat format, std::optional<EmbedDisplayMode> mode) {
    return translateWhole(*this, format, mode,
                          [&](RtDocument& doc) { return makeRef<MemoryBlock>(translateTextToBytes(doc, format)); });
}

MString MFormattedText::exportText(TextFormat format, std::optional<EmbedDisplayMode> mode) {
    return translateWhole(*this, format, mode, [&](RtDocument& doc) { return translateTextToString(doc, format); });
}

MString readableText(MFormattedText& text) {
    return translateWhole(text, TextFormat::Text, std::nullopt,
                          [](RtDocument& doc) { return translateTextToString(doc, TextFormat::Text, true); });
}

bool MFormattedText::importContent(ByteSpan data, TextFormat format) {
    return importContentTellingWhy(data, format) == 0;
}

std::int32_t MFormattedText::importContentTellingWhy(ByteSpan data, TextFormat format) {
    const FormattedTextAccess doc{this};
    if (!doc) return RtError::BadStream;
    // The snapshot has to precede `clearContent`; the failure path reads it back.
    RtBytes before;
    rtmsg::saveToMemory(*doc, before);
    ResourceUseChange uses{*this};
    clearContent();
    try {
        const ClipboardTextScope importing{*this};
        importTextBytes(*doc, format, data);
        if (format == TextFormat::Native) convertLegacySymbolItems(*doc);
    } catch (const Failure& failure) {
        // The failed import may have inserted part of its data, so the text is emptied again
        // before the snapshot goes in.
        clearContent();
        rtmsg::readFromMemory(*doc, before);
        markDirty();
        // To the callers 0 means success, so a failure that carries the code 0 is reported as
        // `BadStream`.
        return failure.code() != 0 ? failure.code() : RtError::BadStream;
    }
    uses.releaseThoseGone();
    markDirty();
    return 0;
}

bool MFormattedText::importText(const MString& text, TextFormat format) {
    if (format == TextFormat::Markup) {
        const FormattedTextAccess doc{this};
        if (!doc) return false;
        // Markup is read straight into this text, without the byte translators or their snapshot.
        // The earlier content is gone before the reader starts, and the answer is true whenever
        // `run` returns.
        setPlainText({});
        RichTextMarkupReader{text, *this}.run();
        return true;
    }
    Bytes data{0xFF, 0xFE};
    for (const char16_t unit : text) {
        data.push_back(static_cast<std::uint8_t>(unit >> 8));
        data.push_back(static_cast<std::uint8_t>(unit));
    }
    return importContent(data, format);
}

} // namespace quillet
