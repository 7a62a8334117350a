#include "support/KilledChild.h"

#include "platform/kit/User.h"

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace quillet::test {
namespace {

/// In the child, where a failure is expected: every alert gets its first button, every chooser is cancelled.
class ChildUser final : public kit::User {
public:
    int answer(const kit::Alert&) override { return 1; }
    std::vector<std::string> choose(kit::ChooserKind, const kit::FileRequest&) override { return {}; }
    void hearBeep() override {}
};

} // namespace

DiskFault killAtWrite(int n) {
    return {n, true, os::InputOutput, [] { ::kill(::getpid(), SIGKILL); }};
}

ChildEnd runOnFailingDisk(const DiskFault& fault,
                          const std::function<bool(const std::function<void()>& startCounting)>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        ChildEnd end = ChildEnd::Crashed;
        ChildUser user;
        kit::setUser(&user);
        try {
            FailingDisk disk;
            const bool saved = work([&] { disk.arm(fault); });
            end = !disk.failed() ? ChildEnd::Untouched : saved ? ChildEnd::Saved : ChildEnd::NotSaved;
        } catch (...) {
        }
        // Nothing of the parent's, such as its open files and its test results, is to be finished here.
        std::_Exit(static_cast<int>(end));
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return ChildEnd::Crashed;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return ChildEnd::Killed;
    return WIFEXITED(status) ? static_cast<ChildEnd>(WEXITSTATUS(status)) : ChildEnd::Crashed;
}

} // namespace quillet::test
