/*
 * Creates, finds, restyles and removes the links of a text, working on the engine's list of source
 * links. A link is edited as a separate LinkText: makeLinkText fills it from an engine record, and
 * applyLinkStyle writes it back to the record with the same ID. LinkDocumentText shares the engine
 * document of another text and installs the click handler there. Functions that look a link up
 * first rely on a failed load giving no link, and so need no check of their own.
 */
#include "model/text/Links.h"

#include "model/text/TextFormat.h"
#include "richtext/control/messages/State.h"
#include "richtext/document/Lifecycle.h"
#include "richtext/selection/Links.h"
#include "richtext/selection/Selection.h"

namespace quillet {
namespace {

constexpr gfx::Color kEditedColor{0x9A, 0xFF, 0x9D};

// Reports a double click, or a press made with the Line modifier. Other events pass without a
// notice, and the answer is 0 in either case.
std::int32_t linkAction(RtDocument& doc, const RtLink& link, RtLinkVerb verb, RtModifiers modifiers) {
    if (verb == RtLinkVerb::DoubleClick || (verb == RtLinkVerb::Press && (modifiers & RtSelect::Line) != 0))
        rtmsg::linkClicked(doc, link.id);
    return 0;
}

/// A copy, since changing a link rearranges the list.
std::vector<RtLink> linksOf(RtDocument& doc) {
    // The list ends with an extra closing entry that is no link, so the copy stops one short of
    // it. countLinks and getLinkAt allow for the same entry.
    const RtArray<RtLink>& links = rtLinkList(doc, RtLinkList::Sources);
    return {links.begin(), links.end() - 1};
}

std::int16_t linkColorIndex(RtDocument& doc, gfx::Color color) {
    return rtMakeLinkStyle(doc, color, 0, true);
}

/// Makes a link with the record's content and attributes over the selection.
void addOverSelection(RtDocument& doc, const RtLink& record) {
    rtInsertLink(doc, RtLinkList::Sources, rtGetSelection(doc), record, {}, true);
}

} // namespace

MRefPtr<LinkDocumentText> LinkDocumentText::over(MFormattedText& source) {
    FormattedTextAccess access{source};
    return access ? MRefPtr<LinkDocumentText>::adopt(new LinkDocumentText(std::move(access))) : nullptr;
}

// The base is initialised before the member, so it reads the document from source before source is
// moved away. From then on source_ holds the shared document for as long as this object lives.
LinkDocumentText::LinkDocumentText(FormattedTextAccess source) : MFormattedText(*source), source_(std::move(source)) {
    setStore(source_.text()->getStore());
    rtSetLinkProcs(*source_, linkAction, nullptr);
}

bool LinkDocumentText::importContent(ByteSpan data, TextFormat format) {
    const bool imported = MFormattedText::importContent(data, format);
    // Installed again after the import, whether or not that succeeded, so that clicks still reach
    // linkAction.
    rtSetLinkProcs(*source_, linkAction, nullptr);
    return imported;
}

// This object is never stored, so the text behind it must be marked too, or an edit made here
// would not be saved with it.
void LinkDocumentText::markDirty() {
    MFormattedText::markDirty();
    source_.text()->markChanged();
}

int countLinks(MFormattedText& text) {
    const FormattedTextAccess doc{text};
    return doc ? rtLinkList(*doc, RtLinkList::Sources).count() - 1 : 0;
}

// With three links the list counts 4. If the search starts at index 1, n = 2 passes 2 < 3 and
// gives index 2, the last link; n = 3 fails and gives nothing.
std::optional<RtLink> getLinkAt(MFormattedText& text, int n, std::int32_t start) {
    const FormattedTextAccess doc{text};
    if (!doc || n < 1) return std::nullopt;
    const RtArray<RtLink>& links = rtLinkList(*doc, RtLinkList::Sources);
    const std::int32_t first = rtFindLinkIndex(links, start);
    return n < links.count() - first ? std::optional(links[first + n - 1]) : std::nullopt;
}

// 0 is the ID of a LinkText that has not been inserted yet, so it matches no link.
std::optional<RtLink> findLinkByID(MFormattedText& text, std::int32_t id) {
    const FormattedTextAccess doc{text};
    return doc && id != 0 ? rtGetLinkInfo(*doc, 0, id) : std::nullopt;
}

MRefPtr<LinkText> makeLinkText(const RtLink& record) {
    const auto link = dbNew<LinkText>();
    link->setID(record.id);
    link->setType(record.value2);
    link->setColor(static_cast<std::uint32_t>(record.refCon));
    if (!record.content.empty()) link->importContent(record.content, TextFormat::Native);
    return link;
}

MRefPtr<LinkText> getLinkInRange(MFormattedText& text, int n, bool useSelection) {
    const TextRange range = useSelection ? text.getSelection() : TextRange{0, text.getTextLength()};
    const std::optional<RtLink> link = getLinkAt(text, n, range.start);
    // Both ends are tested strictly. For a link from 3 to 8, a caret at 5 finds it, but a caret at
    // 3 does not, since 3 > 3 is false.
    return link && range.start < link->end && range.end > link->begin ? makeLinkText(*link) : nullptr;
}

MRefPtr<LinkText> getLinkAtSelection(MFormattedText& text) {
    return getLinkInRange(text, 1, true);
}

void setLinkStates(MFormattedText& text, RtLinkState state, const LinkText* except, bool redraw) {
    const FormattedTextAccess doc{text};
    if (!doc) return;
    for (const RtLink& link : linksOf(*doc))
        rtSetLinkState(*doc, link.begin, except && except->getID() == link.id ? RtLinkState::Visited : state, redraw);
}

void highlightLinks(MFormattedText& text, const LinkText* edited) {
    setLinkStates(text, RtLinkState::Active, edited, true);
}

// The content is exported before anything is changed, so a missing link or a failed export leaves
// the text as it was. The record is a copy, and the document changes at rtReplaceLink.
bool applyLinkStyle(MFormattedText& text, LinkText& link) {
    const FormattedTextAccess doc{text};
    std::optional<RtLink> record = findLinkByID(text, link.getID());
    const MRefPtr<MemoryBlock> content = record ? link.exportContent(TextFormat::Native) : nullptr;
    if (!content) return false;
    record->content.clear();
    record->content.append(content->bytes());
    record->value2 = link.getType();
    record->refCon = static_cast<std::int32_t>(link.getColor());
    record->normalStyle = linkColorIndex(*doc, gfx::kWhite);
    // The colour word has its unused byte lowest: 0x00D1FFFF becomes 0x00D1FF. The whole word
    // stays in refCon, from which makeLinkText reads it back.
    record->activeStyle = linkColorIndex(*doc, gfx::Color::fromRgb(link.getColor() >> 8));
    record->visitedStyle = linkColorIndex(*doc, kEditedColor);
    rtReplaceLink(*doc, record->begin, record->id, *record);
    // Shows the link as the one being edited.
    rtSetLinkState(*doc, record->begin, RtLinkState::Visited, true);
    text.markChanged();
    return true;
}

// Works in two steps: a link without the LinkText's content goes over the selection, then
// applyLinkStyle finds it by its new ID and fills it in. The ID therefore has to be in the record
// before the insertion.
bool insertLink(MFormattedText& text, LinkText& link) {
    const FormattedTextAccess doc{text};
    if (!doc || !text.hasSelection()) return false;
    // Links that were pasted in bring their own numbers.
    do link.setID(rtNextRecordID(*doc));
    while (findLinkByID(text, link.getID()));
    RtLink record = rtInitSourceLink(*doc);
    record.proc = linkAction;
    record.id = link.getID();
    addOverSelection(*doc, record);
    return applyLinkStyle(text, link);
}

void redefineLink(MFormattedText& text) {
    const FormattedTextAccess doc{text};
    const std::optional<RtLink> link = getLinkAt(text, 1, text.getSelection().start);
    if (!link || !text.hasSelection()) return;
    // The record was copied out by getLinkAt, so its ID, content and styles outlive the deletion
    // and go back in over the selection.
    rtDeleteLink(*doc, link->begin, true);
    addOverSelection(*doc, *link);
    text.markChanged();
}

void removeLink(MFormattedText& text, const LinkText& link) {
    const FormattedTextAccess doc{text};
    const std::optional<RtLink> record = findLinkByID(text, link.getID());
    if (!record) return;
    rtDeleteLink(*doc, record->begin, true);
    text.markChanged();
}

void setDocumentName(MFormattedText& text, const MString& name) {
    text.setAttachedData(name);
}

MString getDocumentName(MFormattedText& text) {
    return text.getAttachedData();
}

void setLinkName(MFormattedText& text, const MString& name) {
    const FormattedTextAccess doc{text};
    if (!doc) return;
    RtBytes& data = rtAttachControl(*doc).attachedData;
    data.clear();
    data.append(asBytes(name.getCString()));
    text.markChanged();
}

MString getLinkName(MFormattedText& text) {
    const FormattedTextAccess doc{text};
    return doc ? MString::fromMacRoman(asText(rtAttachControl(*doc).attachedData)) : MString();
}

} // namespace quillet
