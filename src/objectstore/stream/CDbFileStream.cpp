/*
 * Reads a database file through a small buffer, gathers writes in memory, and commits them so that
 * a failed commit can be undone. Writes past the old end collect in tail_ and the others in
 * pending_; readAt does not see them until flush has put them into the file. Before flush replaces
 * old bytes it saves them in a journal, from which a later writer restores the file. A reader that
 * finds a journal lays the old bytes over what it reads, and so sees the state before the commit.
 */
#include "objectstore/stream/CDbFileStream.h"

#include "objectstore/DbFailure.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <ranges>
#include <utility>

namespace quillet {
namespace {

constexpr std::uint32_t kReadAhead = 1024;
constexpr std::uint32_t kCopyBlock = 1 << 20;

// Lengths above 2147483647 are cut to that number.
std::uint32_t usableLength(const os::File& file) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(file.length(), std::numeric_limits<std::int32_t>::max()));
}

void writeTail(os::File& file, const DbFileTail& tail) {
    tail.forEachRun([&](const DbFileTail::Run& run) { file.write(run.position, run.bytes); });
}

} // namespace

void CDbFileStream::open(bool writable) {
    auto file = os::fileSystem().open(path_, writable ? os::OpenMode::ReadWrite : os::OpenMode::Read);
    std::optional<DbJournal> journal;
    if (writable)
        rollBackCutShortCommit(*file, path_);
    else
        journal = journalForReader(path_);
    // A writer rolls back first, because adopt measures the length. The journal's length and
    // ranges are set afterwards, because adopt calls close, which clears the ranges, and takes the
    // length from the file.
    adopt(path_, std::move(file));
    readOnly_ = !writable;
    if (journal) {
        length_ = journal->oldLength;
        seenThrough_ = std::move(journal->ranges);
    }
}

void CDbFileStream::adopt(std::string path, std::unique_ptr<os::File> file) {
    close();
    length_ = usableLength(*file);
    path_ = std::move(path);
    file_ = std::move(file);
    readOnly_ = false;
}

// Writes that have not been flushed are dropped.
void CDbFileStream::close() {
    file_.reset();
    readAhead_.bytes.clear();
    discardWrites();
    seenThrough_.clear();
    journalStays_ = false;
}

os::File& CDbFileStream::file() const {
    if (!file_) dbThrow(DbError::NotOpen, "The database file is not open.");
    return *file_;
}

void CDbFileStream::readRaw(FileMark position, std::span<std::uint8_t> bytes) {
    if (!seenThrough_.empty()) return readThroughJournal(position, bytes);
    if (file().read(position, bytes) == bytes.size()) return;
    // Somebody else has cut the file.
    length_ = std::min(position, usableLength(file()));
    // length_ is now no greater than position, so this check reports the short read as an error.
    requireInside(position, bytes.size());
}

void CDbFileStream::readThroughJournal(FileMark position, std::span<std::uint8_t> bytes) {
    requireInside(position, bytes.size());
    // The interrupted commit may already have cut the file, so the read may come up short. What is
    // missing is filled in from the journal below.
    std::ranges::fill(bytes, 0);
    file().read(position, bytes);
    const FileMark end = position + static_cast<FileMark>(bytes.size());
    for (const auto& [start, old] : seenThrough_) {
        const FileMark from = std::max(start, position);
        const FileMark to = std::min<FileMark>(start + static_cast<FileMark>(old.size()), end);
        // For old bytes at 100 to 150 and a read of 120 to 200, bytes 20 to 50 of the old run go
        // to the start of the result.
        if (from < to)
            std::copy(old.begin() + (from - start), old.begin() + (to - start), bytes.begin() + (from - position));
    }
}

void CDbFileStream::readAt(FileMark position, std::span<std::uint8_t> bytes) {
    auto& [start, buffer] = readAhead_;
    // The marks are unsigned, so the first test must come first: the subtraction would wrap for a
    // position before the buffer.
    if (position < start || position - start + bytes.size() > buffer.size()) {
        // Large reads go straight to the caller and leave the buffer as it is.
        if (bytes.size() >= kReadAhead) return readRaw(position, bytes);
        Bytes fresh = std::exchange(buffer, {}); // A failed read must not leave stale bytes behind.
        // Relies on the requested bytes lying within length_; beyond it the difference would wrap.
        // Near the end the buffer is shorter: 200 bytes at 4800 in a file of 5000.
        fresh.resize(std::min(kReadAhead, length_ - position));
        readRaw(position, fresh);
        readAhead_ = {position, std::move(fresh)};
    }
    std::copy_n(buffer.begin() + (position - start), bytes.size(), bytes.begin());
}

void CDbFileStream::writeAt(FileMark position, ByteSpan bytes) {
    if (tail_.empty()) tail_ = DbFileTail{length_};
    const FileMark tailStart = tail_.start();
    if (position + bytes.size() > tailStart) {
        // A write across the old end is split. With the end at 1000, 100 bytes at 950 put their
        // last 50 into the tail at 1000 and leave the first 50 pending.
        const std::size_t before = position < tailStart ? tailStart - position : 0;
        tail_.write(position + static_cast<FileMark>(before), bytes.subspan(before));
        bytes = bytes.first(before);
        if (bytes.empty()) return;
    }
    // A write that continues the previous one extends it. Its bytes also follow on in
    // pendingBytes_, because that only grows at the end.
    if (pending_.empty() || pending_.back().position + pending_.back().length != position)
        pending_.push_back({position, pendingBytes_.size(), 0});
    pending_.back().length += bytes.size();
    pendingBytes_.insert(pendingBytes_.end(), bytes.begin(), bytes.end());
}

void CDbFileStream::discardWrites() {
    pending_.clear();
    pendingBytes_.clear();
    tail_ = DbFileTail{};
}

