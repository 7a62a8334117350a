/*
 * Reads and writes the entries of two kinds of index node: classes with their counts, subclass
 * list and index slots, and bare subclass IDs. The stream's stored format governs reading and its
 * write format governs writing, so a file can be read in one layout and saved in another. The size
 * functions and the read and write pairs must agree on the fields of a layout, or whatever follows
 * in the record would be read from the wrong place.
 */
#include "objectstore/index/CDbClass.h"

#include "objectstore/DbFailure.h"
#include "objectstore/stream/CDbStream.h"

namespace quillet {

template class CDbNodeOf<DbClass::ClassIndex, std::unique_ptr<DbClassEntry>, 16>;
template class CDbNodeOf<DbClass::Subclass, ClassID, 8>;
namespace {

bool isPadded(const CDbFormat& format) {
    return format.formatVersion <= DbLayout::Padded;
}

// Four bytes go to the index class and four to the root mark. Padded adds an unused word, Owners
// adds the owner, and Current adds the owner and the key tag: 12, 12 and 16 bytes against 8 for
// Compact.
std::uint32_t slotSize(const CDbFormat& format) {
    if (format.formatVersion >= DbLayout::Current) return 16;
    return format.formatVersion == DbLayout::Compact ? 8 : 12;
}

DbIndexSlot readSlot(CDbStream& stream, ClassID classID, CDbStore* store) {
    const CDbFormat& format = stream.getStoredFormat();
    // A layout without an owner or key tag keeps these defaults: the class itself and the null
    // tag.
    DbIndexInfo info{stream.readLong(), classID, kNullTag};
    const FileMark root = stream.readULong();
    if (isPadded(format)) stream.readULong();
    if (format.formatVersion >= DbLayout::Owners) info.owner = stream.readLong();
    if (format.formatVersion >= DbLayout::Current) info.keyTag = stream.readULong();
    return {info, CDbKeyedTree{info.indexClass, store, root}};
}

void writeSlot(CDbStream& stream, const DbIndexSlot& slot) {
    const CDbFormat& format = stream.getWriteFormat();
    stream.writeLong(slot.info.indexClass);
    stream.writeULong(slot.tree.getRootMark());
    if (isPadded(format)) stream.writeULong(0);
    if (format.formatVersion >= DbLayout::Owners) stream.writeLong(slot.info.owner);
    if (format.formatVersion >= DbLayout::Current) stream.writeULong(slot.info.keyTag);
}

// The first slot must be the class's own ID index, and the rest must be long or string indexes.
// The test for an empty list comes first because front and begin() + 1 need an element.
bool hasPossibleSlots(const DbClassEntry& entry) {
    const auto isKeyed = [](const DbIndexSlot& slot) {
        return slot.info.indexClass == DbClass::LongIndex || slot.info.indexClass == DbClass::StringIndex;
    };
    return !entry.slots.empty() && entry.slots.front().info == DbIndexInfo{DbClass::IDIndex, entry.id, kNullTag} &&
           std::all_of(entry.slots.begin() + 1, entry.slots.end(), isKeyed);
}

} // namespace

// Index class, owner and key tag must all match; the answer is null when no slot does.
DbIndexSlot* DbClassEntry::findIndexSlot(const DbIndexInfo& index) {
    const auto slot = std::ranges::find(slots, index, &DbIndexSlot::info);
    return slot == slots.end() ? nullptr : &*slot;
}

std::uint32_t CDbClass::getEntrySize(const CDbFormat& format) const {
    // Counts four 4-byte words and three single bytes, or four when padded, plus room for a full
    // set of slots. With four slots, a padded entry takes 20 + 4 * 12 = 68 bytes and a current one
    // 19 + 4 * 16 = 83.
    return (isPadded(format) ? 20 : 19) + format.indexSlotsPerClass * slotSize(format);
}

void CDbClass::readEntry(int index, CDbStream& stream) {
    const CDbFormat& format = stream.getStoredFormat();
    const bool temporary = stream.readBoolean();
    stream.readChar(); // The subclass count, which the list itself gives.
    // Without the cast to unsigned, a count of 200 would be read as -56 and turn into a huge
    // number.
    const std::uint32_t slotCount = static_cast<std::uint8_t>(stream.readChar());
    if (isPadded(format)) stream.readChar();
    const ClassID id = stream.readLong();
    const std::uint32_t objectCount = stream.readULong();
    auto read = std::make_unique<DbClassEntry>(id, getStore(), stream.readULong());
    const std::uint32_t extraWord = stream.readULong();
    read->temporary = temporary;
    read->objectCount = objectCount;
    // In padded layouts the word is read to keep the position right, but its content is dropped.
    read->extraWord = isPadded(format) ? 0 : extraWord;

    // Checked before the loop, which trusts the count for how many slots to read.
    if (slotCount > (isPadded(format) ? format.indexSlotsPerClass : CDbClassInfo::kMaxIndexes))
        stream.reportDamage("a class has too many indexes");
    const FileMark slotsStart = stream.getMark();
    while (read->slots.size() < slotCount) read->slots.push_back(readSlot(stream, id, getStore()));
    // Padded entries reserve space for unused slots. With two of four slots in use, 24 bytes have
    // been read and the mark moves on to 48.
    if (isPadded(format)) stream.setMark(slotsStart + format.indexSlotsPerClass * slotSize(format));
    if (!hasPossibleSlots(*read)) stream.reportDamage("a class has an impossible index");
    // The node takes the entry over only here, so an exception during reading leaves its earlier
    // entry in place.
    entry(index) = std::move(read);
}

void CDbClass::writeEntry(int index, CDbStream& stream) const {
    const CDbFormat& format = stream.getWriteFormat();
    const DbClassEntry& written = *entry(index);
    // Tested before the first byte goes out, so a refused entry is not left half written.
    if (isPadded(format) && written.slots.size() > format.indexSlotsPerClass)
        dbThrow(DbError::BadFormat, "A class has more indexes than the file's format can hold.");

    stream.writeChar(written.temporary ? 1 : 0);
    stream.writeChar(static_cast<std::int8_t>(written.subclasses.size()));
    stream.writeChar(static_cast<std::int8_t>(written.slots.size()));
    if (isPadded(format)) stream.writeChar(0);
    stream.writeLong(written.id);
    stream.writeULong(written.objectCount);
    stream.writeULong(written.subclassList.getRootMark());
    stream.writeULong(written.extraWord);
    const FileMark slotsStart = stream.getMark();
    for (const DbIndexSlot& slot : written.slots) writeSlot(stream, slot);
    // Fills the unused slots, so that the next entry starts where readEntry looks for it.
    if (isPadded(format)) stream.padTo(slotsStart + format.indexSlotsPerClass * slotSize(format));
}

void CDbSubclass::readEntry(int index, CDbStream& stream) {
    entry(index) = stream.readLong();
}

void CDbSubclass::writeEntry(int index, CDbStream& stream) const {
    stream.writeLong(entry(index));
}

} // namespace quillet
