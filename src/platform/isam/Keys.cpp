/*
 * Builds and adjusts the byte strings that an index stores as keys. keyOfRecord cuts the segments
 * out of a record, while transformKey takes segment bytes already laid end to end; both use
 * transformSegment, so their results agree byte for byte. writeSerial changes the record itself,
 * so it has to run before keyOfRecord if a serial segment is to carry the new number into the key.
 */
#include "platform/isam/Keys.h"

#include <algorithm>

namespace quillet::isam {
namespace {

constexpr std::size_t kSerialLength = 4;
constexpr std::uint8_t kLastByte = 0xFF;

// Upper-casing has to come before the complement, which moves letters out of the a to z range.
// With both, 'a' (0x61) becomes 0x41 and then 0xBE.
void transformSegment(std::uint8_t mode, std::span<std::uint8_t> bytes) {
    if ((mode & ~Descending) == Upper)
        for (std::uint8_t& byte : bytes)
            if (byte >= 'a' && byte <= 'z') byte = static_cast<std::uint8_t>(byte - 'a' + 'A');
    if (mode & Descending)
        for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(kLastByte - byte);
}

} // namespace

std::size_t ownKeyLength(const IndexDefinition& index) {
    std::size_t length = 0;
    for (const KeySegment& segment : index.segments) length += segment.length;
    return length;
}

Bytes keyOfRecord(const IndexDefinition& index, ByteSpan record, std::uint32_t serial) {
    Bytes key;
    key.reserve(ownKeyLength(index) + kSerialLength);
    for (const KeySegment& segment : index.segments) {
        const std::size_t start = key.size();
        // The new bytes are zeros, so whatever a short record lacks stays zero, or turns into 0xFF
        // in a descending segment.
        key.resize(start + segment.length);
        if (segment.offset < record.size()) {
            const std::size_t available = std::min<std::size_t>(segment.length, record.size() - segment.offset);
            std::copy_n(record.begin() + segment.offset, available, key.begin() + static_cast<std::ptrdiff_t>(start));
        }
        transformSegment(segment.mode, std::span{key}.subspan(start));
    }
    // High byte first, so byte order among otherwise equal keys follows the serial, even behind
    // descending segments.
    if (index.duplicates)
        for (int shift = 24; shift >= 0; shift -= 8) key.push_back(static_cast<std::uint8_t>(serial >> shift));
    return key;
}

void transformKey(const IndexDefinition& index, std::span<std::uint8_t> key) {
    std::size_t start = 0;
    for (const KeySegment& segment : index.segments) {
        if (start >= key.size()) return;
        transformSegment(segment.mode, key.subspan(start, std::min<std::size_t>(segment.length, key.size() - start)));
        start += segment.length;
    }
}

// A trailing 0xFF cannot be raised, so it is dropped and the byte before it is raised: 41 FF gives
// 42, and FF FF gives an empty key.
Bytes keyAfterPrefix(ByteSpan prefix) {
    Bytes after{prefix.begin(), prefix.end()};
    while (!after.empty() && after.back() == kLastByte) after.pop_back();
    if (!after.empty()) ++after.back();
    return after;
}

void writeSerial(const FileDefinition& definition, std::span<std::uint8_t> record, std::uint32_t serial) {
    for (const IndexDefinition& index : definition.indexes)
        for (const KeySegment& segment : index.segments)
            if ((segment.mode & ~Descending) == Serial && segment.offset + kSerialLength <= record.size())
                for (std::size_t i = 0; i < kSerialLength; ++i)
                    record[segment.offset + i] = static_cast<std::uint8_t>(serial >> (8 * (kSerialLength - 1 - i)));
}

} // namespace quillet::isam
