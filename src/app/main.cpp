#include "app/Application.h"
#include "model/CoreServices.h"
#include "platform/kit/EventLoop.h"
#include "platform/os/Clock.h"
#include "platform/os/Folders.h"
#include "shell/ShellCommands.h"
#include "widgets/VWindow.h"

#include <chrono>
#include <cstdlib>

namespace {

using namespace quillet;

constexpr int kSplashMilliseconds = 2000;

/// Stays up for its time, however quickly the program starts behind it.
class Splash : public VWindow {
public:
    Splash() : VWindow("Splash") {
        show();
        kit::handlePendingEvents();
    }

    void waitAndClose() {
        showProductIn(*this);
        kit::Timer timer;
        timer.startOnce(std::chrono::milliseconds{std::max<std::int64_t>(end_ - os::milliseconds(), 0)},
                        [this] { endModal(); });
        runModal();
        close();
    }

private:
    std::int64_t end_ = os::milliseconds() + kSplashMilliseconds;
};

void run(const std::vector<std::string>& files) {
    if (!kit::becomeOnlyInstance(os::configFolder(), files)) return;

    Splash splash;
    const CoreServices core;
    Application application;
    splash.waitAndClose();
    if (!application.open()) return;
    kit::openDocuments(files);
    kit::runEventLoop();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) files.push_back(os::canonicalPath(argv[i]));

    kit::start();
    return kit::runInErrorFrame([&] { run(files); }) ? EXIT_SUCCESS : EXIT_FAILURE;
}
