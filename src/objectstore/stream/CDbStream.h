#pragma once

#include "objectstore/CDbFormat.h"
#include "objectstore/DbTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quillet {

/// Lays the fields of records down one after the other, and reads them back in the same order.
/// Integers are big-endian, floating values little-endian. A read that passes the end raises EndOfFile.
class CDbStream {
public:
    virtual ~CDbStream() = default;

    /// The format of what the stream holds, for readers; and the one in which records are written.
    [[nodiscard]] const CDbFormat& getStoredFormat() const { return *storedFormat_; }
    [[nodiscard]] const CDbFormat& getWriteFormat() const { return *writeFormat_; }
    void setFormats(const CDbFormat& stored, const CDbFormat& write);
    /// The program version that wrote what is being read; see dbFileVersion.
    [[nodiscard]] std::uint32_t getFileVersion() const { return getStoredFormat().fileVersion; }

    [[nodiscard]] FileMark getMark() const { return mark_; }
    void setMark(FileMark mark) { mark_ = mark; }
    [[nodiscard]] virtual std::uint32_t getLength() const = 0;

    bool readBoolean();
    std::int8_t readChar();
    std::int16_t readShort();
    std::uint16_t readUShort();
    std::int32_t readLong();
    std::uint32_t readULong();
    float readFloat();
    double readDouble();
    /// A length byte and that many characters, of which at most `bufferSize - 1` are kept.
    std::string readString(std::size_t bufferSize = 256);
    void readBytes(std::span<std::uint8_t> bytes);
    /// Reads somewhere else without moving the mark.
    [[nodiscard]] Bytes readBlock(FileMark position, std::uint32_t length);

    void writeBoolean(bool value);
    void writeChar(std::int8_t value);
    void writeShort(std::int16_t value);
    void writeUShort(std::uint16_t value);
    void writeLong(std::int32_t value);
    void writeULong(std::uint32_t value);
    void writeFloat(float value);
    void writeDouble(double value);
    /// A length byte and at most `bufferSize - 1` characters.
    void writeString(std::string_view text, std::size_t bufferSize = 256);
    void writeBytes(ByteSpan bytes);
    /// Writes zeros up to `end`.
    void padTo(FileMark end);

    /// Raises EndOfFile, and counts as damage, unless the range lies inside the stream.
    void requireInside(FileMark position, std::size_t length);
    /// For a reader that meets what no writer can have written: raises BadData, and remembers it.
    [[noreturn]] void reportDamage(std::string_view what);
    [[nodiscard]] bool isDamaged() const { return damaged_; }
    void setDamaged(bool damaged) { damaged_ = damaged; }

protected:
    /// Fills `bytes` from a range that lies inside the stream.
    virtual void readAt(FileMark position, std::span<std::uint8_t> bytes) = 0;
    virtual void writeAt(FileMark position, ByteSpan bytes) = 0;

private:
    [[nodiscard]] ByteReader readNumber(std::size_t width, ByteOrder order = ByteOrder::Big);
    [[nodiscard]] ByteWriter& startNumber(ByteOrder order = ByteOrder::Big);

    FileMark mark_ = 0;
    const CDbFormat* storedFormat_ = nullptr;
    const CDbFormat* writeFormat_ = nullptr;
    std::array<std::uint8_t, 8> numberRead_{};
    ByteWriter numberWritten_;
    bool damaged_ = false;
};

} // namespace quillet
