/*
 * Turns one whole file into another, packed or unpacked. Both directions run through
 * `convertFile`, which reads the source into memory, opens a replacement for the destination, lets
 * a callback fill it and commits last, so a failure on the way commits nothing. Gzip data moves
 * through a fixed buffer in `pump`, while RDC1 is coded in memory by the packing functions.
 * Damaged input travels as `DamagedData`, other trouble as `Failure`, and `convertFile` turns both
 * into false.
 */
#include "util/packing/FileCompression.h"

#include "platform/os/FileSystem.h"
#include "util/Errors.h"
#include "util/files/FileChecks.h"
#include "util/packing/Rdc.h"
#include "util/packing/UnpackLimit.h"

#include <zlib.h>

#include <array>
#include <limits>
#include <memory>

namespace quillet {
namespace {

// Adding 16 to the window bits makes zlib read and write a gzip wrapper in place of its own.
constexpr int kGzipWindowBits = MAX_WBITS + 16;
constexpr int kDefaultMemoryLevel = 8;

/// The source is not what its first bytes say.
struct DamagedData {};

bool isGzip(ByteSpan bytes) {
    return asText(bytes).starts_with("\x1F\x8B");
}

/// Runs `step` over the input until the stream ends, writing no more than `room` bytes; answers the input that is
/// left.
template <class Step>
ByteSpan pump(z_stream& stream, ByteSpan input, os::FileReplacement& out, std::uint64_t& room, Step step) {
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    std::array<std::uint8_t, kRdcBlockSize> buffer;
    for (int result = Z_OK; result != Z_STREAM_END;) {
        stream.next_out = buffer.data();
        stream.avail_out = buffer.size();
        result = step();
        // A stream cut short ends here too: once the input is used up, inflate can make no
        // progress and answers Z_BUF_ERROR, so the loop cannot spin.
        if (result != Z_OK && result != Z_STREAM_END) throw DamagedData{};
        const std::size_t produced = buffer.size() - stream.avail_out;
        // Checked before the append, so the piece that would cross the limit is not written. With
        // 10000 bytes of room left, a full buffer of 16384 throws.
        if (produced > room) throw Failure(kUnpackedTooLarge);
        room -= produced;
        out.append(ByteSpan(buffer).first(produced));
    }
    return input.last(stream.avail_in);
}

void writeGzip(ByteSpan data, os::FileReplacement& out) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kDefaultMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        throw Failure(os::OutOfMemory);
    const std::unique_ptr<z_stream, decltype(&deflateEnd)> end(&stream, deflateEnd);
    // Packing has no limit of its own; the largest value keeps the check in `pump` from firing.
    std::uint64_t room = std::numeric_limits<std::uint64_t>::max();
    pump(stream, data, out, room, [&] { return deflate(&stream, Z_FINISH); });
}

void writeGunzipped(ByteSpan data, os::FileReplacement& out) {
    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindowBits) != Z_OK) throw Failure(os::OutOfMemory);
    const std::unique_ptr<z_stream, decltype(&inflateEnd)> end(&stream, inflateEnd);
    // One allowance for the whole file: `pump` lowers it by reference, so several streams together
    // cannot pass the limit that a single one must keep.
    std::uint64_t room = unpackLimit(data.size());
    while (isGzip(data)) { // A gzip file may hold several streams, one behind the other.
        data = pump(stream, data, out, room, [&] { return inflate(&stream, Z_NO_FLUSH); });
        // Readies the same state for a next stream; bytes behind the last one that do not start
        // like gzip end the loop.
        inflateReset(&stream);
    }
}

template <class Convert>
bool convertFile(const MString& source, const MString& destination, const char* cannotRead, const char* cannotWrite,
                 std::int32_t* failureCode, Convert convert) {
    // Declared outside the try so that the handlers can tell which step threw and pick the message
    // for it. `commit` still counts as Writing.
    enum { Reading, Opening, Writing } stage = Reading;
    if (failureCode) *failureCode = 0;
    try {
        const Bytes data = os::readFile(toSystemPath(source));
        stage = Opening;
        os::FileReplacement out(toSystemPath(destination));
        stage = Writing;
        convert(data, out);
        out.commit();
        return true;
    } catch (const DamagedData&) {
        report_error_alert("Can't read compressed block.");
    } catch (const Failure& failure) {
        if (failureCode) *failureCode = failure.code();
        if (failure.code() == kUnpackedTooLarge) return false;
        if (stage == Reading) report_error_alert(cannotRead, source);
        if (stage == Opening) report_error_alert("Can't open %s for output.", destination);
        if (stage == Writing) report_error_alert(cannotWrite, failure.code());
    }
    return false;
}

} // namespace

bool compressFile(const MString& source, const MString& destination, PackMode mode, std::int32_t* failureCode) {
    return convertFile(source, destination, "Can't open %s for input.", "Error writing compressed data. errno = %d",
                       failureCode, [mode](ByteSpan data, os::FileReplacement& out) {
                           switch (mode) {
                           case PackMode::Raw: return out.append(data);
                           case PackMode::Rdc1: return out.append(rdcPack(data));
                           case PackMode::Zlib: return writeGzip(data, out);
                           }
                           throw Failure(os::BadParameter);
                       });
}

bool isPackedFile(const MString& path) {
    constexpr std::size_t kSniffedLength = 16;
    try {
        const auto file = os::fileSystem().open(toSystemPath(path), os::OpenMode::Read);
        Bytes start(kSniffedLength);
        // Cut to what was really read, so a file shorter than a signature is compared by its own
        // bytes and not by zero filling.
        start.resize(file->read(0, start));
        return isGzip(start) || isRdcContainer(start) || asText(start).starts_with("PK\x03\x04");
    } catch (const Failure&) {
        return false;
    }
}

bool decompressFile(const MString& source, const MString& destination, std::int32_t* failureCode) {
    return convertFile(source, destination, "Unable to open %s in decompressFile.",
                       "Error writing uncompressed data. errno = %d", failureCode,
                       [](ByteSpan data, os::FileReplacement& out) {
                           if (isGzip(data)) return writeGunzipped(data, out);
                           if (!isRdcContainer(data)) return out.append(data);
                           // This path has no `room`: `unpackData` bounds the claimed size by the
                           // packed size before it allocates.
                           const auto plain = unpackData(data, PackMode::Rdc1);
                           if (!plain) throw DamagedData{};
                           out.append(*plain);
                       });
}

} // namespace quillet
