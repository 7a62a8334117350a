/*
 * Saves a document to a medium and reads it back, adding to the stream functions what a control
 * needs. Native saves end in `finishSave`, which adds the objects' data; native reads run inside
 * `readIntoControl`, which lends the stream reader a handler for the control's settings and then
 * puts what was read into effect. Both clear the change count as their last step, so a save or
 * read that throws leaves the count as it was. Plain text and custom records take neither path.
 */
#include "richtext/control/messages/Files.h"

#include "richtext/control/Control.h"
#include "richtext/control/Notifications.h"
#include "richtext/control/messages/Objects.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/editing/Edit.h"
#include "richtext/selection/Selection.h"
#include "richtext/stream/KeyRecord.h"
#include "richtext/stream/Stream.h"
#include "richtext/stream/TextBytes.h"
#include "richtext/stream/records/ReadState.h"

#include <algorithm>

namespace quillet::rtmsg {
namespace {

constexpr std::size_t kFirstChunkSize = 4096;

// Each call takes the next fields from the payload, so the order of the calls and of their
// arguments must match the record. Without a control the record is passed over and still counts as
// handled.
bool readControlSettings(RtDocument& doc, RtReadRecord& record) {
    if (!doc.control) return true;
    RtControl& control = *doc.control;
    RtMargins& margins = control.margins;
    RtFieldReader io = rtFieldsOf(doc, record.payload);
    io.shorts(control.state);
    io.lengths(margins.top, margins.left, margins.bottom, margins.right, control.columnCount, control.columnGap,
               control.viewBorderWidth, control.pageBorderWidth, control.extraHeight);
    io.longs(control.options, control.notifyFlags);
    // Of the stored state only this bit is kept. The same field holds passing state such as
    // `DoubleClicked`, which would otherwise turn the next double click into a triple one.
    control.state &= RtControlState::OwnPageArea;
    // A stored count of 0 or less becomes 1; 3 stays 3.
    control.columnCount = std::max(control.columnCount, 1);
    return true;
}

/// The control's settings are read while this lives.
struct ControlSettingsKey {
    ControlSettingsKey() { rtRegisterKeyHandler(RtKey::ControlSettings, readControlSettings); }
    ~ControlSettingsKey() { rtRemoveKeyHandler(RtKey::ControlSettings); }
    // A copy's destructor would remove the handler while the first object still counted on it.
    ControlSettingsKey(const ControlSettingsKey&) = delete;
    ControlSettingsKey& operator=(const ControlSettingsKey&) = delete;
};

// `position` is where the document's own data ended, and the objects follow from there. A document
// with any share flag set gets no object data here.
std::int32_t finishSave(RtDocument& doc, RtMedium& medium, std::int32_t position) {
    if (doc.shareFlags == 0) position = rtWriteEmbeds(doc, medium, position);
    doc.changeCount = 0;
    return position;
}

// The control is attached before `read` runs, because `readControlSettings` stores into it and
// skips the record when there is none. The settings handler is removed on return, and also when
// `read` throws.
template <class Read>
std::int32_t readIntoControl(RtDocument& doc, Read read) {
    RtControl& control = rtAttachControl(doc);
    const ControlSettingsKey settingsKey;
    rtRegisterEmbedReaders(rtControlEmbedProc);
    const std::int32_t position = read();
    // The handler has only filled in fields; these calls make them take effect.
    rtApplyControlOptions(control, control.options);
    rtApplyControlAreas(control);
    rtUpdateScrollBars(control);
    doc.changeCount = 0;
    return position;
}

} // namespace

std::int32_t saveToFile(RtDocument& doc, RtMedium& medium, std::int32_t position) {
    return finishSave(doc, medium, rtSaveDocument(doc, medium, position));
}

std::int32_t saveAsBacking(RtDocument& doc, const std::shared_ptr<RtMedium>& medium, std::int32_t position) {
    return finishSave(doc, *medium, rtSaveDocumentAsBacking(doc, medium, position));
}

std::int32_t saveToMemory(RtDocument& doc, RtBytes& bytes, std::int32_t position) {
    RtMemoryMedium medium{bytes};
    return saveToFile(doc, medium, position);
}

std::int32_t readFromFile(RtDocument& doc, RtMedium& medium, std::int32_t position) {
    return readIntoControl(doc, [&] { return rtReadDocument(doc, medium, position); });
}

std::int32_t readAsBacking(RtDocument& doc, const std::shared_ptr<RtMedium>& medium, std::int32_t position) {
    return readIntoControl(doc, [&] { return rtReadDocumentAsBacking(doc, medium, position); });
}

// The medium is local and gone on return, so this goes through the plain read and not the backing
// one.
std::int32_t readFromMemory(RtDocument& doc, RtBytes& bytes, std::int32_t position) {
    RtMemoryMedium medium{bytes};
    return readFromFile(doc, medium, position);
}

std::int32_t saveNarrowText(RtDocument& doc, RtMedium& medium, std::int32_t position) {
    // All of it is fetched first: the medium may be the one that unread text lies in.
    RtBytes bytes;
    for (RtTextBlock& block : doc.textBlocks) bytes.append(rtBlockTextToBytes(doc, block));
    return medium.write(position, bytes);
}

std::int32_t saveUnicodeText(RtDocument& doc, RtMedium& medium, std::int32_t position) {
    return medium.write(position, rtUnitBytes(rtGetText(doc)));
}

std::int32_t insertTextFile(RtDocument& doc, RtMedium& medium, std::int32_t position) {
    RtBytes bytes;
    // With 100 bytes and a position of 40, 60 are read and the answer is 100. At or past the end
    // the count is 0 and the read is skipped.
    bytes.setCount(std::max(medium.size() - std::max(position, 0), 0));
    if (!bytes.empty()) medium.read(position, bytes);

    const ByteSpan all{bytes};
    // The mark takes two bytes and is dropped. Without one, every byte becomes one unit, with no
    // code page applied.
    const bool unicode = rtIsMarked(all.first(std::min(all.size(), kFirstChunkSize)));
    rtInsertText(doc, unicode ? rtUnitsOf(all.subspan(2)) : std::u16string(all.begin(), all.end()));
    // The caret goes behind the whole text, wherever the insertion was.
    rtSetSelection(doc, doc.textSize, doc.textSize);
    rtUpdateScrollBars(rtAttachControl(doc));
    return position + bytes.count();
}

// `n` counts from 0, so `registerCustomKey(0)` covers what `writeCustomRecord` writes. The handler
// captures nothing and reports to whichever document is being read; nothing here removes it again.
void registerCustomKey(std::int32_t n) {
    const auto key = static_cast<RtKey>(static_cast<std::int32_t>(RtKey::FirstCustom) + n);
    rtRegisterKeyHandler(key, [](RtDocument& doc, RtReadRecord& record) {
        rtNotify(doc, RtNotice::CustomRecord, RtNotification::Custom{record.element, record.payload});
        return true;
    });
}

// The stream function answers the end position: from 100 to 130 gives 30.
std::int32_t writeCustomRecord(RtMedium& medium, std::int32_t position, std::int32_t element, ByteSpan data) {
    return rtWriteKeyRecord(medium, position, RtKey::FirstCustom, data, element) - position;
}

void refitControl(RtDocument& doc, bool redraw) {
    RtControl& control = rtAttachControl(doc);
    const RtRect view = doc.visibleArea.bounds;
    RtRect page = doc.pageArea.bounds;
    // The page area lies inside the margins, so they are added back: a left edge of 110 with a
    // margin of 10 gives 100.
    if (!control.hasOption(RtOption::NoMargins)) {
        const RtMargins& margins = control.margins;
        page = {page.left - margins.left, page.top - margins.top, page.right + margins.right,
                page.bottom + margins.bottom};
    }
    // Only the page's size is used, and its corner is put at the view's. A negative inset grows
    // the rectangle: 400 wide with a border of 2 gives 404.
    control.pageRect =
        RtRect::at(view.topLeft(), page.inset(-control.pageBorderWidth, -control.pageBorderWidth).size());
    control.viewRect = view.inset(-control.viewBorderWidth, -control.viewBorderWidth);
    // Needs both rectangles, so it follows them.
    rtApplyControlAreas(control);

    for (RtStyleInfo& style : doc.styles) {
        if (style.embedRef) style.embedProc = rtControlEmbedProc;
    }
    if (redraw) rtFinishControlChange(control, RtRedrawTime::Later);
    rtUpdateScrollBars(control);
}

} // namespace quillet::rtmsg
