/*
 * Gives streams one interface over a growing byte array or an open file, with positions and sizes
 * held to 32 signed bits. Writes compute their end position first, so a range that does not fit
 * fails before any byte changes. Errors from file calls are mapped to the engine's codes on the
 * way out.
 */
#include "richtext/stream/Medium.h"

#include "platform/os/FileSystem.h"
#include "richtext/document/Errors.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

namespace quillet {
namespace {

constexpr std::int64_t kLargestMedium = std::numeric_limits<std::int32_t>::max();

std::int32_t endOf(std::int32_t position, std::size_t count) {
    if (position < 0) rtFailure(RtError::EndOfFile);
    // Added in 64 bits so that the sum cannot wrap: position 2147483647 plus one byte gives
    // 2147483648 and fails as a full disk.
    const std::int64_t end = position + static_cast<std::int64_t>(count);
    if (end > kLargestMedium) rtFailure(RtError::DiskFull);
    return static_cast<std::int32_t>(end);
}

template <class Action>
auto withFoldedErrors(Action action) {
    try {
        return action();
    } catch (const Failure& failure) {
        rtFailure(rtMapFileError(failure.code()));
    }
}

} // namespace

void rtAppendBytes(RtBytes& to, std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    const std::size_t at = to.size();
    const bool own =
        at > 0 && std::less_equal<>{}(to.data(), bytes.data()) && std::less<>{}(bytes.data(), to.data() + at);
    // Resizing may move the array and leave `bytes` dangling, so a source inside it is remembered
    // as an offset. Appending three bytes from offset 2 of an array of eight copies from 2 to 8 in
    // the resized array.
    const std::size_t from = own ? static_cast<std::size_t>(bytes.data() - to.data()) : 0;
    to.resize(at + bytes.size());
    std::memcpy(to.data() + at, own ? to.data() + from : bytes.data(), bytes.size());
}

void RtMemoryMedium::read(std::int32_t position, std::span<std::uint8_t> bytes) {
    // The sign is tested first so that the subtraction cannot overflow. An empty read exactly at
    // the end succeeds; past the end it fails.
    if (position < 0 || std::ssize(bytes) > size() - position) rtFailure(RtError::EndOfFile);
    std::copy_n(bytes_.begin() + position, bytes.size(), bytes.begin());
}

std::int32_t RtMemoryMedium::write(std::int32_t position, std::span<const std::uint8_t> bytes) {
    const std::int32_t end = endOf(position, bytes.size());
    // A stream is written from start to end, and each write adds to it.
    if (position == size()) {
        rtAppendBytes(bytes_, bytes);
        return end;
    }
    // Overwriting inside the array leaves the bytes after `end` as they are; the array grows only
    // when the write runs past it.
    if (end > size()) setSize(end);
    std::ranges::copy(bytes, bytes_.begin() + position);
    return end;
}

void RtMemoryMedium::setSize(std::int32_t size) {
    // With a count of zero, `endOf` only turns away negative sizes.
    bytes_.setCount(endOf(size, 0));
}

void RtFileMedium::read(std::int32_t position, std::span<std::uint8_t> bytes) {
    const auto readAll = [&] { return file_.read(static_cast<std::uint64_t>(position), bytes) == bytes.size(); };
    // The position is tested before the call, since a negative one would turn into a huge unsigned
    // offset. A short read counts as the end of the file.
    if (position < 0 || !withFoldedErrors(readAll)) rtFailure(RtError::EndOfFile);
}

std::int32_t RtFileMedium::write(std::int32_t position, std::span<const std::uint8_t> bytes) {
    const std::int32_t end = endOf(position, bytes.size());
    withFoldedErrors([&] { file_.write(static_cast<std::uint64_t>(position), bytes); });
    return end;
}

std::int32_t RtFileMedium::size() {
    const std::uint64_t length = withFoldedErrors([&] { return file_.length(); });
    // A longer file has no valid 32-bit size, so it is refused rather than truncated.
    if (length > static_cast<std::uint64_t>(kLargestMedium)) rtFailure(RtError::InputOutput);
    return static_cast<std::int32_t>(length);
}

void RtFileMedium::setSize(std::int32_t size) {
    withFoldedErrors([&] { file_.setLength(static_cast<std::uint64_t>(endOf(size, 0))); });
}

} // namespace quillet
