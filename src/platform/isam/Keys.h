#pragma once

#include "platform/isam/Isam.h"

namespace quillet::isam {

/// The stored key of a record in one index: its segments, each in its stored form, and the serial number for an
/// index with duplicates. Bytes behind the end of a short record count as zeros.
Bytes keyOfRecord(const IndexDefinition& index, ByteSpan record, std::uint32_t serial);

/// Turns the raw bytes of the segments, in segment order, into their stored form, as far as `key` reaches.
void transformKey(const IndexDefinition& index, std::span<std::uint8_t> key);

/// The length of the index's key without the serial number that duplicates end with.
std::size_t ownKeyLength(const IndexDefinition& index);

/// Writes the serial, big-endian, into each serial segment of the definition's indexes that the record holds whole.
void writeSerial(const FileDefinition& definition, std::span<std::uint8_t> record, std::uint32_t serial);

/// The first key behind every key that begins with `prefix`; empty when there is none.
Bytes keyAfterPrefix(ByteSpan prefix);

} // namespace quillet::isam
