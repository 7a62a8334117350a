#include "calc/markup/RichTextMarkupReader.h"
#include "embed/Conversions.h"
#include "embed/EmbedTree.h"
#include "embed/fields/Fields.h"
#include "model/text/ReadableText.h"
#include "model/text/TextDocuments.h"
#include "model/text/TextResources.h"
#include "richtext/control/messages/Files.h"
#include "richtext/document/Document.h"
#include "richtext/document/Errors.h"
#include "translate/Translate.h"
#include "util/Utf16.h"

namespace quillet {
namespace {

/// What `translate` makes of the whole text; an empty value when that fails.
template <class Translate>
auto translateWhole(MFormattedText& text, TextFormat format, std::optional<EmbedDisplayMode> mode,
                    Translate translate) {
    return askText(text, [&](RtDocument& doc) {
        const EmbedSelectionScope place{doc};
        if (format == TextFormat::Evaluation) {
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

bool MFormattedText::contentEquals(const MRefPtr<MFormattedText>& other) {
    return getPlainText() == (other ? other->getPlainText() : MString{});
}

int MFormattedText::comparePlainTextNoCase(MFormattedText& other) {
    return utf16Collate(getPlainText(), other.getPlainText());
}

MRefPtr<MemoryBlock> MFormattedText::exportContent(TextFormat format, std::optional<EmbedDisplayMode> mode) {
    return translateWhole(*this, format, mode,
                          [&](RtDocument& doc) { return makeRef<MemoryBlock>(translateRichText(doc, format)); });
}

MString MFormattedText::exportText(TextFormat format, std::optional<EmbedDisplayMode> mode) {
    return translateWhole(*this, format, mode, [&](RtDocument& doc) { return translateToString(doc, format); });
}

MString readableText(MFormattedText& text) {
    return translateWhole(text, TextFormat::Text, std::nullopt, [](RtDocument& doc) {
        return translateToString(doc, TextFormat::Text, {.raisedAsPowers = true});
    });
}

bool MFormattedText::importContent(ByteSpan data, TextFormat format) {
    return importContentTellingWhy(data, format) == 0;
}

std::int32_t MFormattedText::importContentTellingWhy(ByteSpan data, TextFormat format) {
    const FormattedTextAccess doc{this};
    if (!doc) return RtError::BadStream;
    RtBytes before;
    rtmsg::saveToMemory(*doc, before);
    ResourceUseChange uses{*this};
    clearContent();
    try {
        const ClipboardTextScope importing{*this};
        importRichText(*doc, format, data);
        if (format == TextFormat::Native) convertLegacySymbolItems(*doc);
    } catch (const Failure& failure) {
        clearContent();
        rtmsg::readFromMemory(*doc, before);
        markDirty();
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
