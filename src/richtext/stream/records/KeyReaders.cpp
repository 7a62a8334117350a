/*
 * Turns the payload of one record at a time into fields of the document. `rtDefaultKeyReader`
 * makes a short-lived `RecordReader`, whose `read` picks a method by key; that method runs a field
 * table and then brings the values into range. The header has to come early, because its version
 * and flags decide how later records are read. Indexes that point into other lists are left alone
 * here and put right by `rtFinishRead`, which learns from `RtReadState` which lists came from the
 * stream and which styles still wait for an object.
 */
#include "richtext/stream/records/KeyReaders.h"

#include "platform/os/Fixed.h"
#include "richtext/document/Errors.h"
#include "richtext/document/Fonts.h"
#include "richtext/document/Globals.h"
#include "richtext/document/Lifecycle.h"
#include "richtext/stream/TextBytes.h"
#include "richtext/stream/legacy/LegacyText.h"
#include "richtext/stream/records/FieldTables.h"
#include "richtext/stream/records/KeyRules.h"
#include "richtext/stream/records/ReadState.h"
#include "richtext/stream/records/TextReader.h"

#include <algorithm>

namespace quillet {
namespace {

/// The fewest items that an entry of each kind takes, in any version.
constexpr std::int32_t kStyleItems = 40;
// These numbers go to `checkedCount` before a list gets its size. One that is higher than the
// shortest stored form would turn good old records away.
constexpr std::int32_t kParItems = 28;
constexpr std::int32_t kFontItems = 14;
constexpr std::int32_t kWrapObjectItems = 14;
constexpr std::int32_t kSelectPointItems = 8;
constexpr std::int32_t kRectItems = 4;
constexpr std::int32_t kTabItems = 4;
constexpr std::int32_t kNamedStyleItems = 2;
constexpr std::int32_t kPairItems = 2;

/// Runs and styles index their records with 16 bits.
constexpr std::int32_t kMostRecords = 0x7FFF;
/// Counters that go on counting after the read must have room to.
constexpr std::int32_t kHighestCounter = 0x3FFFFFFF;

constexpr Fixed kDefaultPointSize = toFixed(10);
constexpr Fixed kLargestPointSize = toFixed(4000);
constexpr Fixed kLargestLineSpacing = toFixed(100);

/// What describes the document's window or this run of the program, and so is not taken from a stream.
constexpr std::uint32_t kOwnAttributes =
    RtAttr::ReadOnly | RtAttr::Inactive1 | RtAttr::CaretShown | RtAttr::Printing | RtAttr::DefaultDevice;
constexpr std::uint32_t kOwnFlags2 =
    RtFlags2::Tracking | RtFlags2::KeepVisibleArea | RtFlags2::ListsLent | RtFlags2::Building;

/// Streams that call themselves 0x1000F but have style records of this size were written by 0x1000E.
constexpr std::int64_t kMislabelledStyleSize = 190;
/// Of the format's data items, this one is not a text.
constexpr std::size_t kBinaryInfoItem = 5;

// A counted name has its length in the first unit: 5 followed by "Arial" gives those five letters,
// and a count that is too large stops at the field's end. An empty field, as from a version
// without a second name, must leave first, since it has no first unit.
std::u16string decodeName(const std::u16string& field, bool terminated) {
    if (field.empty()) return {};
    if (terminated) return rtUpToTerminator(field.substr(0, kRtMaxNameLength - 1));
    return rtUpToTerminator(field.substr(1, field.front()));
}

RtBytes decodeInfoText(const RtBytes& stored, bool unicode) {
    if (stored.empty()) return {};
    if (!unicode) return rtUnitBytes(std::u16string(stored.begin(), stored.end()));
    // The flag is set for text without a marker whose first byte is not 0. An "A" is 00 41 in
    // big-endian order and 41 00 in little-endian order.
    return rtUnitBytes(rtStripMarker(rtUnitsOf(stored), !rtIsMarked(stored) && stored.front() != 0));
}

// Serves one record only. What has to outlast it goes into `doc` or `state`. For list records
// `count` is the number of entries, but for the signature it is a version.
struct RecordReader {
    RtDocument& doc;
    RtReadState& state;
    RtFieldReader io;
    std::int32_t count; ///< The record's element.

