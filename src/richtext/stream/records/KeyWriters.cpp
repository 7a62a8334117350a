/*
 * Packs a document's records for a stream, key by key. The constructor settles which styles,
 * paragraph formats, fonts and named styles are kept and builds index maps from that; each write
 * then checks the key rules and lets a packer produce the record through those maps. Runs,
 * sub-documents and references between lists use the same maps as the lists themselves, which
 * keeps them in step. The maps are computed once, so a list that changes size or order after
 * construction no longer fits them.
 */
#include "richtext/stream/records/KeyWriters.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Errors.h"
#include "richtext/stream/TextBytes.h"
#include "richtext/stream/records/FieldTables.h"
#include "richtext/stream/records/KeyRules.h"
#include "richtext/stream/records/RecordsInUse.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quillet {
namespace {

bool isSaved(const RtStyleInfo& style) {
    return (style.styleFlags & RtStyleFlag::NotSaved) == 0;
}

bool isSaved(const RtParInfo& par) {
    return (par.flags & RtParFlag::NotSaved) == 0;
}

bool isSaved(const RtFontInfo& font) {
    return (font.fontFlags & RtFontFlag::NotSaved) == 0;
}

// A link over no text is dropped here, just as rtReadLinks drops one on reading.
bool isSaved(const RtLink& link) {
    return link.begin != link.end;
}

// Wraps the overloads in one object, since an overloaded name cannot be passed to an algorithm
// directly.
constexpr auto kIsSaved = [](const auto& record) { return isSaved(record); };

template <class Records>
std::vector<bool> savedFlags(const Records& records) {
    std::vector<bool> flags;
    flags.reserve(records.size());
    for (const auto& record : records) flags.push_back(isSaved(record));
    return flags;
}

// Both lists describe the same records, and `inUse` must be at least as long as `kept`. A record
// marked not saved stays out even when the text uses it.
void keepOnlyInUse(std::vector<bool>& kept, const std::vector<bool>& inUse) {
    for (std::size_t i = 0; i < kept.size(); ++i) kept[i] = kept[i] && inUse[i];
}

/// Only a save that writes every list may renumber them: runs and back references follow them in the same stream. A
/// lender's lists are indexed by the texts that borrow them.
bool leavesOutUnusedRecords(const RtDocument& doc, const RtKeyTable& keys) {
    if ((doc.saveOmitFlags & RtOmit::UnusedRecords) == 0 || !doc.borrowers.empty()) return false;
    // One list that the rules exclude or that has no handler is enough to keep unused records in
    // all four. If only named styles are omitted, for example, unused fonts are still written.
    return std::ranges::all_of(std::array{RtKey::Styles, RtKey::Paragraphs, RtKey::Fonts, RtKey::NamedStyles},
                               [&](RtKey key) { return rtWritesKey(doc, key) && rtFindKeyHandler(keys, key); });
}

// Puts the length in front of the name as one character: a name of 5 characters becomes 6, the
// first having the value 5. A longer name is cut to kRtMaxNameLength first, and the count is that
// of the cut name.
std::u16string countedName(const std::u16string& name) {
    const std::u16string kept = name.substr(0, kRtMaxNameLength);
    return static_cast<char16_t>(kept.size()) + kept;
}

/// Packs the parts of one record. Functions that pack a list answer how many entries they packed.
template <class Io>
struct RecordPacker {
    // The write functions fill this aggregate by position, and the four maps share one type.
    // Reordering them here without changing both callers would still compile, but would send
    // indexes through the wrong map.
    RtDocument& doc;
    const RtSavedIndexes& styles;
    const RtSavedIndexes& paragraphs;
    const RtSavedIndexes& fonts;
    const RtSavedIndexes& namedStyles;
    Io io;

    template <class Records, class Pack>
    static std::int32_t each(const Records& records, Pack pack) {
        std::int32_t count = 0;
        for (const auto& record : records) {
            // Record types without an isSaved overload, such as runs and text blocks, are all
            // packed and counted.
            if constexpr (requires { isSaved(record); }) {
                if (!isSaved(record)) continue;
            }
            pack(record);
            ++count;
        }
        return count;
    }

