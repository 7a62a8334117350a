#pragma once

#include <functional>
#include <sys/types.h>

namespace quillet::test {

/// Runs `work` in a copy of this process, for what must hold between processes: record locks. The child calls
/// `ready` once the parent may go on, which never returns: the child stays as it is until it is killed. A child that
/// returns from `work` without calling it ends at once. It must not touch what the parent has open.
class ChildProcess {
public:
    using Work = std::function<void(const std::function<void()>& ready)>;

    explicit ChildProcess(const Work& work);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// False when the child ended without calling `ready`, or has not called it within two minutes.
    bool waitUntilReady();
    /// As a power cut would end it: no clean-up runs.
    void kill();

private:
    pid_t pid_ = -1;
    int readyPipe_ = -1;
};

/// Runs `work` in a copy of this process and kills that after `micros` microseconds, as a power cut would, wherever
/// it is; a child whose work ends before waits to be killed.
void killAfter(int micros, const std::function<void()>& work);
/// How long `work` takes in a copy of this process, in microseconds: the span in which to draw the times of
/// `killAfter`.
int microsToRun(const std::function<void()>& work);

} // namespace quillet::test
