/*
 * Turns the fields of a record into bytes at a mark, and bytes back into fields. The typed reads
 * pass through `readBytes` and the typed writes through `writeBytes`, which move the mark on by
 * what they handled and leave the storage to `readAt` and `writeAt` of the derived class. Reads
 * are checked against `getLength()` first; writes are not, as they may extend the stream. Fields
 * carry no tags, so a reader must ask for the same types in the order in which they were written.
 */
#include "objectstore/stream/CDbStream.h"

#include "objectstore/DbFailure.h"

#include <algorithm>

namespace quillet {
namespace {

// A size of 0 or 1 leaves room for no character, 20 for 19, and anything from 256 up for 255, the
// most that the length byte can state.
std::size_t charactersFitting(std::size_t bufferSize) {
    return std::clamp<std::size_t>(bufferSize, 1, 256) - 1;
}

/// The low `Width` bytes of `value`, the highest first. A record is mostly such numbers, so they skip the writer.
template <std::size_t Width>
std::array<std::uint8_t, Width> bigEndian(std::uint64_t value) {
    // For a `Width` of 2 and the value 0x1234, 0x34 goes to `bytes[1]` first, then 0x12 to
    // `bytes[0]`.
    std::array<std::uint8_t, Width> bytes;
    for (std::size_t i = Width; i > 0; --i, value >>= 8) bytes[i - 1] = static_cast<std::uint8_t>(value);
    return bytes;
}

} // namespace

void CDbStream::setFormats(const CDbFormat& stored, const CDbFormat& write) {
    storedFormat_ = &stored;
    writeFormat_ = &write;
}

void CDbStream::requireInside(FileMark position, std::size_t length) {
    const std::uint32_t end = getLength();
    // The position is compared first, so that `end - position` cannot wrap below zero. An empty
    // range exactly at the end passes.
    if (position <= end && length <= end - position) return;
    damaged_ = true;
    dbThrow(DbError::EndOfFile, "The database file is cut off or damaged: a record lies beyond its end.");
}

void CDbStream::reportDamage(std::string_view what) {
    damaged_ = true;
    dbThrow(DbError::BadData, "The database file is damaged: " + std::string{what} + ".");
}

void CDbStream::readBytes(std::span<std::uint8_t> bytes) {
    requireInside(mark_, bytes.size());
    readAt(mark_, bytes);
    // Moved only after the read succeeded, so a read that throws leaves the mark at the field's
    // start.
    mark_ += static_cast<FileMark>(bytes.size());
}

Bytes CDbStream::readBlock(FileMark position, std::uint32_t length) {
    // Checked before the block is allocated, so a damaged length cannot ask for more memory than
    // the stream is long.
    requireInside(position, length);
    Bytes block(length);
    readAt(position, block);
    return block;
}

ByteReader CDbStream::readNumber(std::size_t width, ByteOrder order) {
    // `width` may be at most 8, the size of `numberRead_`.
    const std::span<std::uint8_t> bytes = std::span{numberRead_}.first(width);
    readBytes(bytes);
    return ByteReader{bytes, order};
}

bool CDbStream::readBoolean() {
    return readNumber(1).u8() != 0;
}
std::int8_t CDbStream::readChar() {
    return readNumber(1).i8();
}
std::int16_t CDbStream::readShort() {
    return readNumber(2).i16();
}
std::uint16_t CDbStream::readUShort() {
    return readNumber(2).u16();
}
std::int32_t CDbStream::readLong() {
    return readNumber(4).i32();
}
std::uint32_t CDbStream::readULong() {
    return readNumber(4).u32();
}
float CDbStream::readFloat() {
    return readNumber(4, ByteOrder::Little).f32();
}
double CDbStream::readDouble() {
    return readNumber(8, ByteOrder::Little).f64();
}

std::string CDbStream::readString(std::size_t bufferSize) {
    Bytes characters(readNumber(1).u8());
    // All the stored characters are read, even those that are dropped, so that the mark reaches
    // the next field. With a stored length of 10 and a `bufferSize` of 5, four characters are kept
    // and the mark moves by 11.
    readBytes(characters);
    return std::string{asText(characters).substr(0, charactersFitting(bufferSize))};
}

void CDbStream::writeBytes(ByteSpan bytes) {
    if (bytes.empty()) return;
    writeAt(mark_, bytes);
    mark_ += static_cast<FileMark>(bytes.size());
}

ByteWriter& CDbStream::startNumber(ByteOrder order) {
    // One buffer serves all these writes, so its bytes must be written out before the next number
    // is started.
    numberWritten_.clear();
    numberWritten_.setOrder(order);
    return numberWritten_;
}

void CDbStream::writeBoolean(bool value) {
    writeBytes(bigEndian<1>(value ? 0xFF : 0));
}
void CDbStream::writeChar(std::int8_t value) {
    writeBytes(bigEndian<1>(static_cast<std::uint8_t>(value)));
}
void CDbStream::writeShort(std::int16_t value) {
    writeBytes(bigEndian<2>(static_cast<std::uint16_t>(value)));
}
void CDbStream::writeUShort(std::uint16_t value) {
    writeBytes(bigEndian<2>(value));
}
void CDbStream::writeLong(std::int32_t value) {
    writeBytes(bigEndian<4>(static_cast<std::uint32_t>(value)));
}
void CDbStream::writeULong(std::uint32_t value) {
    writeBytes(bigEndian<4>(value));
}
void CDbStream::writeFloat(float value) {
    writeBytes(startNumber(ByteOrder::Little).f32(value).data());
}
void CDbStream::writeDouble(double value) {
    writeBytes(startNumber(ByteOrder::Little).f64(value).data());
}

void CDbStream::writeString(std::string_view text, std::size_t bufferSize) {
    // Cut before the length is taken, so the length byte and the characters agree.
    text = text.substr(0, charactersFitting(bufferSize));
    writeBytes(startNumber().u8(static_cast<std::uint8_t>(text.size())).text(text).data());
}

void CDbStream::padTo(FileMark end) {
    // From mark 0 to 2500 this writes 1024, 1024 and 452 bytes; a mark at or past `end` writes
    // nothing.
    static constexpr std::array<std::uint8_t, 1024> kZeros{};
    while (mark_ < end) writeBytes(ByteSpan{kZeros}.first(std::min<std::size_t>(kZeros.size(), end - mark_)));
}

} // namespace quillet