    /// Of the records that `kept` keeps.
    template <class Records, class Pack>
    static std::int32_t each(const Records& records, const RtSavedIndexes& kept, Pack pack) {
        // The count is that of the packed records, not of the list: with flags true, false, true
        // it is 2.
        std::int32_t count = 0;
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (!kept.keeps(i)) continue;
            pack(records[i]);
            ++count;
        }
        return count;
    }

    void header() {
        // The flag for Unicode text is added to the written words only; the document's own flags2
        // stays as it was.
        const RtHeaderWords words{doc.attributes, doc.flags2 | RtFlags2::UnicodeText, doc.bounds};
        io.longs(kRtVersion);
        rtHeaderFields(io, doc, words);
    }

    std::int32_t runs(const RtRunList& list, const RtSavedIndexes& indexes) {
        return each(list, [&](const RtRun& run) {
            // The index is translated as the run goes out. If styles 0 and 2 are kept and 1 is
            // dropped, a run of style 2 is written with index 1 and a run of style 1 with index 0.
            const RtRun saved{run.offset, indexes(run.index)};
            rtRunFields(io, saved);
        });
    }

    std::int32_t links(const RtArray<RtLink>& list) {
        return each(list, [&](const RtLink& link) { rtLinkFields(io, link); });
    }

    std::int32_t customData(const RtArray<RtCustomData>& list) {
        return each(list, [&](const RtCustomData& spot) { rtCustomDataFields(io, spot); });
    }

    // The root text passes false because its characters travel in Text records of their own.
    // Sub-documents have no such records, so their blocks carry the characters inline. Each block
    // is followed by its sub-documents, which come back here for their own blocks.
    std::int32_t blocks(const RtArray<RtTextBlock>& list, bool withText) {
        return each(list, [&](const RtTextBlock& block) {
            // The added flag goes into the stream only, not into the block.
            const int flags = block.flags | (doc.has(RtAttr::SavingWithoutLines) ? RtBlockFlag::NoLines : 0);
            rtBlockFields(io, block, flags);
            if (withText) io.text(block.view());
            io.longs(block.subrefs.count());
            for (const RtSubrefPtr& subref : block.subrefs) subdocument(*subref);
        });
    }

    // The order of the parts must match BlockReader::readItem, which takes them back by position.
    // Each list is preceded by its count, since a whole sub-document lies inside the record of the
    // block that holds it.
    void subdocument(const RtSubref& subref) {
        io.longs(subref.items.count());
        for (const RtSubrefItem& item : subref.items) {
            const RtRecordIndex insertStyle = styles(item.insertStyle);
            // The current item belongs to the whole sub-document, and the reader uses only the
            // value found in the first item; the others get 0.
            const std::int32_t currentItem = &item == &subref.items.front() ? subref.currentItem : 0;
            rtSubrefItemFields(io, item, insertStyle, currentItem);
            io.longs(item.styleRuns.count());
            runs(item.styleRuns, styles);
            io.longs(item.parRuns.count());
            runs(item.parRuns, paragraphs);
            for (const RtArray<RtLink>* list : {&item.linkSources, &item.linkTargets}) {
                // The count must leave out the same links that links() skips, or the reader would
                // take the following items for links.
                io.longs(std::ranges::count_if(*list, kIsSaved));
                links(*list);
            }
            io.longs(item.customData.count());
            customData(item.customData);
            io.longs(item.textBlocks.count());
            blocks(item.textBlocks, true);
        }
    }