    template <class Entry, class Read>
    RtArray<Entry> list(std::int32_t itemsEach, Read read) {
        RtArray<Entry> entries;
        // The size comes from `checkedCount`, so the stored count is held against the items before
        // room is made for it.
        entries.setCount(io.items.checkedCount(count, itemsEach));
        for (Entry& entry : entries) read(entry);
        return entries;
    }

    /// Reads the records of a shared list, to take the place of those it has or with `appendFlag` to follow them.
    /// Answers the index of the first.
    template <class Record, class Read>
    std::int32_t sharedList(RtSharedArray<Record>& records, std::uint32_t appendFlag, std::int32_t itemsEach,
                            Read read) {
        // With the flag set and 3 records there, 4 new ones bring the list to 7 and the answer is
        // 3. Without it the answer is 0 and the old ones go.
        const std::int32_t first = doc.has2(appendFlag) ? records.count() : 0;
        // Written as a subtraction because `first + count` could overflow.
        if (count > kMostRecords - first) rtFailNotAStream();
        // Everything is read before the shared list is touched, so a read that throws leaves the
        // old records in place.
        const RtArray<Record> entries = list<Record>(itemsEach, read);
        records->setCount(first);
        records->append(entries);
        return first;
    }

    void signature() {
        if (io.items.number() != kRtSignature) rtFailNotAStream();
        if (doc.shareFlags != 0) doc.version = count;
    }

    void header() {
        // The version must be set before the table runs, since the table's tests ask for it. The
        // document keeps it for the records that follow.
        io.setVersion(doc.version = io.items.number());
        RtHeaderWords words{doc.attributes, doc.flags2};
        rtHeaderFields(io, doc, words);
        // The document keeps its own window bits and takes all others from the stream, so a text
        // saved as read-only does not make this document read-only. `ReadingHeader` stays set
        // until `rtFinishRead` clears it.
        doc.attributes =
            (words.attributes & ~kOwnAttributes) | (doc.attributes & kOwnAttributes) | RtAttr::ReadingHeader;
        doc.flags2 = (words.flags2 & ~kOwnFlags2) | (doc.flags2 & kOwnFlags2);
        doc.recordIDCounter = std::clamp(doc.recordIDCounter, 0, kHighestCounter);
        // Leaves just two values: negative becomes -1, and the rest, 0 included, becomes 1.
        doc.direction = doc.direction < 0 ? -1 : 1;
        if (!doc.has(RtAttr::KeepOrigin)) doc.origin = doc.scrollPosition;
    }

    std::int32_t style(RtStyleInfo& style) {
        std::int32_t embedSerial = 0;
        rtStyleFields(io, style, embedSerial);
        style.pointSize = style.pointSize <= 0 ? kDefaultPointSize : std::min(style.pointSize, kLargestPointSize);
        style.useCount = std::clamp(style.useCount, kRtFreeRecord, kHighestCounter);
        // The last item is 0 whatever was stored, so the list of items has an end even when the
        // stream filled it.
        style.styleItems.back() = 0;
        style.procs = doc.globals.styleProcs;
        return embedSerial;
    }

    void styles() {
        // Stands before the records, so it is read even if there are none, and before the size of
        // a record is worked out from the bytes left.
        io.shorts(doc.insertStyle);
        if (io.items.checkedCount(count, kStyleItems) == 0) return;
        // The records share the bytes evenly: 1900 bytes for 10 styles make 190 each. If the
        // stream then calls itself 0x1000F, it is read as 0x1000E from here on, and
        // `userValues[2]` is not looked for. A count of 0 has left above, before the division.
        const std::int64_t recordSize = io.items.unpackedSizeLeft() / count;
        if (io.version() == 0x1000F && recordSize == kMislabelledStyleSize) io.setVersion(doc.version = 0x1000E);

        std::vector<std::int32_t> serials;
        std::int32_t index = sharedList(doc.styles, RtFlags2::AppendStyles, kStyleItems, [&](RtStyleInfo& record) {
            io.items.limitTo(recordSize);
            serials.push_back(style(record));
        });
        // When the old styles were replaced, the waiting entries point to records that are gone.
        // After appending they still hold.
        if (index == 0) state.waitingStyles.clear();
        for (const std::int32_t serial : serials) {
            // Serials 0, 7 and 0 with a first index of 3 make style 4 wait for object 7. A serial
            // of 0 means plain text.
            if (serial != 0) state.waitingStyles.emplace(serial, index);
            ++index;
        }
        if (io.version() < 0x10011) ++doc.styles[0].useCount;
        // Tells `giveUses` that the use counts were stored, and `convertResolution` that the
        // lengths are in the stream's dots.
        state.stylesRead = true;
    }

