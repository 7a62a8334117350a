#include "support/ChildProcess.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace quillet::test {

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
    char byte = 0;
    return readyPipe_ >= 0 && ::read(readyPipe_, &byte, 1) == 1;
}

void ChildProcess::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

} // namespace quillet::test