    std::int32_t styleList() {
        // The style of new text stands before the list and is not part of the returned count.
        io.shorts(styles(doc.insertStyle));
        // The style is taken by value, so the changes below reach the stream and not the document.
        return each(doc.styles, styles, [&](RtStyleInfo style) {
            // The save procedure runs before the indexes are translated, so any it changes in this
            // copy must still be those of the document's lists.
            if (style.procs.save) style.procs.save(doc, style);
            style.namedStyle = namedStyles.numberOf(style.namedStyle);
            // A negative font index names no font and is written unchanged.
            if (style.fontIndex >= 0)
                style.fontIndex = static_cast<std::int16_t>(fonts(static_cast<RtRecordIndex>(style.fontIndex)));
            style.smallCapsStyle = styles(style.smallCapsStyle);
            // The serial is the style's place in the document's full list, not in the list as
            // written. exclusionRef gets its number from the same function, so both name an object
            // alike even when styles are left out.
            const std::int32_t serial = style.isFree() ? 0 : rtEmbedSerial(doc, style.embedRef.get());
            rtStyleFields(io, style, serial);
        });
    }

    std::int32_t paragraphList() {
        return each(doc.paragraphs, paragraphs, [&](RtParInfo par) {
            par.namedStyle = namedStyles.numberOf(par.namedStyle);
            rtParFieldsBeforeTabs(io, par);
            // Only the used tabs are written, between the two groups of fixed fields.
            for (const RtTab& tab : par.usedTabs()) rtTabFields(io, tab);
            rtParFieldsAfterTabs(io, par);
        });
    }

    std::int32_t fontList() {
        return each(doc.fonts, fonts, [&](RtFontInfo font) {
            font.name = countedName(font.name);
            font.altName = countedName(font.altName);
            // The names now start with a count, so the copy must no longer claim that they are
            // terminated.
            rtClearFlag(font.fontFlags, RtFontFlag::NameTerminated | RtFontFlag::AltNameTerminated);
            // A font without the foreign flag is stamped with this engine's platform. A foreign
            // one keeps its platform, and its foreign charset, when not 0, takes the place of
            // `charset`.
            if ((font.fontFlags & RtFontFlag::ForeignPlatform) == 0)
                font.platform = kRtOwnPlatform;
            else if (font.foreignCharset != 0)
                font.charset = font.foreignCharset;
            rtFontFields(io, font);
        });
    }

    std::int32_t shape(const RtShape& area) {
        io.longs(area.bounds);
        // The bounds count as one entry ahead of the parts, so an area of 3 parts answers 4 and
        // one without parts answers 1.
        return 1 + each(area.parts, [&](const RtRect& part) { io.longs(part); });
    }

    void exclusionRef(const RtExclusionRef& ref) {
        // Without wrap objects the reference is a plain number. With them, a reference that has no
        // object is written as a default one, so that every entry has the same layout.
        if (!doc.has2(RtFlags2::WrapObjects)) return io.longs(ref.value);
        RtWrapObject object = ref.wrapObject ? *ref.wrapObject : RtWrapObject{};
        rtClearFlag(object.flags, RtWrapFlag::NotSaved);
        object.embedID = rtEmbedSerial(doc, object.embed.get());
        // The bytes are held in a local so that they outlive the call that packs them.
        const RtBytes name = rtUnitBytes(object.name);
        rtWrapObjectFields(io, object, name);
    }

