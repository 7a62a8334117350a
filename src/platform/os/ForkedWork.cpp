/*
 * Runs tasks in forked copies of the process and brings their results back, over one pipe for each
 * copy. `start` forks: the copy disappears into `runCopy`, which never returns, and the maker
 * keeps a `Copy` with the process and the reading end. `collect` polls the open pipes, hands
 * messages to the listener as they come, waits for the processes once all pipes are closed, and
 * answers the results in the order of the `start` calls. A task sees the maker's memory as it was
 * at the fork, but what it changes there stays in the copy; only what goes through the pipe comes
 * back.
 */
#include "platform/os/ForkedWork.h"

#include "platform/os/Failure.h"
#include "platform/os/SystemError.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace quillet::os {
namespace {

/// Each message on a copy's pipe: a kind, the length of what follows, and that.
enum class Kind : std::uint8_t {
    Message = 1,
    Result = 2,
    Failure = 3, ///< an error code, then its message
};
// One byte for the kind and eight for the length, so a message of 3 bytes takes 12 on the pipe.
// `put` and `takeMessages` must agree on this.
constexpr std::size_t kHeaderSize = 1 + 8;
constexpr std::size_t kReadSize = 1 << 16;
/// How long `collect` waits for a copy before it asks whether to go on.
constexpr int kPollMilliseconds = 50;
constexpr int kFailedCopy = 1;
constexpr const char* kUnfinished = "A process that shared the work ended before finishing it.";

// A local static, so functions can be registered even during static initialisation.
std::vector<void (*)()>& forgetters() {
    static std::vector<void (*)()> all;
    return all;
}

/// Writes everything, or ends the copy: its maker is gone.
void writeAll(int descriptor, ByteSpan data) {
    for (std::size_t done = 0; done < data.size();) {
        const ssize_t count = ::write(descriptor, data.data() + done, data.size() - done);
        if (count < 0 && errno == EINTR) continue;
        // `_exit` skips the exit handlers and static destructors that the copy inherited, which
        // are the maker's to run.
        if (count <= 0) ::_exit(kFailedCopy);
        done += static_cast<std::size_t>(count);
    }
}

class PipeChannel final : public ForkedWork::Channel {
public:
    explicit PipeChannel(int descriptor) : descriptor_(descriptor) {}

    void send(ByteSpan message) override { put(Kind::Message, message); }

    void put(Kind kind, ByteSpan body) {
        ByteWriter header;
        header.u8(static_cast<std::uint8_t>(kind)).u64(body.size());
        writeAll(descriptor_, header.data());
        writeAll(descriptor_, body);
    }

private:
    int descriptor_;
};

[[noreturn]] void runCopy(int descriptor, pid_t maker, const ForkedWork::Task& task) {
    // A copy that outlives its maker would work for nobody; its maker may have gone before it could be told so.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Tested after the signal is asked for, not before: a maker that ends earlier shows as a
    // changed parent, and one that ends later sets off the signal.
    if (::getppid() != maker) ::_exit(kFailedCopy);
    // These run in the copy only, before the task starts.
    for (void (*forget)() : forgetters()) forget();
    PipeChannel channel{descriptor};
    int status = 0;
    try {
        channel.put(Kind::Result, task(channel));
    } catch (const Failure& failure) {
        channel.put(Kind::Failure, ByteWriter{}.i32(failure.code()).text(failure.what()).data());
        status = kFailedCopy;
    } catch (const std::exception& error) {
        channel.put(Kind::Failure, ByteWriter{}.i32(InputOutput).text(error.what()).data());
        status = kFailedCopy;
    } catch (...) {
        // There is no text to send here; `reap` sees the exit status and supplies a general
        // message.
        status = kFailedCopy;
    }
    ::_exit(status);
}

} // namespace

int processorCount() {
    cpu_set_t set;
    // The affinity mask counts only the processors this process may run on, which can be fewer
    // than the machine has.
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
    return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}

int idleProcessorCount() {
    const int processors = processorCount();
    double load = 0;
    if (::getloadavg(&load, 1) != 1) return processors;
    // With 8 processors a load of 2.6 rounds to 3 and leaves 5; a load of 20 still gives 1.
    return std::clamp(processors - static_cast<int>(std::lround(load)), 1, processors);
}

// `fork` carries over only the calling thread, so a lock that another thread held at that moment
// stays locked in the copy. Under the address sanitizer the answer is therefore true only while
// this process has a single thread, and false when the threads cannot be counted.
bool copiesCanAllocate() {
#if defined(__SANITIZE_ADDRESS__)
    // The threads of this process, one folder each.
    std::error_code error;
    const std::filesystem::directory_iterator threads{"/proc/self/task", error};
    return !error && std::distance(begin(threads), end(threads)) == 1;
#else
    return true;
#endif
}

void onEachForkedCopy(void (*forget)()) {
    forgetters().push_back(forget);
}

/// A copy as its maker sees it: its process, the reading end of its pipe, and what has come through it.
struct ForkedWork::Copy {
    pid_t process = -1;
    int pipe = -1;
    Bytes received;
    std::size_t read = 0; ///< of `received`, handed on already
    std::optional<Bytes> result;
    std::optional<Failure> failure;

    [[nodiscard]] bool open() const { return pipe >= 0; }

    void close() {
        // Setting the pipe to -1 makes a second call harmless and takes the copy out of the
        // polling.
        if (pipe >= 0) ::close(std::exchange(pipe, -1));
    }

