/*
 * Forks copies of the test process and ends them with SIGKILL, which cannot be caught, so no
 * destructor or exit handler runs in them. A pipe carries back what the parent needs: one byte for
 * readiness, or a duration for `microsToRun`. `killAfter` goes by the clock and needs no pipe. The
 * parent reaps its child with waitpid after each kill or exit, so no zombie is left.
 */
#include "support/ChildProcess.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillet::test {
namespace {

/// Far longer than any child takes to get ready on a loaded machine; a child that hangs fails its test instead.
constexpr int kReadyTimeoutMs = 120'000;

} // namespace

ChildProcess::ChildProcess(const Work& work) {
    int ends[2] = {-1, -1};
    if (::pipe(ends) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(ends[0]);
        const int writeEnd = ends[1];
        work([writeEnd] {
            const char byte = 1;
            (void)!::write(writeEnd, &byte, 1);
            // `pause` returns after a handled signal, hence the loop.
            for (;;) ::pause();
        });
        ::_exit(1);
    }
    ::close(ends[1]);
    readyPipe_ = ends[0];
}

ChildProcess::~ChildProcess() {
    kill();
    if (readyPipe_ >= 0) ::close(readyPipe_);
}

bool ChildProcess::waitUntilReady() {
    if (readyPipe_ < 0) return false;
    pollfd ready{.fd = readyPipe_, .events = POLLIN, .revents = 0};
    if (::poll(&ready, 1, kReadyTimeoutMs) != 1) return false;
    char byte = 0;
    // A child that ended without writing closed the last write end, which also wakes `poll`; the
    // read then gives 0 bytes and the answer is false without the full wait.
    return ::read(readyPipe_, &byte, 1) == 1;
}

void ChildProcess::kill() {
    // Makes a second call harmless, as when the destructor follows an explicit kill. A pid of -1
    // would signal every process this one may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

int microsToRun(const std::function<void()>& work) {
    int ends[2] = {-1, -1};
    if (::pipe(ends) != 0) return 1;
    const pid_t child = ::fork();
    if (child == 0) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto micros = static_cast<std::int64_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
        (void)!::write(ends[1], &micros, sizeof micros);
        ::_exit(0);
    }
    ::close(ends[1]);
    std::int64_t micros = 1;
    if (child > 0 && ::read(ends[0], &micros, sizeof micros) != sizeof micros) micros = 1;
    ::close(ends[0]);
    int status = 0;
    if (child > 0) ::waitpid(child, &status, 0);
    // Work that took less than a microsecond counts as 1.
    return static_cast<int>(std::max<std::int64_t>(micros, 1));
}

void killAfter(int micros, const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        for (;;) ::pause();
    }
    if (child < 0) return;
    ::usleep(static_cast<useconds_t>(micros));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
}

} // namespace quillet::test