std::vector<CDbFileStream::Run> CDbFileStream::takePendingRuns() {
    std::vector<Pending> writes = std::exchange(pending_, {});
    const Bytes bytes = std::exchange(pendingBytes_, {});
    // A commit writes each record, blob and index node once, but interleaved; in file order they mostly join up.
    // Writes that overlap keep their order, so that the later one wins.
    std::ranges::stable_sort(writes, {}, &Pending::position);
    const auto overlaps = [](const Pending& first, const Pending& next) {
        return next.position < first.position + first.length;
    };
    // Comparing neighbours is enough: in sorted order, a write that reaches into a later one also
    // reaches into the next.
    const bool ordered = std::ranges::adjacent_find(writes, overlaps) == writes.end();
    // Offsets grow with each write, so this restores the order in which they were made.
    if (!ordered) std::ranges::sort(writes, {}, &Pending::offset);

    std::vector<Run> runs;
    for (auto first = writes.begin(); first != writes.end();) {
        // The writes that follow one another in the file become one, copied once into room of its whole length.
        auto last = std::next(first);
        // Writes of 20 bytes at 100 and 30 bytes at 120 become one run of 50 at 100.
        std::size_t length = first->length;
        while (last != writes.end() && last->position == first->position + length) length += (last++)->length;
        Run& run = runs.emplace_back(Run{first->position, {}});
        run.bytes.reserve(length);
        for (; first != last; ++first) {
            const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(first->offset);
            run.bytes.insert(run.bytes.end(), from, from + static_cast<std::ptrdiff_t>(first->length));
        }
    }
    return runs;
}

void CDbFileStream::flush(std::uint32_t length) {
    // An earlier commit could not be undone. The file has to be put right first, or the bytes
    // saved below would come from a half-written state. If this fails, the pending writes are
    // still there.
    if (journalStays_) {
        rollBackCutShortCommit(file(), path_);
        journalStays_ = false;
    }
    const std::vector<Run> runs = takePendingRuns();
    const DbFileTail tail = std::exchange(tail_, DbFileTail{});
    readAhead_.bytes.clear();
    std::vector<Run> undo;
    try {
        undo = overwrittenBytes(runs, length);
        // The journal must be complete before the file changes. A commit that replaces and cuts
        // nothing has no old bytes to save and needs none.
        if (!undo.empty()) writeJournal(path_, {length_, undo});
        // Growing comes first: if there is no room for the new bytes, none of the old ones has
        // been replaced yet.
        grow(runs, tail, length);
        overwrite(runs, length);
        file().flush();
        // The journal may go only once the new contents are flushed, since until then it is the
        // way back.
        if (!undo.empty()) removeJournal(path_);
    } catch (...) {
        putBack(undo);
        throw;
    }
    // The steps above and putBack all need the old length, so it changes only after success.
    length_ = length;
}

void CDbFileStream::grow(const std::vector<Run>& runs, const DbFileTail& tail, std::uint32_t length) {
    for (const auto& [position, bytes] : runs) {
        // Writes just the part of a run beyond the old end. With an old length of 1000, a run of
        // 30 bytes at 990 puts its last 20 at 1000; a run that ends earlier is skipped.
        const FileMark start = std::max(position, length_);
        if (start - position < bytes.size()) file().write(start, ByteSpan{bytes}.subspan(start - position));
    }
    writeTail(file(), tail);
    if (length > length_) file().setLength(length);
}

std::vector<CDbFileStream::Run> CDbFileStream::overwrittenBytes(const std::vector<Run>& runs, std::uint32_t length) {
    std::vector<Run> old;
    const auto remember = [&](FileMark position, std::size_t count) {
        readRaw(position, old.emplace_back(Run{position, Bytes(count)}).bytes);
    };
    for (const auto& [position, bytes] : runs)
        if (position < length_) remember(position, std::min<std::size_t>(bytes.size(), length_ - position));
    // Cutting loses bytes too: going from 1000 to 900 saves the 100 bytes at 900.
    if (length < length_) remember(length, length_ - length);
    return old;
}

void CDbFileStream::overwrite(const std::vector<Run>& runs, std::uint32_t length) {
    for (const auto& [position, bytes] : runs)
        if (position < length_)
            file().write(position, ByteSpan{bytes}.first(std::min<std::size_t>(bytes.size(), length_ - position)));
    // The cut comes last, because writing a run beyond the new end would lengthen the file again.
    if (length < length_) file().setLength(length);
}

void CDbFileStream::putBack(const std::vector<Run>& undo) noexcept {
    try {
        for (const auto& [position, bytes] : undo | std::views::reverse) file().write(position, bytes);
        // Takes off what grow added. A file that was cut has its end back already, from the writes
        // above.
        file().setLength(length_);
        file().flush();
        removeJournal(path_);
    } catch (const Failure&) {
        // The first failure is the one to report. The journal puts the file right before the next commit, or at
        // the next open.
        journalStays_ = true;
    }
}

// Leaves this stream's own file and length_ as they are, so no journal is needed, but uses up the
// pending writes. The old contents go first and the new bytes over them.
void CDbFileStream::flushIntoCopy(os::File& copy, std::uint32_t length) {
    const std::vector<Run> runs = takePendingRuns();
    const DbFileTail tail = std::exchange(tail_, DbFileTail{});
    // What lies beyond a shorter new length is not copied.
    const std::uint32_t kept = std::min(length_, length);
    for (FileMark position = 0; position < kept; position += kCopyBlock)
        copy.write(position, readBlock(position, std::min(kCopyBlock, kept - position)));
    for (const auto& [position, bytes] : runs) copy.write(position, bytes);
    writeTail(copy, tail);
    copy.setLength(length);
}

} // namespace quillet