    void paragraph(RtParInfo& par) {
        rtParFieldsBeforeTabs(io, par);
        // All stored tabs must be read, even those beyond `kRtMaxTabs`, because the rest of the
        // paragraph stands behind them. The surplus goes into `dropped`, and the count is cut only
        // afterwards.
        const std::int32_t storedTabs = io.items.checkedCount(par.tabCount, kTabItems);
        for (std::int32_t i = 0; i < storedTabs; ++i) {
            RtTab dropped;
            rtTabFields(io, i < kRtMaxTabs ? par.tab(i) : dropped);
        }
        rtParFieldsAfterTabs(io, par);
        // Table numbers are not stored before 0x30007, so older tables get a new one here.
        if (io.version() < 0x30007 && par.isTable()) par.table.tableID = rtNextRecordID(doc);

        par.tabCount = std::min(storedTabs, kRtMaxTabs);
        par.table.columnCount = std::clamp(par.table.columnCount, 0, kRtMaxTabs);
        if (par.justification > RtJustification::ForceRight) par.justification = RtJustification::Left;
        par.lineSpacing = std::clamp(par.lineSpacing, 0, kLargestLineSpacing);
        par.useCount = std::clamp(par.useCount, kRtFreeRecord, kHighestCounter);
        // The hooks belong to the running program and are not part of the stream.
        par.parHooks = doc.globals.parProcs;
    }

    void paragraphs() {
        // An empty record leaves the paragraphs that the document has, and `paragraphsRead` unset.
        if (count == 0) return;
        sharedList(doc.paragraphs, RtFlags2::AppendParagraphs, kParItems, [&](RtParInfo& par) { paragraph(par); });
        if (io.version() < 0x10011) ++doc.paragraphs[0].useCount;
        state.paragraphsRead = true;
    }

    void font(RtFontInfo& font) {
        rtFontFields(io, font);
        // The flags are in the record behind the names, so decoding has to wait for the table.
        // They are cleared below because the names no longer have their stored form.
        font.name = decodeName(font.name, font.fontFlags & RtFontFlag::NameTerminated);
        font.altName = decodeName(font.altName, font.fontFlags & RtFontFlag::AltNameTerminated);
        rtClearFlag(font.fontFlags, RtFontFlag::NameTerminated | RtFontFlag::AltNameTerminated);
        rtMapOldFontName(font, io.version());
        if (io.version() < 0x100) {
            font.platform = kRtOwnPlatform;
            font.scriptCode = 0;
            rtClearFlag(font.fontFlags, RtFontFlag::FamilyResolved);
        }
        // Comes after the platform was filled in, since it depends on it. Only the low byte is
        // kept: 0x0180 becomes 0x80.
        if (io.version() < 0x10012 && rtIsByteCharset(static_cast<std::uint32_t>(font.platform))) font.charset &= 0xFF;
    }

    void fonts() {
        if (count != 0) sharedList(doc.fonts, RtFlags2::AppendFonts, kFontItems, [&](RtFontInfo& f) { font(f); });
    }

    void namedStyles() {
        if (count == 0) return;
        // Follows the same flag as the styles, so both lists are appended to or replaced together.
        sharedList(doc.namedStyles, RtFlags2::AppendStyles, kNamedStyleItems, [&](RtNamedStyle& named) {
            rtNamedStyleFields(io, named);
            named.name = rtUpToTerminator(named.name.substr(0, kRtMaxNameLength));
        });
    }

    /// The first rectangle is the bounds, which follow from the others.
    RtShape shape() {
        const RtArray<RtRect> rects = list<RtRect>(kRectItems, [&](RtRect& rect) {
            io.coordinates(rect);
            // A rectangle whose edges are the wrong way round becomes empty instead of having a
            // negative size.
            rect.right = std::max(rect.left, rect.right);
            rect.bottom = std::max(rect.top, rect.bottom);
        });
        // Bounds without a rectangle after them make an empty shape. Three stored rectangles make
        // a shape of two parts, whose bounds are worked out anew; a single part is its own bounds
        // already.
        if (rects.count() < 2) return {};
        RtShape area = rtNewRectShape(rects[1]);
        area.parts.assign(rects.begin() + 1, rects.end());
        if (area.parts.size() > 1) rtRecalcShapeBounds(area);
        return area;
    }

