#include "richtext/filters/rtf/RtfImportFilter.h"

#include "richtext/document/Document.h"
#include "richtext/document/Errors.h"
#include "richtext/filters/RtfExportFilter.h"
#include "richtext/filters/rtf/RtfWords.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/ParFormats.h"
#include "richtext/selection/Links.h"
#include "richtext/stream/legacy/LegacyTables.h"
#include "richtext/stream/legacy/LegacyText.h"

#include <algorithm>

namespace quillet {
namespace {

using enum RtfToken::Kind;

constexpr std::size_t kDeepestGroup = 1000;
constexpr std::int32_t kTwipsPerPoint = 20;

constexpr RtfWord<char16_t RtGlobals::*> kEngineCharacters[] = {
    {u"bullet", &RtGlobals::bulletChar},          {u"ldblquote", &RtGlobals::openDoubleQuote},
    {u"rdblquote", &RtGlobals::closeDoubleQuote}, {u"lquote", &RtGlobals::openSingleQuote},
    {u"rquote", &RtGlobals::closeSingleQuote},    {u"line", &RtGlobals::lineBreakChar},
    {u"page", &RtGlobals::pageBreakChar},
};
constexpr RtfWord<char16_t> kDashesAndSpaces[] = {{u"emdash", u'\u2014'},
                                                  {u"endash", u'\u2013'},
                                                  {u"emspace", u'\u2003'},
                                                  {u"enspace", u'\u2002'},
                                                  {u"qmspace", u'\u2005'}};

/// These begin groups that are not part of the text: notes, page furniture, facts about the file and the
/// instructions of a field, whose result follows them as text.
constexpr std::u16string_view kSkippedGroups[] = {
    u"fldinst",   u"comment",  u"footer",   u"footerl",  u"footerf",  u"footerr",      u"footnote",
    u"ftncn",     u"ftnsep",   u"ftnsepc",  u"header",   u"headerl",  u"headerf",      u"headerr",
    u"rxe",       u"info",     u"author",   u"buptim",   u"creatim",  u"doccomm",      u"dy",
    u"edmins",    u"hr",       u"id",       u"keywords", u"min",      u"mo",           u"nextfile",
    u"noofchars", u"nofpages", u"nofwords", u"operator", u"printtim", u"revtim",       u"sec",
    u"subject",   u"title",    u"verno",    u"version",  u"yr",       u"nonesttables",
};

} // namespace

bool RtfImportFilter::verifyFormat(RtMedium& medium, std::int32_t position) {
    return rtCheckRtfFile(medium, position);
}

void RtfImportFilter::beginImport() {
    if (document().version < RtfExportFilter::kOldestVersion) rtFailure(RtfExportFilter::kDocumentTooOld);
    scanner_ = {input(), isUnicodeInput()};
    defaultFont_ = pending.font;
    defaultFont_.charset = static_cast<std::int32_t>(RtCharset::Default);
    defaultParagraph_ = formatOfText_ = rowDefinition_ = group_.paragraph = pending.paragraph;
    makePlain();
    setUpPage();
}

bool RtfImportFilter::readNext() {
    const RtOffset paragraph = paragraphStart_;
    while (!finished_ && paragraphStart_ == paragraph) handle(scanner_.next());
    seekInput(scanner_.position());
    if (finished_) finishText();
    return !finished_;
}

void RtfImportFilter::finishText() {
    endPendingBytes();
    finishObject();
    finishCapture();
    if (!rowText_.cells.empty()) endRow();
    if (currentTextOffset() > paragraphStart_) setParagraph(formatOfText_, paragraphStart_);
}

void RtfImportFilter::endImport() {
    RtDocument& doc = document();
    if (rtGetParInfoAtOffset(doc, doc.textSize).isTable())
        rtSetParInfo(doc, RtRange{doc.textSize, doc.textSize}, defaultParagraph_, RtParMask::all());
}

std::int32_t RtfImportFilter::fromTwips(std::int32_t twips) const {
    return rtPointsToDevice(document(), twips) / kTwipsPerPoint;
}

// Groups and words

void RtfImportFilter::handle(const RtfToken& token) {
    if (token.kind != Byte) endPendingBytes();
    switch (token.kind) {
    case End: finished_ = true; break;
    case Open: return openGroup();
    case Close: return closeGroup();
    case Star: return handleStar();
    case Word: return handleWord(token);
    case Byte:
    case Character: return addText(token);
    case Binary: break;
    }
}

void RtfImportFilter::openGroup() {
    if (outerGroups_.size() == kDeepestGroup) rtFailure(RtError::NestedTooDeeply);
    outerGroups_.push_back(group_);
}

void RtfImportFilter::closeGroup() {
    if (outerGroups_.empty()) return;
    if (capture_ && capture_->depth == outerGroups_.size()) finishCapture();
    if (object_ && object_->depth == outerGroups_.size()) finishObject();
    group_ = std::move(outerGroups_.back());
    outerGroups_.pop_back();
    rowText_.depth = std::min(rowText_.depth, outerGroups_.size());
    styleIsDue_ = true;
}

void RtfImportFilter::handleStar() {
    const RtfToken word = scanner_.peek();
    if (!word.isWord(u"shppict") && !word.isWord(u"objdata") && !word.isWord(u"nesttableprops") && !word.isWord(u"ud"))
        scanner_.skipRestOfGroup();
}

void RtfImportFilter::handleWord(const RtfToken& word) {
    if (specialCharacterWord(word) || documentWord(word)) return;
    if (characterWord(word) || paragraphWord(word)) {
        styleIsDue_ = true;
        return;
    }
    if (tableWord(word) || pictureWord(word) || pageWord(word)) return;
    destinationWord(word);
}

bool RtfImportFilter::specialCharacterWord(const RtfToken& word) {
    if (const auto* character = rtfMeaning(kEngineCharacters, word))
        addCharacter(document().globals.**character);
    else if (const char16_t* character = rtfMeaning(kDashesAndSpaces, word))
        addCharacter(*character);
    else if (word.isWord(u"tab"))
        addCharacter(inRow() ? u' ' : document().globals.tabChar);
    else if (word.isWord(u"par"))
        endParagraph();
    // Writers end the last paragraph of a section with the section's end alone, and some put it after one.
    else if (word.isWord(u"sect") && currentTextOffset() > paragraphStart_)
        endParagraph();
    else if (word.isWord(u"u"))
        readUnicodeCharacter(word);
    else
        return false;
    return true;
}

bool RtfImportFilter::documentWord(const RtfToken& word) {
    if (word.isWord(u"ansi"))
        platform = RtPlatform::Windows;
    else if (word.isWord(u"mac"))
        platform = RtPlatform::Macintosh;
    else if (word.isWord(u"ansicpg"))
        fileCodePage_ = static_cast<std::uint16_t>(word.value());
    else if (word.isWord(u"uc"))
        group_.substitutes = word.value();
    else if (word.isWord(u"upr"))
        skipTextForReadersWithoutUnicode();
    else if (word.isWord(u"deff"))
        defaultFontNumber_ = word.value();
    else if (word.isWord(u"fonttbl"))
        readFontTable();
    else if (word.isWord(u"colortbl"))
        readColourTable();
    else if (word.isWord(u"stylesheet"))
        readStyleSheet();
    else
        return false;
    return true;
}

/// The group after "\upr" holds the text in the code page, and the optional group after that the same in Unicode.
void RtfImportFilter::skipTextForReadersWithoutUnicode() {
    if (scanner_.peek().kind != Open) return;
    RtfScanner inside = scanner_;
    inside.next();
    if (inside.peek().kind == Star) return;
    scanner_ = inside;
    scanner_.skipGroup();
}

void RtfImportFilter::destinationWord(const RtfToken& word) {
    if (word.isWord(u"header") || word.isWord(u"footer"))
        addNameRecord(RtNameRecord::HeaderOrFooter, {0, 1}, {}, false);
    if (std::ranges::find(kSkippedGroups, word.text) != std::end(kSkippedGroups)) return scanner_.skipRestOfGroup();

    const bool isIndex = word.isWord(u"xe");
    if ((isIndex || word.isWord(u"tc")) && hasFlag(RtFilterFlag::Links))
        capture_ = Capture{isIndex ? RtTargetKind::IndexEntry : RtTargetKind::ContentsEntry, outerGroups_.size(),
                           currentTextOffset()};
}

void RtfImportFilter::finishCapture() {
    std::optional<Capture> entry = std::exchange(capture_, std::nullopt);
    if (!entry) return;
    if (!hasFlag(entry->kind == RtTargetKind::IndexEntry ? RtFilterFlag::IndexEntries : RtFilterFlag::ContentsEntries))
        return;
    if (entry->text.ends_with(u';')) entry->text.pop_back();
    RtLink& target = pending.target.emplace(rtInitTargetLink(document()));
    target.begin = entry->start;
    target.end = std::max(currentTextOffset(), entry->start + 1);
    target.value2 = static_cast<std::int32_t>(entry->kind);
    target.setText(entry->text);
    flushText();
}

// Text

void RtfImportFilter::readUnicodeCharacter(const RtfToken& word) {
    addText({Character, unicodeCharacter(static_cast<char16_t>(word.value()))});
    for (std::int32_t i = 0; i < group_.substitutes; ++i) {
        const RtfToken::Kind kind = scanner_.peek().kind;
        if (kind == Open || kind == Close || kind == End) break;
        scanner_.next();
    }
}

/// Characters of a symbol font are written as its bytes in the private range.
char16_t RtfImportFilter::unicodeCharacter(char16_t unit) const {
    constexpr char16_t kSymbolBytes = 0xF000;
    if (group_.font.charset != static_cast<std::int32_t>(RtCharset::Symbol) || unit < kSymbolBytes + u' ' ||
        unit > kSymbolBytes + 0xFF)
        return unit;
    const char16_t symbol = decode({Byte, static_cast<char16_t>(unit - kSymbolBytes)}, group_.font.charset);
    return symbol != 0 ? symbol : unit;
}

/// 0 for a byte that has no character.
char16_t RtfImportFilter::decode(const RtfToken& token, std::int32_t charset) const {
    if (token.kind != Byte || token.unit <= u' ') return token.unit;
    RtFontInfo encoding;
    encoding.charset = charset;
    if (charset == static_cast<std::int32_t>(RtCharset::Default) && platform == RtPlatform::Macintosh)
        encoding.charset = static_cast<std::int32_t>(RtCharset::MacRoman);
    return rtLegacyCharacter(token.unit, encoding);
}

void RtfImportFilter::addText(const RtfToken& token) {
    // An escaped control character would be taken for the end of a cell or for the anchor of an object.
    if (token.unit < u' ') {
        endPendingBytes();
        if (token.unit == u'\t') specialCharacterWord({.kind = Word, .text = u"tab"});
        if (token.unit == u'\r') endParagraph();
        if (token.unit == u'\n') addCharacter(document().globals.lineBreakChar);
        return;
    }
    if (token.kind == Byte) return addByte(token.unit);
    addCharacter(token.unit);
}

void RtfImportFilter::addCharacter(char16_t unit) {
    if (group_.inObject && object_) return object_->content.objectHeader.push_back(unit);
    if (capture_) capture_->text.push_back(unit);
    if (group_.style.has(RtStyleItem::Hidden) && !hasFlag(RtFilterFlag::HiddenText)) return;
    prepareContent();
    insertChar(unit);
}

void RtfImportFilter::prepareContent() {
    if (std::exchange(rowText_.tabDue, false)) insertChar(document().globals.tabChar);
    if (!std::exchange(styleIsDue_, false)) return;
    flushText();
    pending.style = group_.style;
    pending.font = group_.font;
    pending.styleChanged = pending.fontChanged = true;
    formatOfText_ = group_.paragraph;
}

void RtfImportFilter::endParagraph() {
    if (inRow()) return addCharacter(document().globals.lineBreakChar);
    RtParInfo format = group_.paragraph;
    if (std::exchange(keptWithPrevious_, (format.flags & RtParFlag::KeepWithNext) != 0))
        format.flags |= RtParFlag::KeepTogether;
    rowAbove_.reset();
    closeParagraph(format);
}

void RtfImportFilter::closeParagraph(const RtParInfo& format) {
    prepareContent();
    insertChar(document().globals.paragraphEndChar);
    setParagraph(format, paragraphStart_);
    paragraphStart_ = currentTextOffset();
}

} // namespace quillet