    /// Packs the record of `key`, and answers its element.
    std::int32_t pack(RtKey key, std::int32_t element) {
        using enum RtKey;
        // For keys that hold a list the returned element is the number of entries packed. Text and
        // Lines use the incoming element to find their block and hand it back. A key without a
        // case packs nothing and keeps its element.
        switch (key) {
        case Signature:
        case End: io.shorts(kRtSignature); return kRtVersion;
        case Header: header(); return element;
        case TextBlocks: return blocks(doc.textBlocks, false);
        case Text: io.text(rtFindTextBlock(doc, element).view()); return element;
        case Lines:
            each(rtFindTextBlock(doc, element).lines, [&](const RtLineRecord& line) { rtLineFields(io, line); });
            return element;
        case StyleRuns: return runs(doc.styleRuns, styles);
        case ParRuns: return runs(doc.parRuns, paragraphs);
        case Styles: return styleList();
        case Paragraphs: return paragraphList();
        case Fonts: return fontList();
        case VisibleArea: return shape(doc.visibleArea);
        case PageArea: return shape(doc.pageArea);
        case ExclusionArea: return shape(doc.exclusionArea);
        case Selection: return each(doc.selectPoints(), [&](const auto& point) { rtSelectPointFields(io, point); });
        case CopyData: return each(doc.copyData, [&](const RtRange& range) { io.longs(range); });
        case Format: rtFormatFields(io, std::as_const(doc.format)); return element;
        case PageAreaRefs: return each(doc.pageAreaRefs, [&](std::int32_t value) { io.longs(value); });
        case ExclusionRefs: return each(doc.exclusionRefs, [&](const RtExclusionRef& ref) { exclusionRef(ref); });
        // The marker for an error written by a handler is not stored as an error: 0 goes out
        // instead.
        case Error: return element == RtError::WrittenByHandler ? 0 : element;
        case NamedStyles:
            return each(doc.namedStyles, namedStyles, [&](const auto& named) { rtNamedStyleFields(io, named); });
        // The empty map leaves the indexes of these runs as they are; they do not go through the
        // maps of the four lists.
        case ExclusionAnchors: return runs(doc.exclusionAnchors, {});
        case LinkSources: return links(doc.linkSources);
        case LinkTargets: return links(doc.linkTargets);
        case CustomData: return customData(doc.customData);
        default: return element;
        }
    }
};

} // namespace

RtKeyWriters::RtKeyWriters(RtDocument& doc, const RtKeyTable& keys) : doc_(doc) {
    // Borrowed lists are saved by their owner, and may be shared again unsaved: their indexes must stay.
    if (doc.shareFlags != 0) return;
    // The empty flags for named styles mean that all are kept, unless the branch below replaces
    // them. Named styles have no not-saved mark of their own.
    RtRecordsInUse kept{savedFlags(doc.styles), savedFlags(doc.paragraphs), savedFlags(doc.fonts), {}};
    if (leavesOutUnusedRecords(doc, keys)) {
        const RtRecordsInUse inUse = rtRecordsInUse(doc);
        keepOnlyInUse(kept.styles, inUse.styles);
        keepOnlyInUse(kept.paragraphs, inUse.paragraphs);
        keepOnlyInUse(kept.fonts, inUse.fonts);
        kept.namedStyles = inUse.namedStyles;
    }
    styles_ = RtSavedIndexes{kept.styles};
    paragraphs_ = RtSavedIndexes{kept.paragraphs};
    fonts_ = RtSavedIndexes{kept.fonts};
    namedStyles_ = RtSavedIndexes{kept.namedStyles};
}

void RtKeyWriters::write(RtWriteRecord& record) const {
    // An excluded key returns before the record is touched, so its element stays too.
    if (!rtWritesKey(doc_, record.key)) return;
    RecordPacker<RtFieldWriter<RtPacker>> packer{doc_,   styles_,      paragraphs_,
                                                 fonts_, namedStyles_, RtFieldWriter{record.packer}};
    record.element = packer.pack(record.key, record.element);
}

// The same packing code runs here over a recording instead of a packer, so the two forms cannot
// drift apart.
std::int32_t RtKeyWriters::write(RtKey key, std::int32_t element, RtPackRecording& items) const {
    if (!rtWritesKey(doc_, key)) return element;
    RecordPacker<RtFieldWriter<RtPackRecording>> packer{doc_,   styles_,      paragraphs_,
                                                        fonts_, namedStyles_, RtFieldWriter{items}};
    return packer.pack(key, element);
}

std::int32_t rtEmbedSerial(const RtDocument& doc, const RtEmbed* embed) {
    // A null object ends the loop at once and gives 0. An object held by styles 2 and 5 gives 3,
    // and free styles are passed over even if they still hold a reference.
    for (std::int32_t i = 0; embed && i < doc.styles.count(); ++i) {
        if (doc.styles[i].embedRef.get() == embed && !doc.styles[i].isFree()) return i + 1;
    }
    return 0;
}

} // namespace quillet