    void visibleArea() {
        doc.visibleArea = shape();
        if (io.version() < 0x1000C) doc.visibleOrigin = doc.visibleArea.bounds.topLeft();
    }

    void selection() {
        auto points =
            list<RtSelectPoint>(kSelectPointItems, [&](RtSelectPoint& point) { rtSelectPointFields(io, point); });
        // Two points for each selection and two to spare: 2 stored points make 4 and a
        // `selectCount` of 1. With none stored there are still the two that `repairSelection` may
        // look at.
        points.setCount(count + 2);
        doc.selection = std::move(points);
        doc.selectCount = count / 2;
    }

    void format() {
        // Starts from a fresh format, so fields that an old version lacks get their defaults and
        // not the values of the format being replaced.
        RtDocFormat stored;
        rtFormatFields(io, stored);
        auto& infoData = stored.kept.edit().infoData;
        for (std::size_t i = 0; i < infoData.size(); ++i)
            if (i != kBinaryInfoItem) infoData[i] = decodeInfoText(infoData[i], io.isUnicode());
        // Most texts were written with none of these set.
        stored.kept.settle();
        doc.format = std::move(stored);
    }

    void exclusionRefs() {
        // Set by the header, so the header must have been read before this record.
        const bool objects = doc.has2(RtFlags2::WrapObjects);
        doc.exclusionRefs = list<RtExclusionRef>(objects ? kWrapObjectItems : 1, [&](RtExclusionRef& ref) {
            if (!objects) return io.longs(ref.value);
            RtWrapObject& object = *(ref.wrapObject = std::make_shared<RtWrapObject>());
            // The table carries the name as bytes, which are turned into units and cut to length
            // only here.
            RtBytes name;
            rtWrapObjectFields(io, object, name);
            object.name = rtUnitsOf(name).substr(0, RtWrapObject::kMaxNameLength);
            object.proc = rtDefaultWrapProc;
            rtClearFlag(object.flags, RtWrapFlag::NotRead);
        });
    }

    void read(RtKey key) {
        using enum RtKey;
        switch (key) {
        case Signature: return signature();
        case Header: return header();
        case TextBlocks: return rtReadBlocks(doc, io, count);
        case Text: return rtReadBlockText(doc, count, io.items.data());
        case StyleRuns: doc.styleRuns = rtReadRuns(io, count); return;
        case ParRuns: doc.parRuns = rtReadRuns(io, count); return;
        case Styles: return styles();
        case Paragraphs: return paragraphs();
        case Fonts: return fonts();
        case VisibleArea: return visibleArea();
        case PageArea:
            doc.pageArea = shape();
            state.pageAreaRead = true;
            return;
        case ExclusionArea:
            doc.exclusionArea = shape();
            state.exclusionAreaRead = true;
            return;
        case Selection: return selection();
        case CopyData: doc.copyData = list<RtRange>(kPairItems, [&](RtRange& range) { io.coordinates(range); }); return;
        case Format: return format();
        case PageAreaRefs: doc.pageAreaRefs = list<std::int32_t>(1, [&](std::int32_t& ref) { io.longs(ref); }); return;
        case ExclusionRefs: return exclusionRefs();
        case NamedStyles: return namedStyles();
        case ExclusionAnchors:
            // In streams up to 0x10016 the record is passed over, and the anchors stay as they
            // are.
            if (io.version() > 0x10016) doc.exclusionAnchors = rtReadRuns(io, count);
            return;
        case LinkSources: doc.linkSources = rtReadLinks(io, count, RtLinkList::Sources); return;
        case LinkTargets: doc.linkTargets = rtReadLinks(io, count, RtLinkList::Targets); return;
        case CustomData: doc.customData = rtReadCustomData(io, count); return;
        default: return;
        }
    }
};

} // namespace

void rtDefaultKeyReader(RtDocument& doc, RtReadRecord& record) {
    // These two errors are answered with 0 here, while others keep their number. For ordinary
    // keys, `rtReadsKey` decides whether the document takes the record at all.
    if (record.key == RtKey::Error) {
        if (record.element == RtError::NoKeyHandler || record.element == RtError::SettingsChanged) record.element = 0;
    } else if (record.key < RtKey::ControlSettings && rtReadsKey(doc, record.key)) {
        RecordReader{doc, *record.state, rtFieldsOf(doc, record.payload), record.element}.read(record.key);
    }
}

} // namespace quillet
