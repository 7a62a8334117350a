/*
 * Turns numbered messages into calls of typed functions. rtSendMessage bundles the document, its
 * control and the two parameters into a Call, finds the group that the number belongs to, runs the
 * group's `perform` and then its `ask`, and returns what `ask` answers. Both halves see every
 * message of their group, so a message belongs in one of the two switches only; in both it would
 * be carried out twice. Records travel in and out through the address in the argument, and their
 * type is agreed between sender and case. rtControlProc stands in front for windows and takes the
 * focus messages aside.
 */
#include "richtext/control/Events.h"
#include "richtext/control/Messages.h"
#include "richtext/control/WindowControl.h"
#include "richtext/control/messages/Areas.h"
#include "richtext/control/messages/Display.h"
#include "richtext/control/messages/Editing.h"
#include "richtext/control/messages/Files.h"
#include "richtext/control/messages/Input.h"
#include "richtext/control/messages/Objects.h"
#include "richtext/control/messages/Paragraphs.h"
#include "richtext/control/messages/State.h"
#include "richtext/control/messages/Styles.h"
#include "richtext/control/messages/Subdocuments.h"
#include "richtext/document/Areas.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/document/Errors.h"
#include "richtext/document/Globals.h"
#include "richtext/document/Lifecycle.h"
#include "richtext/document/Settings.h"
#include "richtext/editing/CopyPaste.h"
#include "richtext/embeds/Embeds.h"
#include "richtext/format/NamedStyles.h"
#include "richtext/format/ParFormats.h"
#include "richtext/format/StyleSheets.h"
#include "richtext/layout/areas/Exclusions.h"
#include "richtext/layout/lines/Tabs.h"
#include "richtext/layout/query/Numbering.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/layout/query/RangeBounds.h"
#include "richtext/layout/query/TextUnits.h"
#include "richtext/selection/Selection.h"
#include "richtext/stream/Stream.h"
#include "richtext/subdoc/SubrefStack.h"
#include "richtext/subdoc/Subrefs.h"

namespace quillet {
namespace {

using namespace rtmsg;
using enum RtMsg;
using Result = std::intptr_t;

/// One message on its way to its function. A group of messages that only act is a `perform`, one that answers is an
/// `ask`; each passes over the numbers that are not its own.
struct Call {
    RtDocument& doc;
    RtControl& control;
    RtMsg message;
    // Its meaning is up to the message: a redraw switch, an index, a key, a mask or a draw mode.
    std::int32_t word;
    // A reference, so a Call must not outlive the send that made it.
    const RtLong& argument;

    // Any word but 0 asks for drawing. Messages that need the word for an index or a key cannot
    // use this.
    bool draw() const { return word != 0; }
    std::int32_t number() const { return argument.number(); }
    std::uint32_t bits() const { return static_cast<std::uint32_t>(number()); }
    RtModifiers keys() const { return static_cast<RtModifiers>(number()); }

    template <class Enum>
    Enum wordAs() const {
        // The value is not checked against the enum. A narrower type keeps the low bits: 0x141 as
        // eight bits is 0x41.
        return static_cast<Enum>(word);
    }

    /// The record that the message is to fill.
    template <class Record>
    Record& out() const {
        Record* record = argument.address<Record>();
        // Ends the message before anything is written. Cases where a null address is allowed read
        // the argument directly instead.
        if (!record) throw Failure(os::BadParameter);
        return *record;
    }
    template <class Record>
    const Record& in() const {
        // The same lookup for a record that is only read, so null fails here as well.
        return out<const Record>();
    }
    std::u16string_view text() const {
        const char16_t* units = argument.address<const char16_t>();
        // Null reads as empty text. Otherwise the units must end with a zero, and the view points
        // into the sender's own memory.
        return units ? units : u"";
    }
    RtOptionalRange range() const {
        const RtRange* range = argument.address<const RtRange>();
        // Null is a valid request here and means that no range was named.
        return range ? RtOptionalRange(*range) : std::nullopt;
    }

