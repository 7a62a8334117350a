/*
 * Gives a rich text two forms, stored bytes and a loaded engine document, and moves content
 * between texts. getDocument loads on demand and counts its holders in busyCount_, and edits set
 * state_ to Changed so that saveIfChanged knows to write the bytes again. The copying methods come
 * down to insertDocument, which pastes one engine document into another. Resource uses are settled
 * around that by ResourceUseChange or copyResourcesInto, since the text alone does not carry the
 * resources.
 */
#include "model/text/MFormattedText.h"

#include "embed/EmbedTree.h"
#include "model/documents/MDocument.h"
#include "model/fields/Fields.h"
#include "model/resources/MResourceManager.h"
#include "model/text/MStyleRunStructure.h"
#include "model/text/TextDocuments.h"
#include "model/text/TextResources.h"
#include "richtext/control/messages/Display.h"
#include "richtext/control/messages/Editing.h"
#include "richtext/control/messages/Styles.h"
#include "richtext/document/Document.h"
#include "richtext/document/Errors.h"
#include "richtext/editing/CopyPaste.h"
#include "richtext/editing/Edit.h"
#include "richtext/format/ParFormats.h"
#include "richtext/table/Tables.h"

namespace quillet {
namespace {

constexpr std::uint16_t kVersionWithReservedValues = 3;

// Moves to the main text first, because the selection may lie inside an embedded object and
// textSize would then be that of the object.
void deleteEverything(RtDocument& doc) {
    rtSelectInSubref(doc, nullptr, 0, 0);
    if (const RtRange all{0, doc.textSize}; !all.empty()) rtDeleteRanges(doc, {&all, 1});
    // The paragraph that remains may still be a table row. Its table and tabs are emptied, or new
    // text would start inside a table.
    if (rtIsInTable(doc, 0)) {
        rtApplyParInfo(doc, RtRange{}, [](RtParInfo& row) {
            row.table = {};
            row.tabs = {};
            row.tabCount = 0;
        });
    }
    doc.customData.clear();
}

/// What is typed at the caret of `doc` looks like the selection of `source`.
void takeOverStyle(RtDocument& doc, RtDocument& source) {
    const std::u16string fontName = rtmsg::fontName(source).value;
    rtmsg::setFontName(doc, fontName);
    rtmsg::setPointSize(doc, rtmsg::pointSize(source));
    rtmsg::setTextColor(doc, rtmsg::textColor(source));
    // Cleared first, so that bits which the source lacks do not linger in the target.
    rtmsg::setStyleBits(doc, 0);
    if (const std::uint32_t bits = rtmsg::styleBits(source).bits) rtmsg::setStyleBits(doc, bits | kRtForceStyleBits);
}

} // namespace

MFormattedText::MFormattedText(const MString& plainText) {
    if (!plainText.isEmpty()) insertPlainText(plainText);
}

// A result other than null must be matched by one releaseDocument. A failed load is not counted,
// so it must not be released.
RtDocument* MFormattedText::getDocument() {
    if (!ensureLoaded()) return nullptr;
    ++busyCount_;
    return document_;
}

RtDocument* MFormattedText::getDocumentForEdit() {
    RtDocument* doc = getDocument();
    // Set on handing the document out, so the text counts as changed even if the caller then
    // alters nothing.
    if (doc) state_ = State::Changed;
    return doc;
}

void MFormattedText::releaseDocument() {
    --busyCount_;
}

void MFormattedText::markChanged() {
    if (ensureLoaded()) markDirty();
}

void MFormattedText::markDirty() {
    MRichText::markDirty();
    // Without a document there is nothing newer than the stored bytes, so the state stays as it
    // is.
    if (isLoaded()) state_ = State::Changed;
}

std::int32_t MFormattedText::getTextLength(bool keepState) {
    // With keepState the length is that of the level the document is in now; otherwise the main
    // text is asked for by its null object.
    return askText(*this, [&](RtDocument& doc) { return keepState ? doc.textSize : rtTextOf(doc, nullptr).textSize; });
}

void MFormattedText::setPlainText(const MString& text) {
    // Held throughout, so the text is loaded before clear and a text that cannot be loaded keeps
    // its content.
    const FormattedTextAccess doc{this};
    if (!doc) return;
    clear();
    resetTextStyle();
    insertPlainText(text);
}

void MFormattedText::insertPlainText(const MString& text, std::int32_t offset) {
    editText(*this, [&](RtDocument& doc) {
        rtInsertText(doc, text, offset);
        relayoutCurrentLevel(doc);
    });
}

void MFormattedText::appendPlainText(const MString& text) {
    insertPlainText(text, getTextLength(true));
}

// Gives up the resource uses as well. copyFrom and copyRangeFrom call clearContent instead,
// because they compare old uses with new ones afterwards.
void MFormattedText::clear() {
    const BusyScope busy{*this};
    releaseResourceUses();
    clearContent();
}

void MFormattedText::clearContent() {
    if (isLoaded()) {
        editText(*this, deleteEverything);
        setLayoutWidth(kUnlimitedTextWidth);
        // The records of earlier changes describe a text that is gone.
        clearUndo();
        return;
    }
    // An unloaded text is emptied by replacing its bytes, without loading what is about to be
    // thrown away.
    replaceStoredBytes({}, PackMode::Raw, kRtVersion);
    markDirty();
    // Comes last, after the calls above that deal with the bytes and the dirty mark.
    state_ = State::Empty;
}

// Replaces the content with that of the source. Copying a text onto itself, or from one that is
// null or cannot be loaded, returns before anything is cleared.
void MFormattedText::copyFrom(const MRefPtr<MFormattedText>& source) {
    const FormattedTextAccess from{source == this ? nullptr : source};
    if (!from) return;
    const BusyScope busy{*this};
    const auto sourceFile = MDocument::documentOf(source.get());
    const auto ownFile = MDocument::documentOf(this);

    // The old uses go last: the source may name the same plot, which goes with its use.
    ResourceUseChange uses{*this};
    clearContent();
    const FormattedTextAccess doc{this};
    if (!doc) return;
    appendCopyOf(*source);
    // A text of the same file, such as the copy that an editor works on, names the file's own resources: only the
    // uses change, and a plot that both name stays.
    if (sourceFile && sourceFile != ownFile) {
        // Between two files the resources have to be brought along, and none of the old uses
        // applies to the new content.
        copyResourcesInto(sourceFile.get(), ownFile.get());
        uses.releaseAllOld();
    } else {
        uses.countDifference();
    }
    takeOverStyle(*doc, *from);
    clearUndo();
    markDirty();
    // A stored text is written at once, so its bytes do not lag behind the document.
    if (isStored()) saveIfChanged();
}

// Appends to what is there, unlike copyFrom, and leaves the existing resource uses alone. The
// caller names both files.
void MFormattedText::copyFromDocument(MFormattedText& source, MDocument* from, MDocument* to) {
    const FormattedTextAccess sourceDoc{source};
    const FormattedTextAccess doc{this};
    if (!sourceDoc || !doc) return;
    appendCopyOf(source);
    // An empty text has nothing but the style in which it will be typed.
    if (getTextLength() == 0) takeOverStyle(*doc, *sourceDoc);
    copyResourcesInto(from, to);
    if (isStored()) saveIfChanged();
}

void MFormattedText::appendCopyOf(MFormattedText& source) {
    const FormattedTextAccess from{source};
    const FormattedTextAccess doc{this};
    {
        // Keeps the source's selection while its document is read. The target's selection is moved
        // to the end of the main text, which is why insertDocument is told to paste at the
        // selection.
        const EmbedSelectionScope sourcePlace{*from};
        rtSelectInSubref(*doc, nullptr, getTextLength(), getTextLength());
        // A failed paste is raised as an error here, so the attached data and encoding of the
        // source are not taken over.
        if (!insertDocument(*from, true)) rtFailure(RtError::OutOfMemory);
    }
    copyAttachedData(*doc, *from);
    encoding_ = source.encoding_;
    setEmbedsDisplayMode(*this, EmbedDisplayMode::Value);
    rtmsg::showInvisibles(*doc, false);
    markDirty();
}

void MFormattedText::copyRangeFrom(const MRefPtr<MFormattedText>& source, std::int32_t start, std::int32_t end) {
    const FormattedTextAccess from{source};
    const FormattedTextAccess doc{this};
    if (!from || !doc) return;
    // Taken before the clearing, so the source may be this very text. An empty or reversed range
    // gives no copy and leaves an empty text in the default style.
    const RtDocumentPtr copy = start < end ? rtCopyRange(*from, RtRange{start, end}) : nullptr;
    ResourceUseChange uses{*this};
    clearContent();
    resetTextStyle();
    if (copy) insertDocument(*copy, true);
    uses.releaseThoseGone();
}

// Pastes at the selection, or at the end of the main text with the selections of both documents
// kept by scopes. A document pasted into itself needs one scope, not two. An engine error comes
// back as false.
bool MFormattedText::insertDocument(RtDocument& source, bool atSelection, bool undoable) {
    const auto insert = [&](RtDocument& doc) {
        std::optional<EmbedSelectionScope> sourcePlace, ownPlace;
        if (!atSelection) {
            if (&source != &doc) sourcePlace.emplace(source);
            ownPlace.emplace(doc);
            rtSelectInSubref(doc, nullptr, doc.textSize, doc.textSize);
        }
        // A document cannot be read while it is being pasted into.
        const RtDocumentPtr copy = &source == &doc ? rtCopyRange(doc, RtRange{0, doc.textSize}) : nullptr;
        if (&source == &doc && !copy) return;
        RtDocument& pasted = copy ? *copy : source;
        // Has to run before the paste, while the document is still in the state that an undo
        // returns to.
        if (undoable) rtmsg::prepareUndo(doc, RtUndoVerb::Paste, {.source = &pasted});
        rtPasteDocument(doc, pasted);
        // Hot spots are added in a step of their own after the paste.
        appendHotSpots(doc, pasted);
    };
    return rtOrNothing([&] { return editText(*this, insert); });
}

bool MFormattedText::insertDocumentOf(const MRefPtr<MFormattedText>& source) {
    const FormattedTextAccess from{source};
    return from && insertDocument(*from);
}

bool MFormattedText::pasteContentsOf(const MRefPtr<MFormattedText>& source, bool undoable) {
    const FormattedTextAccess from{source};
    if (!from) return false;
    std::optional<EmbedSelectionScope> sourcePlace;
    // Another text's selection is kept while it is read. For the text itself no scope is made, as
    // its selection is where the paste goes.
    if (source != this) sourcePlace.emplace(*from);
    return insertDocument(*from, true, undoable);
}

ByteSpan MFormattedText::getStoredBytes() {
    // Brings the bytes up to date with the document before they are handed out; a failed save
    // raises an error instead of returning old content.
    if (!saveIfChanged()) rtFailure(RtError::OutOfMemory);
    return getBlob().getData();
}

void MFormattedText::setStoredBytes(ByteSpan bytes, PackMode mode) {
    // Empty input changes nothing; clear is the way to empty a text.
    if (bytes.empty()) return;
    if (!isBorrowed()) return replaceStoredBytes(bytes, mode, kRtVersion);
    // The owner keeps its document, so the text goes into that.
    const auto text = dbNew<MFormattedText>();
    text->setStoredBytes(bytes, mode);
    copyFrom(text);
}

void MFormattedText::setAttachedData(const MString& data) {
    editText(*this, [&](RtDocument& doc) {
        const std::string narrow = data.getCString();
        RtBytes& block = rtAttachControl(doc).attachedData;
        block.assign(narrow.begin(), narrow.end());
        // An empty string leaves the block empty, without a lone zero byte.
        if (!block.empty()) block.push_back(0);
    });
}

MString MFormattedText::getAttachedData() {
    return askText(*this, [](RtDocument& doc) {
        const RtBytes& block = rtAttachControl(doc).attachedData;
        return MString::fromMacRoman(std::string(block.begin(), block.end()));
    });
}

MRefPtr<MStyleRunStructure> MFormattedText::getStyleRunStructure() const {
    // The reference is followed through the home store, so a text without one has no style runs to
    // give.
    return getHomeStore() ? follow<MStyleRunStructure>(styleRuns_) : nullptr;
}

// Copies at the level of the record: the base's part, the reference to the style runs and the
// encoding. It does no pasting and settles no resource uses, as the overload for a text does.
void MFormattedText::copyFrom(const CDbPersist& other) {
    MRichText::copyFrom(other);
    const auto& source = static_cast<const MFormattedText&>(other);
    styleRuns_.copyFrom(source.styleRuns_);
    encoding_ = source.encoding_;
}

// The order is the stored layout. From version 3 on, 3 × 4 + 2 × 2 = 16 bytes of zeros follow,
// which are written but not kept in any member.
void MFormattedText::listFields(RecordFields& record) {
    MRichText::listFields(record);
    record(styleRuns_, encoding_);
    if (!record.since(kVersionWithReservedValues)) return;
    record.writeOnly(std::array<std::int32_t, 3>{});
    record.writeOnly(std::array<std::int16_t, 2>{});
}

} // namespace quillet