    /// Hands on each whole message that has come; false as soon as the work is cancelled after one.
    bool takeMessages(std::size_t index, const Listener& heard, const std::function<bool()>& cancelled) {
        for (;;) {
            // Parsing starts behind what was handed on, and an incomplete message waits for more
            // bytes. With 20 bytes received and a first body of 3, `read` moves to 12; the 8 bytes
            // left are less than a header, so the loop ends.
            ByteReader reader{ByteSpan{received}.subspan(read)};
            if (reader.remaining() < kHeaderSize) break;
            const auto kind = static_cast<Kind>(reader.u8());
            const std::uint64_t length = reader.u64();
            if (reader.remaining() < length) break;
            const ByteSpan body = reader.bytes(length);
            if (kind == Kind::Message) {
                // `body` points into `received`, which later reads change, so a listener has to
                // copy what it wants to keep.
                heard(index, body);
                if (cancelled()) return false;
            }
            if (kind == Kind::Result) result.emplace(body.begin(), body.end());
            if (kind == Kind::Failure) {
                ByteReader failed{body};
                const std::int32_t code = failed.i32();
                failure.emplace(code, std::string{asText(failed.bytes(failed.remaining()))});
            }
            read += kHeaderSize + length;
        }
        // The buffer is emptied only once everything in it was handed on, which spares moving the
        // rest forward after each message.
        if (read == received.size()) {
            received.clear();
            read = 0;
        }
        return true;
    }

    /// False once the copy has closed its end.
    bool receive() {
        std::array<std::uint8_t, kReadSize> buffer;
        const ssize_t count = ::read(pipe, buffer.data(), buffer.size());
        // An interruption is not the end; any other error but `EAGAIN` is treated like a closed
        // pipe.
        if (count < 0) return errno == EINTR || errno == EAGAIN;
        received.insert(received.end(), buffer.begin(), buffer.begin() + count);
        return count > 0;
    }

    /// Once its pipe is closed: waits until it is gone.
    void reap() {
        if (process < 0) return;
        int status = 0;
        while (::waitpid(process, &status, 0) < 0 && errno == EINTR) {
        }
        // The system may give the number to another process now, so it must not be waited for or
        // killed again.
        process = -1;
        const bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        // A failure that the copy reported itself is kept. Otherwise a signal, a non-zero status
        // or a missing result becomes the general one, so after this a copy without a result
        // always has a failure.
        if ((!succeeded || !result) && !failure) failure.emplace(InputOutput, kUnfinished);
    }
};

ForkedWork::ForkedWork() = default;

ForkedWork::~ForkedWork() {
    endAll();
}

// Each side closes the end it does not use. The maker's writing end must be closed before the next
// `start`, or the next copy would inherit it and this pipe would not end until that copy did.
void ForkedWork::start(Task task) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) failFromErrno("pipe");
    // Asked before the fork, so that the copy knows its true maker even if that is gone by the
    // time it looks.
    const pid_t maker = ::getpid();
    const pid_t process = ::fork();
    if (process < 0) {
        // Closing the pipe could change `errno`, so the reason for the failed fork is put aside
        // and restored.
        const int error = errno;
        ::close(ends[0]);
        ::close(ends[1]);
        errno = error;
        failFromErrno("fork");
    }
    if (process == 0) {
        ::close(ends[0]);
        runCopy(ends[1], maker, task);
    }
    ::close(ends[1]);
    auto copy = std::make_unique<Copy>();
    copy->process = process;
    copy->pipe = ends[0];
    copies_.push_back(std::move(copy));
}

// Blocks until every pipe is closed or the work is cancelled. If `heard` or `cancelled` throws,
// the copies are left for the destructor to end.
std::optional<std::vector<Bytes>> ForkedWork::collect(const Listener& heard, const std::function<bool()>& cancelled) {
    std::vector<pollfd> waiting;
    for (;;) {
        waiting.clear();
        for (const auto& copy : copies_)
            if (copy->open()) waiting.push_back({.fd = copy->pipe, .events = POLLIN, .revents = 0});
        if (waiting.empty()) break;
        if (cancelled()) {
            endAll();
            return std::nullopt;
        }
        // The timeout lets `cancelled` be asked again even when no copy sends anything. After an
        // interruption `revents` is still 0 throughout, so the round below does nothing.
        if (::poll(waiting.data(), waiting.size(), kPollMilliseconds) < 0 && errno != EINTR) failFromErrno("poll");
        for (std::size_t index = 0; index < copies_.size(); ++index) {
            Copy& copy = *copies_[index];
            const auto ready = std::ranges::find_if(waiting, [&](const pollfd& one) { return one.fd == copy.pipe; });
            // `revents` is also set when a copy has merely closed its end; `receive` then reads 0
            // bytes and the pipe is closed below.
            if (!copy.open() || ready == waiting.end() || ready->revents == 0) continue;
            const bool more = copy.receive();
            if (!copy.takeMessages(index, heard, cancelled)) {
                endAll();
                return std::nullopt;
            }
            if (!more) copy.close();
        }
    }
    std::vector<Bytes> results;
    std::optional<Failure> failure;
    // All copies are reaped before anything is thrown, so no ended process is left behind. If
    // several failed, the one started first is reported.
    for (const auto& copy : copies_) {
        copy->reap();
        if (copy->failure && !failure) failure = copy->failure;
        results.push_back(copy->result.value_or(Bytes{}));
    }
    copies_.clear();
    if (failure) throw *failure;
    if (cancelled()) return std::nullopt;
    return results;
}

void ForkedWork::endAll() noexcept {
    // All are killed before the first wait, so that they end side by side. `SIGKILL` cannot be
    // caught, so the waits below do not depend on the tasks.
    for (const auto& copy : copies_)
        if (copy->process > 0) ::kill(copy->process, SIGKILL);
    for (const auto& copy : copies_) {
        copy->close();
        if (copy->process > 0) {
            while (::waitpid(copy->process, nullptr, 0) < 0 && errno == EINTR) {
            }
            copy->process = -1;
        }
    }
    copies_.clear();
}

} // namespace quillet::os