    /// Fills the record when there is something to fill it with.
    template <class Record>
    bool fill(std::optional<Record> found) const {
        // When nothing was found, the record keeps its old contents and its address is not looked
        // at, so a null address fails only on a find.
        if (found) out<Record>() = std::move(*found);
        return found.has_value();
    }
};

// The low value is masked so that a negative one does not spill into the high half. 12 and 2 give
// 12 * 65536 + 2 = 786434. The high value must fit in 16 signed bits, or the product overflows.
constexpr Result pack(std::int32_t high, std::int32_t low) {
    return high * 0x10000 | (low & 0xFFFF);
}

template <class Object>
Result addressOf(Object* object) {
    return reinterpret_cast<Result>(object);
}

// Keys, clipboard, scrolling and focus without an answer. For these messages the caller gets the 0
// that askInput returns by default.
void performInput(const Call& c) {
    RtDocument& doc = c.doc;
    switch (c.message) {
    case Clear: return clear(doc);
    case Cut: return cut(doc);
    case Copy: return copy(doc);
    case Paste: return paste(doc);
    // The range ends one unit short of the word: 256 asks for 0 to 255.
    case GetText: c.out<std::u16string>() = rtGetText(doc, {0, c.word - 1}); return;
    case SetText: return setText(doc, c.text());
    case ScrollHorizontally: return scroll(doc, Axis::Horizontal, c.wordAs<ScrollCode>(), c.number());
    case ScrollVertically: return scroll(doc, Axis::Vertical, c.wordAs<ScrollCode>(), c.number());
    case AccentKey: return accentKey(doc, c.wordAs<std::uint8_t>(), c.keys());
    case LoseFocus: return loseFocus(doc);
    case TakeFocus: return takeFocus(doc);
    case MouseUp: return mouseUp(doc, c.argument.point());
    default: return;
    }
}

Result askInput(const Call& c) {
    RtDocument& doc = c.doc;
    switch (c.message) {
    case TypeCharacter:
    // Both messages are handled alike, and the word is cut to eight bits; TypeUnit below takes a
    // full 16-bit unit.
    case TypeRepeated: return typeCharacter(doc, c.wordAs<std::uint8_t>(), c.keys());
    case TypeUnit: return typeUnit(doc, c.wordAs<char16_t>(), c.keys());
    case EditingKey: return editingKey(doc, c.wordAs<char16_t>(), c.keys());
    case GetStyleBitsOnly: return styleBits(doc).bits;
    case Click: return click(doc, c.argument.point(), c.wordAs<RtModifiers>());
    case DoubleClick: return doubleClick(doc, c.argument.point(), c.wordAs<RtModifiers>());
    case MouseMoved: return mouseMoved(doc, c.argument.point(), c.wordAs<RtModifiers>());
    // Answers 1 whether or not there was anything to undo.
    case UndoKey: undo(doc); return 1;
    default: return 0;
    }
}

void performState(const Call& c) {
    RtDocument& doc = c.doc;
    RtControl& control = c.control;
    switch (c.message) {
    case GetGlobals: c.out<RtEngineSettings>() = doc.globals; return;
    // The cast limits the assignment to the settings part of the globals; their other members stay
    // as they are.
    case SetGlobals: static_cast<RtEngineSettings&>(doc.globals) = c.in<RtEngineSettings>(); return;
    case SetOptions: return setOptions(doc, c.bits(), c.draw());
    case SetNotifyFlags: return setNotifyFlags(doc, c.bits());
    case SetSettings: return setSettings(doc, c.in<RtControlSettings>(), c.draw());
    // Copies only the RtControlSettings base. The window, owner, undo list and state are not part
    // of it.
    case GetSettings: c.out<RtControlSettings>() = control; return;
    case PurgeMemory:
        // A negative word would turn into a huge size in the cast, so it is ignored along with 0.
        if (c.word > 0) rtPurgeMemory(c.wordAs<std::size_t>());
        return;
    case SetAttachedData: control.attachedData = c.in<RtBytes>(); return;
    case GetScrollPosition: c.out<RtPoint>() = doc.scrollPosition; return;
    // A caret is a selection whose two ends are the same.
    case SetCaret: return rtSetSelection(doc, c.number(), c.number());
    case Display: {
        // A null address is no error here: display is then called without an area.
        const RtRect* area = c.argument.address<const RtRect>();
        return display(doc, c.wordAs<RtDrawMode>(), area ? std::optional(*area) : std::nullopt);
    }
    case SetChangeCount: return rtSetChangeCount(doc, c.number());
    case ShareStyles:
        // A null source makes this do nothing, where most records would fail.
        if (auto* source = c.argument.address<RtDocument>()) rtBorrowRecords(doc, *source, c.wordAs<std::uint32_t>());
        return;
    case RefreshView: return refreshView(doc, c.draw());
    case SetPort:
        // Without a window the message is dropped, and the port's address is not even checked.
        if (control.window) control.window->setPort(c.out<gfx::Port>());
        return;
    case SaveSubrefState: c.out<RtSubrefChain>() = rtSaveSubrefState(doc, false); return;
    case RestoreSubrefState: return rtRestoreSubrefState(doc, c.in<RtSubrefChain>());
    case LayOutToEnd: return layOutToEnd(doc);
    case GetModifiers: c.out<RtModifiers>() = doc.globals.modifiers; return;
    case TextChanged: return textChanged(doc, c.draw());
    // Read as a plain address, so null can be passed on as the owner.
    case SetOwner: return setOwner(doc, c.argument.address<RtOwner>());
    case Owner: c.out<RtOwner*>() = owner(doc); return;
    // This and the style flags are only stored. Neither redraws, and the scroll bars follow new
    // style bits only when rtUpdateScrollBars next runs.
    case SetReferenceHeight: control.referenceHeight = c.word; return;
    case SetStyleFlags: control.styleFlags = c.bits(); return;
    default: return;
    }
}

Result askState(const Call& c) {
    RtDocument& doc = c.doc;
    switch (c.message) {
    case GetOptions: return c.control.options;
    case GetNotifyFlags: return c.control.notifyFlags;
    case GetDocument: return addressOf(&doc);
    case HitTest: return hitTest(doc, c.argument.point());
    // Copies the data into the sender's record and answers the count of that copy, so a record is
    // needed even when nothing is attached.
    case GetAttachedData: return (c.out<RtBytes>() = c.control.attachedData).count();
    case GetHeight: return rtGetDocHeight(doc);
    case GetTextSize: return rtGetTextSize(doc);
    case PointToOffset: return rtPointToOffset(doc, c.argument.point());
    case GetChangeCount: return rtGetChangeCount(doc);
    // The answer comes from whoever handles the document's notifications.
    case TakesClicks: return rtNotify(doc, RtNotice::TakesClicks);
    case LinkClicked: return linkClicked(doc, c.word);
    case GetStyleFlags: return c.control.styleFlags;
    default: return 0;
    }
}

void performStyle(const Call& c) {
    RtDocument& doc = c.doc;
    switch (c.message) {
    case SetStyle: return setStyle(doc, c.in<RtStyleDescription>(), c.draw());
    case SetFontName: return setFontName(doc, c.text(), c.draw());
    case SetStyleBits: return setStyleBits(doc, c.bits(), c.draw());
    case SetPointSize: return setPointSize(doc, c.number(), c.draw());
    case SetTextColor: return setTextColor(doc, c.in<RtColor>(), c.draw());
    case TextColor: c.out<RtColor>() = textColor(doc); return;
    case SetBackColor: return setBackColor(doc, c.in<RtColor>(), c.draw());
    case BackColor: c.out<RtColor>() = backColor(doc); return;
    case SetShift: return setShift(doc, c.number(), c.draw());
    case SetCharExtra: return setCharExtra(doc, c.number(), c.draw());
    case SetSpacingValue: return setSpacingValue(doc, c.number(), c.draw());
    // The `rt` functions take a draw mode rather than a switch, so the word is translated first:
    // nonzero becomes the control's editMode, 0 becomes None.
    case ApplyStyleSheet: return rtApplyStyleSheet(doc, std::nullopt, c.number(), c.control.drawMode(c.draw()));
    case ApplyNamedStyle: return rtApplyNamedStyle(doc, std::nullopt, c.number(), c.control.drawMode(c.draw()));
    case RenameNamedStyle: return rtRenameNamedStyle(doc, c.word, c.text());
    case DeleteNamedStyle: return rtDeleteNamedStyle(doc, c.word);
    default: return;
    }
}

Result askStyle(const Call& c) {
    RtDocument& doc = c.doc;
    // Answers the style's number after filling the record, or 0 with the record untouched when
    // there is no such style.
    const auto describeNamedStyle = [&](std::int32_t n) { return c.fill(namedStyle(doc, n)) ? n : 0; };
    switch (c.message) {
    case FontFamily:
    case FontName: {
        // The name goes into the record, and the answer tells whether it is uniform. Both messages
        // give the same name.
        const auto [name, uniform] = fontName(doc);
        c.out<std::u16string>() = name;
        return uniform;
    }
    case StyleBits: {
        const RtStyleBits found = styleBits(doc);
        // The mask of uniform bits is optional: with a null address only the bits are answered.
        if (auto* uniform = c.argument.address<std::uint32_t>()) *uniform = found.uniform;
        return found.bits;
    }
    case PointSize: return pointSize(doc);
    case Shift: return shift(doc);
    case CharExtra: return charExtra(doc);
    case SpacingValue: return spacingValue(doc);
    case DefineBlankStyleSheet:
    case DefineStyleSheet: {
        const SheetBase base = c.message == DefineStyleSheet ? SheetBase::DefaultStyle : SheetBase::Blank;
        // Word 0 defines a new sheet and answers what defineStyleSheet returns. Any other word
        // names the sheet to change, and the answer is then 0.
        if (c.word == 0) return defineStyleSheet(doc, c.in<RtStyleDescription>(), base);
        changeStyleSheet(doc, c.word, c.in<RtStyleDescription>(), base);
        return 0;
    }
    case AddNamedStyle: return addNamedStyle(doc, c.in<RtNamedStyleDescription>());
    case NamedStyle: return describeNamedStyle(c.word);
    case SelectedNamedStyle: return describeNamedStyle(rtFindNamedStyle(doc));
    case CountNamedStyles: return rtCountNamedStyles(doc);
    case FindNamedStyle: return rtFindNamedStyle(doc, c.text());
    default: return 0;
    }
}

void performParagraph(const Call& c) {
    RtDocument& doc = c.doc;
    switch (c.message) {
    // The low half of the argument chooses the indent and the high half is its value, which leaves
    // the word free to ask for drawing.
    case SetIndent: return setIndent(doc, Indent{c.argument.low()}, c.argument.high(), c.draw());
    case SetJustification: return setJustification(doc, static_cast<RtJustification>(c.argument.low()), c.draw());
    case SetLineSpacing: return setLineSpacing(doc, c.number(), c.draw());
    case SetSpaceBefore: return setSpaceBefore(doc, c.number(), c.draw());
    case SetSpaceAfter: return setSpaceAfter(doc, c.number(), c.draw());
    case SetTab: return setTab(doc, c.in<RtTab>(), c.draw());
    case SetKeepTogether: return setKeepTogether(doc, c.number() != 0, c.draw());
    default: return;
    }
}

Result askParagraph(const Call& c) {
    // Lambdas, so that the format or the tabs are looked up only in the cases that use them.
    const auto format = [&] { return rtGetParInfo(c.doc).value; };
    const auto tabs = [&] { return rtGetTabs(c.doc, std::nullopt); };
    switch (c.message) {
    case GetIndent:
        if (Indent{c.argument.low()} == Indent::Right) return format().rightIndent;
        // Any selector other than Right and FirstLine gets the left indent.
        return Indent{c.argument.low()} == Indent::FirstLine ? format().firstIndent : format().leftIndent;
    case GetJustification: return static_cast<Result>(format().justification);
    case GetLineSpacing: return format().lineSpacing;
    case GetSpaceBefore: return format().spaceBefore;
    case GetSpaceAfter: return format().spaceAfter;
    case CountTabs: return std::ssize(tabs().tabs);
    // The assignment comes first and its result is measured, so the answer is the number of tabs
    // stored in the record.
    case GetTabs: return std::ssize(c.out<std::vector<RtTab>>() = tabs().tabs);
    case GetTabUniformity: return std::ssize(c.out<std::vector<bool>>() = tabs().uniform);
    // Answers the flag's own bit, so test it against 0 rather than 1.
    case GetKeepTogether: return format().flags & RtParFlag::KeepTogether;
    default: return 0;
    }
}

void prepareUndoByNumber(const Call& c) {
    const auto verb = c.wordAs<RtUndoVerb>();
    if (verb == RtUndoVerb::None) return clearUndo(c.doc);
    // Only for a paste is the argument taken as a document's address. For other verbs it is a
    // plain number, and the source stays null so that the number is not followed as a pointer.
    const RtDocument* source = verb == RtUndoVerb::Paste ? c.argument.address<const RtDocument>() : nullptr;
    prepareUndo(c.doc, verb, {.source = source, .length = c.number()});
}

/// Hands `query` what the request asks about, and stores the answer in it.
template <class Query>
void answerForRange(const Call& c, Query query) {
    // The record's type is worked out from what `query` returns. Changing a query's return type
    // therefore changes the record that senders must supply, with no complaint from the compiler
    // on their side.
    auto& request = c.out<RtRangeRequest<decltype(query(RtOptionalRange{}))>>();
    request.result = query(request.range);
}

template <class Query>
void answerForIndex(const Call& c, Query query) {
    // The same scheme with a single number in place of a range: an offset for most callers, a page
    // number for PageBounds.
    auto& request = c.out<RtIndexRequest<decltype(query(0))>>();
    request.result = query(request.index);
}

// Here the word is a redraw switch in some cases, and in others a draw mode, a text filter or a
// caret target, so check the case before passing one.
void performEditing(const Call& c) {
    RtDocument& doc = c.doc;
    switch (c.message) {
    case GetSelection: c.out<RtRange>() = rtGetSelection(doc); return;
    case SetSelection:
        return rtSetSelection(doc, c.in<RtRange>().begin, c.in<RtRange>().end, 0, c.wordAs<RtDrawMode>());
    case InsertText: return insertText(doc, c.text(), c.draw());
    case GetFilteredText:
        return answerForRange(c, [&](auto range) { return rtCopyText(doc, range, c.wordAs<RtTextFilter>()); });
    case PrepareUndo: return prepareUndoByNumber(c);
    case Undo: return undo(doc);
    case Redo: return redo(doc);
    case SelectAll: return selectAll(doc, c.draw());
    case MoveCaret: return moveCaret(doc, c.wordAs<CaretTarget>(), c.number());
    case SelectionRegion: return answerForRange(c, [&](auto range) { return selectionRegion(doc, range); });
    case CharRect: return answerForIndex(c, [&](RtOffset at) { return rtGetCharRect(doc, at).rect; });
    case FindWord: return answerForIndex(c, [&](RtOffset at) { return rtFindWord(doc, at, c.word != 0); });
    case FindParagraph: return answerForIndex(c, [&](RtOffset at) { return rtGetParagraphRange(doc, at); });
    case CopyRange: return answerForRange(c, [&](auto range) { return copyRange(doc, range); });
    case PasteDocument: return pasteDocument(doc, c.out<RtDocument>(), c.draw());
    case PasteDocumentText: return pasteDocumentText(doc, c.out<RtDocument>(), c.draw());
    case PasteDocumentInStyle: return pasteDocumentInStyle(doc, c.out<RtDocument>(), c.draw());
    // The address is that of the sender's RtDocumentPtr, not that of the document itself.
    case DisposeDocument: return rtDisposeDocument(c.out<RtDocumentPtr>());
    case CaretForward: return caretForward(doc, c.draw());
    case CaretBack: return caretBack(doc, c.draw());
    default: return;
    }
}

Result askEditing(const Call& c) {
    RtDocument& doc = c.doc;
    switch (c.message) {
    case GetTextRange: {
        auto& request = c.out<RtRangeRequest<std::u16string>>();
        // Without a range the current selection is used. The text is stored in the record and its
        // length is the answer.
        return rtLength(request.result = rtGetText(doc, request.range.value_or(rtGetSelection(doc))));
    }
    case UndoVerb: return static_cast<Result>(undoVerb(doc));
    case CanUndo: return canUndo(doc);
    case CanRedo: return canRedo(doc);
    case HasSelection: return rtGetSelectCount(doc) != 0;
    case CanPaste: return canPaste(doc);
    // The options are read after the switch and given without the NoUndo bit: 0x402 is answered as
    // 0x2.
    case EnableUndo: enableUndo(doc, c.word != 0); return c.control.options & ~RtOption::NoUndo;
    case CountLines: return rtCountLines(doc);
    case LineNumber: return rtGetLineNumber(doc, c.number(), c.word != 0);
    // Only the start of the line's offsets is answered; the end is dropped.
    case LineStart: return rtGetLineOffsets(doc, c.number()).begin;
    case CountParagraphs: return rtCountParagraphs(doc);
    case ParagraphNumber: return rtGetParagraphNumber(doc, c.number());
    case ParagraphStart: return rtGetParagraphOffsets(doc, c.number()).begin;
    default: return 0;
    }
}

// Just the two file messages that have no answer. The others run in askFile, where an RtFailure is
// turned into a result; one raised here goes on to the sender.
void performFile(const Call& c) {
    if (c.message == RegisterCustomKey) registerCustomKey(c.word);
    if (c.message == RefitControl) refitControl(c.doc, c.draw());
}

Result transfer(const Call& c) {
    RtDocument& doc = c.doc;
    // For operations that need a medium: the pointer is dereferenced, so the request must hold
    // one.
    const auto withFile = [&](auto operation) {
        const auto& file = c.in<RtFileRequest>();
        return operation(doc, *file.medium, file.position);
    };
    // Passes the medium's pointer on as it stands, leaving a null one to the operation.
    const auto withBacking = [&](auto operation) {
        const auto& file = c.in<RtFileRequest>();
        return operation(doc, file.medium, file.position);
    };
    // Takes a document it does not use so that it fits withFile. A match answers 0 and a mismatch
    // -1.
    const auto testSignature = [](RtDocument&, RtMedium& medium, std::int32_t position) {
        return rtTestSignature(medium, position) ? 0 : -1;
    };
    switch (c.message) {
    case SaveToFile: return withFile(saveToFile);
    case SaveAsBacking: return withBacking(saveAsBacking);
    case SaveNarrowText: return withFile(saveNarrowText);
    case SaveUnicodeText: return withFile(saveUnicodeText);
    case ReadFromFile: return withFile(readFromFile);
    case ReadAsBacking: return withBacking(readAsBacking);
    case InsertTextFile: return withFile(insertTextFile);
    case WriteCustomRecord: {
        const auto& file = c.in<RtFileRequest>();
        return writeCustomRecord(*file.medium, file.position, file.element, file.data);
    }
    case TestFileSignature: return withFile(testSignature);
    case SaveToMemory: return saveToMemory(doc, c.out<RtBytes>(), c.word);
    case ReadFromMemory: return readFromMemory(doc, c.out<RtBytes>(), c.word);
    case TestMemorySignature: {
        // Wrapping the bytes as a medium lets the file test serve for memory too, with the word as
        // the position.
        RtMemoryMedium medium(c.out<RtBytes>());
        return testSignature(doc, medium, c.word);
    }
    default: return 0;
    }
}

Result askFile(const Call& c) {
    try {
        return transfer(c);
    } catch (const RtFailure& failure) {
        // This relies on the numbering: every message of the group below ReadFromFile counts as a
        // save. A new save message numbered above it must be named here, as SaveToMemory is.
        const bool saves = c.message < ReadFromFile || c.message == SaveToMemory;
        // Saves answer -1 whatever the code. The others answer the code with a negative sign, so
        // 39 and -39 both come out as -39.
        return saves ? -1 : -std::abs(failure.code());
    }
}

void performObject(const Call& c) {
    RtDocument& doc = c.doc;
    switch (c.message) {
    case InsertObject: return insertObject(doc, c.out<RtEmbedRecord>(), c.draw());
    case ApplyObject: {
        auto& request = c.out<RtRangeRequest<RtEmbedRecord>>();
        return applyObject(doc, request.result, request.range, c.draw());
    }
    // The object is counted over the whole text, not the selection. If there is none, the record
    // stays as it was and the sender is not told.
    case GetObjectBounds: c.fill(rtGetEmbedBounds(doc, c.word, RtRange{0, doc.textSize})); return;
    case SetObjectSize: {
        const auto& bounds = c.in<RtEmbedBounds>();
        // The word is taken by the object's number, so there is no switch for drawing and the
        // control's editMode is used.
        return rtSetEmbedSize(doc, c.word, RtRange{0, doc.textSize}, bounds.box.size(), bounds.descent,
                              c.control.editMode);
    }
    case DeleteObject: return deleteObject(doc, c.word);
    case UpdateObject: return updateObject(doc, c.in<RtEmbedRecord>(), c.draw());
    case AddHotSpot: return addHotSpot(doc, c.in<RtEmbedRecord>(), c.draw());
    case GetHotSpots: c.out<RtArray<RtCustomData>>() = doc.customData; return;
    case SetHotSpots: {
        const auto* spots = c.argument.address<const RtArray<RtCustomData>>();
        // A null address clears the hot spots instead of failing.
        doc.customData = spots ? *spots : RtArray<RtCustomData>{};
        return;
    }
    case EnableHotSpots: c.control.hotSpotsOn = c.word != 0; return;
    default: return;
    }
}

Result askObject(const Call& c) {
    RtDocument& doc = c.doc;
    // Turns a place that was found into its object number, and no place into 0.
    const auto numberOf = [&](const auto& place) { return place ? rtGetEmbedIndex(doc, *place->style) : 0; };
    switch (c.message) {
    case CountObjects: return rtCountEmbedRefs(doc, c.range());
    case NthObject: return c.fill(nthObject(doc, c.word));
    case SetNthObject: return setNthObject(doc, c.word, c.in<RtEmbedRecord>());
    case ObjectAtPoint: return numberOf(rtEmbedRefAtPoint(doc, c.argument.point()));
    case FindObject: { // The word is the mask.
        auto& record = c.out<RtEmbedRecord>();
        // The record supplies the position and refCon to look for. On a find its position moves to
        // the start of the object; otherwise it is left alone and the answer is 0.
        const auto place = rtFindEmbedRef(doc, record.position, record.refCon, c.word);
        if (place) record.position = place->range.begin;
        return numberOf(place);
    }
    case SelectedObject: {
        auto& request = c.out<RtRangeRequest<RtEmbedRecord>>();
        // With no object selected the result is reset to an empty record, so nothing stale is left
        // and the null embed makes the answer 0.
        request.result = selectedObject(doc, request.range).value_or(RtEmbedRecord{});
        return request.result.embed != nullptr;
    }
    default: return 0;
    }
}

// A null record and a record without a subref fail alike with BadParameter, which lets the callers
// work with a reference.
RtSubref& subrefOf(const Call& c) {
    RtSubref* subref = c.in<RtEmbedRecord>().subref;
    if (!subref) throw Failure(os::BadParameter);
    return *subref;
}

void performSubref(const Call& c) {
    RtDocument& doc = c.doc;
    switch (c.message) {
    case InsertSubref: insertSubref(doc, c.out<RtEmbedRecord>(), c.wordAs<RtDrawMode>()); return;
    case SetSubrefText: {
        const auto& record = c.in<RtEmbedRecord>();
        return rtSetSubrefText(doc, subrefOf(c), record.itemIndex, {record.text, record.styleID},
                               c.wordAs<RtDrawMode>());
    }
    // Assigning an empty request destroys the walk it held. A NextStep on it afterwards answers 0.
    case EndWalk: c.out<SubrefWalkRequest>() = {}; return;
    case EnterSubref: return rtEnterSubref(doc, subrefOf(c));
    case LeaveSubref: rtLeaveSubref(doc); return;
    case EnterSubrefChain: { // The chain's last is entered, and the chain becomes what was entered before.
        auto& chain = c.out<RtSubrefChain>();
        // The last entry is read before the assignment replaces the chain. An empty chain passes
        // null.
        chain = rtEnterSubrefChain(doc, chain.empty() ? nullptr : chain.back());
        return;
    }
    case RestoreSubrefChain: return rtRestoreSubrefState(doc, c.in<RtSubrefChain>());
    case ChildSubrefs: { // The parent, if any, is the one record that comes in.
        auto& records = c.out<std::vector<RtEmbedRecord>>();
        records = childSubrefs(doc, records.empty() ? nullptr : records.front().subref);
        return;
    }
    case UpdateSubref: return updateSubref(doc, c.in<RtEmbedRecord>(), c.wordAs<RtDrawMode>());
    default: return;
    }
}

Result askSubref(const Call& c) {
    RtDocument& doc = c.doc;
    // `fill` works on a copy, so the record can still be read for its subref afterwards. Nothing
    // found answers 0.
    const auto found = [&](const auto& record) { return c.fill(record) ? addressOf(record->subref) : 0; };
    switch (c.message) {
    // Only word 0 is answered. Any other gives 0 without looking at the argument.
    case SubrefLineHeight: return c.word == 0 ? subrefLineHeight(doc, c.out<RtSubref>()) : 0;
    case GetSubrefText: {
        auto& record = c.out<RtEmbedRecord>();
        return rtLength(record.text = rtGetSubrefText(doc, subrefOf(c), record.itemIndex));
    }
    case BeginWalk:
        // Puts a new walk in the request, replacing one already there, and falls through so that
        // the same message also delivers the first step.
        c.out<SubrefWalkRequest>().walk.emplace(doc,
                                                c.word ? SubrefWalk::From::RootText : SubrefWalk::From::CurrentText);
        [[fallthrough]];
    case NextStep: {
        auto& request = c.out<SubrefWalkRequest>();
        // A request without a walk has no step, which reads the same as a walk that has ended.
        request.step = request.walk ? request.walk->next() : std::nullopt;
        return request.step.has_value();
    }
    case NthSubref: return found(nthSubref(doc, c.word));
    case CurrentSubref: return found(c.word ? subrefAtCaret(doc) : currentSubref(doc));
    default: return 0;
    }
}

void performDisplay(const Call& c) {
    RtDocument& doc = c.doc;
    switch (c.message) {
    case SetDocumentColor: return setDocumentColor(doc, c.in<RtColor>(), c.draw());
    case GetDocumentColor: c.out<RtColor>() = doc.backColor; return;
    case SetViewBorderPen: return setViewBorderPen(doc, c.bits());
    case SetPageBorderPen: return setPageBorderPen(doc, c.bits());
    case SetSeparatorPen: return setSeparatorPen(doc, c.bits());
    // The count is in the low half and the gap in the high half, the same packing that GetColumns
    // answers with.
    case SetColumns: return setColumns(doc, c.argument.low(), c.argument.high(), c.draw());
    case SetScale: return setScale(doc, c.number(), c.draw());
    case SetMargins: return setMargins(doc, c.in<RtMargins>(), c.draw());
    case GetMargins: c.out<RtMargins>() = c.control.margins; return;
    case HideHiddenText: return hideHiddenText(doc, c.word != 0);
    case ShowInvisibles: return showInvisibles(doc, c.word != 0);
    case InsertBreak: return insertBreak(doc, Break{c.argument.low()}, c.draw());
    case PageBounds: return answerForIndex(c, [&](std::int32_t page) { return pageBounds(doc, page); });
    // Stored directly: nothing is laid out or drawn again here.
    case SetResolution: doc.resolution = c.number(); return;
    case SetLineMinimums: return setLineMinimums(doc, c.argument.high(), c.argument.low(), c.draw());
    default: return;
    }
}

Result askDisplay(const Call& c) {
    RtDocument& doc = c.doc;
    switch (c.message) {
    case GetViewBorderPen: return c.control.viewBorderPen;
    case GetPageBorderPen: return c.control.pageBorderPen;
    case GetSeparatorPen: return c.control.separatorPen;
    case GetColumns: return pack(c.control.columnGap, c.control.columnCount);
    case GetScale: return rtGetScale(doc).factor;
    case HidesHiddenText: return doc.has(RtAttr::HideHiddenText);
    case ShowsInvisibles: return doc.has(RtAttr::ShowInvisibles);
    case PageOfOffset: return pageOfOffset(doc, c.number());
    // This point is passed by address, whereas PagePartAtPoint and ExclusionAtPoint read theirs
    // from the argument itself.
    case PageAtPoint: return pageAtPoint(doc, c.in<RtPoint>());
    case GetResolution: return doc.resolution;
    case GetLineMinimums: return pack(doc.format.pageLayout[0], doc.format.pageLayout[1]);
    default: return 0;
    }
}

void performArea(const Call& c) {
    RtDocument& doc = c.doc;
    switch (c.message) {
    case SetPageRect: return setPageRect(doc, c.in<RtRect>(), c.draw());
    case GetPageRect: c.out<RtRect>() = c.control.pageRect; return;
    case SetViewRect: return setViewRect(doc, c.in<RtRect>(), c.draw());
    // Unlike GetPageRect, which gives back the control's rectangle, this reads the document's
    // visible area, from which rtApplyControlAreas has taken the border.
    case GetViewRect: c.out<RtRect>() = rtGetAreaBounds(doc).visible; return;
    case SetPageArea: return setPageArea(doc, c.in<RtRect>(), c.draw());
    case AddPagePart: return addPagePart(doc, c.in<RtRect>(), c.word != 0);
    // A part that does not exist is reported as an empty rectangle, not as a failure.
    case PagePart: c.out<RtRect>() = pagePart(doc, c.word).value_or(RtRect{}); return;
    case RemovePagePart: return removePagePart(doc, c.word);
    case SetPagePart: return setPagePart(doc, c.word, c.in<RtRect>());
    case ReleasePageArea: return releasePageArea(doc, c.draw());
    case AddExclusion: return addExclusion(doc, c.in<RtRect>());
    case GetExclusion: c.out<RtRect>() = rtGetExclusionRect(doc, c.word); return;
    case RemoveExclusion: return removeExclusion(doc, c.word);
    case SetExclusion: return setExclusion(doc, c.word, c.in<RtRect>());
    case ClearExclusions: return clearExclusions(doc, c.draw());
    case SetExclusionValue: return rtSetExclusionValue(doc, c.word, {.value = c.bits()});
    case ExchangeExclusions:
        // The exclusions are named by the two halves of the argument, because the word is the
        // redraw switch.
        return rtExchangeExclusions(doc, c.argument.high(), c.argument.low(), c.control.drawMode(c.draw()));
    case SetPageMargins: return setPageMargins(doc, c.number());
    default: return;
    }
}

Result askArea(const Call& c) {
    RtDocument& doc = c.doc;
    switch (c.message) {
    // Parts are counted only for a page area that was given directly. Columns also split the page
    // area into parts, but without OwnPageArea the answer is 0.
    case CountPageParts: return c.control.state & RtControlState::OwnPageArea ? std::ssize(doc.pageArea.parts) : 0;
    case PagePartAtPoint: return rtPagePartAtPoint(doc, c.argument.point()).number;
    case CountExclusions: return rtCountExclusions(doc);
    case ExclusionAtPoint: return rtExclusionAtPoint(doc, c.argument.point());
    case GetExclusionValue: return rtGetExclusionValue(doc, c.word).value;
    default: return 0;
    }
}

struct Group {
    // The lowest number of the group, which reaches up to the `first` of the entry before it in
    // the table.
    RtMsg first;
    void (*perform)(const Call&);
    Result (*ask)(const Call&);
};

// Must stay in falling order of `first`, because the lookup takes the first entry that is not
// above the message. A group put too late would lose its messages to the one before it. The last
// entry starts at zero and catches what the others leave.
constexpr Group kGroups[] = {
    {SetPageRect, performArea, askArea},         {SetDocumentColor, performDisplay, askDisplay},
    {InsertSubref, performSubref, askSubref},    {InsertObject, performObject, askObject},
    {SaveToFile, performFile, askFile},          {GetSelection, performEditing, askEditing},
    {SetIndent, performParagraph, askParagraph}, {SetStyle, performStyle, askStyle},
    {GetGlobals, performState, askState},        {RtMsg{}, performInput, askInput},
};

} // namespace

std::intptr_t rtSendMessage(RtDocument& doc, RtMsg message, std::int32_t word, const RtLong& argument) {
    // Without a control nothing is done, and the 0 cannot be told from a message that answers 0.
    if (!doc.control) return 0;
    const Call call{doc, *doc.control, message, word, argument};
    // The result is dereferenced without a test, which relies on the table's last entry starting
    // at zero.
    const Group& group = *std::ranges::find_if(kGroups, [message](const Group& g) { return message >= g.first; });
    group.perform(call);
    return group.ask(call);
}

// The focus messages go to rtSetFocus and answer 0 without being sent to the document from here. A
// LoseFocus for a window that does not have the focus is passed on like any other message.
std::intptr_t rtControlProc(RtWindowControl& window, RtMsg message, std::int32_t word, const RtLong& argument) {
    if (message == TakeFocus)
        rtSetFocus(&window);
    else if (message == LoseFocus && rtGetFocus() == &window)
        rtSetFocus(nullptr);
    else
        return rtSendMessage(window.document(), message, word, argument);
    return 0;
}

} // namespace quillet
