/*
 * Turns the scanner's tokens into text, character formats and paragraph settings at the end of the
 * document. Text goes through addText(), and tags pass along a chain of handlers that mostly
 * change state instead of writing. A new character format waits in format_ until prepareContent()
 * hands it over before the next content, and a new paragraph format waits in paragraph_ until
 * applyParagraph() copies it to applied_, which is set on the text when the paragraph ends. The
 * flags for block start, last blank and line ends decide which blanks and breaks are dropped.
 */
#include "richtext/filters/html/HtmlImportFilter.h"

#include "richtext/document/Areas.h"
#include "richtext/document/Document.h"
#include "richtext/embeds/NewEmbed.h"
#include "richtext/filters/HtmlExportFilter.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/ParFormats.h"
#include "richtext/selection/Links.h"
#include "richtext/subdoc/SubrefStack.h"

#include <utility>

namespace quillet {
namespace {

constexpr std::int32_t kIndentUnit = 36;
constexpr std::int32_t kDeepestIndent = 12;
constexpr std::int32_t kIndentSpaceWidth = 7;
constexpr std::int32_t kBulletKinds = 4;
constexpr std::int32_t kThickestRule = 7;
constexpr std::int32_t kWidthSlack = 4;

constexpr std::pair<std::u16string_view, std::int32_t> kDroppedElements[] = {
    {u"applet", RtNameRecord::Applet},
    {u"form", RtNameRecord::Form},
    {u"frame", RtNameRecord::Frame},
    {u"input", RtNameRecord::Input},
};
// Pairs each attribute of the body tag with the member of the link that takes its style, so that
// body() can treat the three alike.
constexpr std::pair<std::u16string_view, std::int16_t RtLink::*> kLinkColours[] = {
    {u"link", &RtLink::normalStyle}, {u"alink", &RtLink::activeStyle}, {u"vlink", &RtLink::visitedStyle}};

std::int32_t indentOf(std::int32_t steps) {
    // Three steps give 108 and a negative count gives 0; from twelve steps on, the result stays at
    // 432.
    return std::clamp(steps, 0, kDeepestIndent) * kIndentUnit;
}

} // namespace

bool HtmlImportFilter::verifyFormat(RtMedium& medium, std::int32_t position) {
    return rtCheckHtmlFile(medium, position);
}

void HtmlImportFilter::beginImport() {
    RtDocument& doc = document();
    scanner_ = {input(), isUnicodeInput()};
    format_ = {pending.style, pending.font};
    paragraph_ = applied_ = pending.paragraph;
    namedStyles_ = rtMakeHTMLStyles(doc, pending.font.name.empty() ? u"Palatino" : pending.font.name);
    applyNamedStyle(RtHtmlKind::Body);
    sourceLink_ = rtInitSourceLink(doc);

    if (hasFlag(RtFilterFlag::OnePage))
        rtClearFlag(doc.format.formatFlags, RtFormatFlag::RepeatV | RtFormatFlag::FixedPages);
    // The width of the page less the slack, and less both side margins where they are in use: 612
    // with margins of 72 leaves 612 - 4 - 144 = 464.
    availableWidth_ = rtGetAreaBounds(doc).page.width() - kWidthSlack;
    if (doc.format.has(RtFormatFlag::UseMargins))
        availableWidth_ -= doc.format.pageMargins.left + doc.format.pageMargins.right;
}

bool HtmlImportFilter::readNext() {
    const HtmlToken token = scanner_.next();
    handle(token);
    // The scanner keeps a position of its own, so the input is moved along to it after each token.
    seekInput(scanner_.position());
    // The end token is handled before this returns false, so the closing work in handle() is done
    // by the time the import ends.
    return token.kind != HtmlToken::Kind::End;
}

void HtmlImportFilter::endImport() {
    RtDocument& doc = document();
    // When the text ends with a table, the position after it would still count as part of a row,
    // so it gets the ordinary paragraph format.
    if (rtGetParInfoAtOffset(doc, doc.textSize).isTable())
        rtSetParInfo(doc, RtRange{doc.textSize, doc.textSize}, applied_, RtParMask::all());
    completeTables();
}

void HtmlImportFilter::handle(const HtmlToken& token) {
    switch (token.kind) {
    case HtmlToken::Kind::Text: return addText(token.text);
    case HtmlToken::Kind::Tag: return dispatch(token.tag);
    case HtmlToken::Kind::Comment: return noteHere(RtNameRecord::Comment);
    case HtmlToken::Kind::UnknownEntity:
        addNameRecord(RtNameRecord::Entity, {currentTextOffset(), currentTextOffset() + rtLength(token.text)},
                      token.text, false);
        return addText(token.text);
    case HtmlToken::Kind::End:
        finishTitle();
        closeAnchor();
        while (inTable()) closeTable();
        // The last paragraph may have no end character, and it is forceLineEnd() that otherwise
        // sets the format, so what is left is formatted here.
        if (currentTextOffset() > paragraphStart_) setParagraph(applied_, paragraphStart_);
    }
}

void HtmlImportFilter::dispatch(const HtmlTag& tag) {
    const auto isHandled = [&] {
        // The first handler that returns true ends the search, so a derived class can take over a
        // tag in handleTag().
        return handleTag(tag) || tableTag(tag) || pageTag(tag) || blockTag(tag) || textTag(tag);
    };
    if (!isHandled()) {
        if (tag.name == u"img" && !tag.closing) image(tag);
        if (tag.name == u"a") anchor(tag);
        for (const auto& [element, kind] : kDroppedElements)
            if (tag.name == element && !tag.closing) noteHere(kind);
    }
    // Set after every tag, whether or not it changed format_, so handlers called from here need
    // not report a change themselves.
    formatIsDue_ = true;
}

// Text

bool HtmlImportFilter::takesText() const {
    // Inside a table, text needs an open row with at least one cell; what stands between cells or
    // rows is dropped.
    return !title_ && (!inTable() || (tables_.back().rowIsOpen && !tables_.back().cells.empty()));
}

void HtmlImportFilter::addText(std::u16string_view text) {
    if (title_) std::ranges::copy_if(text, std::back_inserter(*title_), [](char16_t unit) { return unit >= u' '; });
    if (!takesText()) return;
    if (preformatted_) return addPreformatted(text);
    // Control characters count as blanks, and a blank after a blank is skipped, so "a", space,
    // line feed, "b" becomes "a b". As afterBlank_ outlives the call, this also works across tags.
    for (const char16_t unit : text)
        if (unit > u' ' || !afterBlank_) addUnit(std::max(unit, u' '));
}

void HtmlImportFilter::addPreformatted(std::u16string_view text) {
    // CR LF makes one line end, because a line feed just after a CR is skipped; CR LF LF makes
    // two.
    for (char16_t previous = 0; const char16_t unit : text) {
        // Any other control character would be taken for the end of a cell or for the anchor of an object.
        if (unit == u'\r' || (unit == u'\n' && previous != u'\r'))
            forceLineEnd();
        else if (unit != u'\n')
            addUnit(unit == u'\t' && !inTable() ? unit : std::max(unit, u' '));
        previous = unit;
    }
}

void HtmlImportFilter::prepareContent() {
    if (!std::exchange(formatIsDue_, false)) return;
    // Text gathered so far belongs to the old format, so it must go out before the pending one is
    // replaced.
    flushText();
    pending.style = format_.style;
    pending.font = format_.font;
    pending.styleChanged = pending.fontChanged = true;
}

void HtmlImportFilter::noteContent() {
    atBlockStart_ = afterBlank_ = false;
    lineEnds_ = 0;
    if (inTable() && std::exchange(tables_.back().emptyCells, 0) > 1) noteHere(RtNameRecord::CollapsedCells);
}

void HtmlImportFilter::addUnit(char16_t unit) {
    prepareContent();
    noteContent();
    insertChar(unit);
    // Must follow noteContent(), which clears this flag.
    afterBlank_ = unit <= u' ';
}

void HtmlImportFilter::addEmbed(RtEmbedRef embed) {
    if (!takesText()) return;
    prepareContent();
    noteContent();
    insertEmbed(std::move(embed));
}

void HtmlImportFilter::insertObject(const std::function<void(RtDocument&)>& insert) {
    if (!takesText()) return;
    const RtOffset before = currentTextOffset();
    editAtEnd([&](RtDocument& doc) {
        RtSubref* const text = doc.currentSubref;
        insert(doc);
        // The insertion may have moved the caret into the object's own text; later text has to go
        // on in the one that was current before.
        if (doc.currentSubref != text) rtSelectInSubref(doc, text, 0, 0);
    });
    // If nothing was inserted, the blank and line state must stay as it was.
    if (currentTextOffset() > before) noteContent();
}

// Lines and paragraphs

void HtmlImportFilter::forceLineEnd() {
    if (!takesText()) return;
    prepareContent();
    atBlockStart_ = false;
    afterBlank_ = true;
    ++lineEnds_;
    // A line within a cell ends with a line break character, and the paragraph format is left
    // alone.
    if (inTable()) return insertChar(document().globals.lineBreakChar);
    insertChar(document().globals.paragraphEndChar);
    setParagraph(applied_, paragraphStart_);
    paragraphStart_ = currentTextOffset();
    // One item has one bullet, however many lines it has.
    rtClearFlag(applied_.flags, RtParFlag::Bulleted | RtParFlag::ClearsExclusions);
}

void HtmlImportFilter::endLine() {
    if (!atBlockStart_ && lineEnds_ == 0) forceLineEnd();
}

// Leaves an empty line after text: "abc" gets two line ends, text with one gets another, and text
// with two gets none. At the start of a block nothing is added.
void HtmlImportFilter::breakParagraph() {
    endLine();
    if (!atBlockStart_ && lineEnds_ == 1) forceLineEnd();
}

void HtmlImportFilter::applyParagraph() {
    // The line before must end while applied_ still holds its own format.
    endLine();
    if (inTable()) return;
    // A paragraph tag straight after a list item must not lose the bullet, which is kept in
    // applied_ and not in paragraph_. Once the item has content, the bullet is no longer carried
    // over.
    const bool awaitsBullet = atBlockStart_ && listDepth_ > 0 && (applied_.flags & RtParFlag::Bulleted) != 0;
    applied_ = paragraph_;
    rtSetFlag(applied_.flags, RtParFlag::Bulleted, awaitsBullet);
}

void HtmlImportFilter::clearFloats() {
    if (!inTable()) applied_.flags |= RtParFlag::ClearsExclusions;
    forceLineEnd();
}

// The page

bool HtmlImportFilter::pageTag(const HtmlTag& tag) {
    if (tag.name == u"title" || tag.name == u"head" || tag.name == u"body") {
        // Any of these tags ends a title, so one that was never closed does not swallow the page.
        finishTitle();
        if (tag.name == u"title" && !tag.closing) title_.emplace();
        if (tag.name == u"body" && !tag.closing) body(tag);
    } else if (tag.name == u"script" || tag.name == u"style") {
        if (!tag.closing) scanner_.readUntilClosing(tag.name);
    } else if (tag.name == u"basefont") {
        if (tag.has(u"size")) setSize(baseSize_ = sizeOf(tag));
    } else {
        return false;
    }
    return true;
}

void HtmlImportFilter::finishTitle() {
    if (title_) rtSetDocumentTitle(document(), *std::exchange(title_, std::nullopt));
}

void HtmlImportFilter::body(const HtmlTag& tag) {
    RtDocument& doc = document();
    if (hasFlag(RtFilterFlag::PageColor)) doc.backColor = colourOf(tag, u"bgcolor").value_or(doc.backColor);
    format_.style.textColor = colourOf(tag, u"text").value_or(format_.style.textColor);
    for (const auto& [attribute, sheet] : kLinkColours)
        if (const std::optional<RtColor> colour = colourOf(tag, attribute))
            sourceLink_.*sheet = rtMakeLinkStyle(doc, *colour, rtItemBit(RtStyleItem::Underline));
    // Comes after the loop, which may have replaced the normal style.
    sourceLink_.currentStyle = sourceLink_.normalStyle;
    if (tag.has(u"background")) noteHere(RtNameRecord::Background, tag.value(u"background"));
}

// Paragraphs, rules and lists

bool HtmlImportFilter::blockTag(const HtmlTag& tag) {
    const std::u16string& name = tag.name;
    if (name == u"p") {
        paragraph(tag);
    } else if (name == u"ul" || name == u"ol" || name == u"dl" || name == u"dir" || name == u"menu") {
        list(tag);
    } else if (tag.closing) {
        // Other closing tags are left to textTag(), the next in the chain.
        return false;
    } else if (name == u"br") {
        tag.has(u"clear") ? clearFloats() : forceLineEnd();
    } else if (name == u"hr") {
        rule(tag);
    } else if (name == u"li") {
        listItem();
    } else if (name == u"dd") {
        indentLine(indentOf(definitionDepth_ + listDepth_ - (definitionDepth_ > 1 ? 1 : 0)));
    } else if (name == u"dt") {
        indentLine(definitionDepth_ > 0 ? indentOf(definitionDepth_ + listDepth_ - 1) : paragraph_.leftIndent);
    } else {
        return false;
    }
    return true;
}

void HtmlImportFilter::paragraph(const HtmlTag& tag) {
    if (tag.closing && preformatted_) return;
    if (tag.has(u"clear"))
        clearFloats();
    else if (!tag.closing && !preformatted_)
        breakParagraph();
    // Starts again from the alignment of the block, so that one paragraph's own alignment does not
    // pass to the next.
    if (!inTable()) paragraph_.justification = blockAlignment_;
    if (const std::optional<RtJustification> alignment = textAlignmentOf(tag)) align(*alignment);
    if (!inTable() || !tag.closing) applyParagraph();
}

void HtmlImportFilter::rule(const HtmlTag& tag) {
    if (!takesText()) return;
    tag.has(u"clear") ? clearFloats() : endLine();
    const std::int32_t size = tag.number(u"size");
    // A negative value stands for a rule without shading. Size 3 gives 1, or -3 with "noshade";
    // size 20 gives 7 or -7.
    format_.style.item(RtStyleItem::FillsLine) = static_cast<std::int16_t>(
        tag.has(u"noshade") ? -std::clamp(size, 1, kThickestRule) : std::clamp(size - 2, 1, kThickestRule));
    formatIsDue_ = true;
    addUnit(u'-');
    format_.style.item(RtStyleItem::FillsLine) = 0;
    // Text after the rule must not take on the line-filling format of the hyphen.
    formatIsDue_ = true;
    applyParagraph();
}

void HtmlImportFilter::list(const HtmlTag& tag) {
    std::int32_t& depth = tag.name == u"dl" ? definitionDepth_ : listDepth_;
    if (tag.closing) {
        const std::optional<Saved> saved = takeSaved(tag);
        // A closing tag without a list to match changes nothing, so the depth stays in step with
        // the saved elements.
        if (!saved) return;
        depth = std::max(depth - 1, 0);
        if (!inTable()) paragraph_.leftIndent = saved->indent;
        if (!inTable()) paragraph_.level = static_cast<std::int16_t>(std::min(listDepth_, kDeepestIndent));
        applyParagraph();
        if (depth == 0 && !inTable()) breakParagraph();
        return;
    }
    if (tag.name == u"ol") noteHere(RtNameRecord::OrderedList);
    if (!inTable() && (depth == 0 || tag.name == u"dl")) breakParagraph();
    // Must come before the depth and indent change, since the closing tag takes the outer indent
    // from here.
    save(tag);
    ++depth;
    // A definition list sets no indent itself; its "dt" and "dd" lines do that.
    if (tag.name != u"dl" && !inTable()) indentLine(listIndent());
}

std::int32_t HtmlImportFilter::listIndent() const {
    const std::int32_t lists = listDepth_ + definitionDepth_;
    // One list or two give one step, 36, and three give two steps, 72.
    return indentOf(lists > 1 ? lists - 1 : lists);
}

void HtmlImportFilter::listItem() {
    indentLine(listIndent());
    if (inTable()) {
        // The kind of bullet follows the depth: an item outside any list gets 1, and one at depth
        // 6 gets 4.
        addEmbed(rtNewEmbedRef(RtEmbedType::Bullet, {}, {.modifier = std::clamp(listDepth_, 1, kBulletKinds)}));
    } else {
        // indentLine() has already copied paragraph_ to applied_, so the level has to be set in
        // both.
        applied_.level = paragraph_.level = static_cast<std::int16_t>(std::min(listDepth_, kDeepestIndent));
        applied_.flags |= RtParFlag::Bulleted;
    }
    // Comes last because addEmbed() clears both flags. With them set, a paragraph tag after the
    // bullet does not part it from its text, and leading blanks are dropped.
    atBlockStart_ = afterBlank_ = true;
}

/// The lines of a cell have no indents, so there it is spaces.
void HtmlImportFilter::indentLine(std::int32_t indent) {
    if (!inTable()) paragraph_.leftIndent = indent;
    applyParagraph();
    if (!inTable() || !takesText()) return;
    const Format text = format_;
    applyNamedStyle(RtHtmlKind::Preformatted);
    formatIsDue_ = true;
    // An indent of 36 becomes 36 / 7 = 5 spaces. They go straight to addUnit(), since addText()
    // would reduce them to one at most.
    for (std::int32_t i = 0; i < indent / kIndentSpaceWidth; ++i) addUnit(u' ');
    format_ = text;
    formatIsDue_ = true;
}

} // namespace quillet
