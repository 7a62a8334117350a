#include "app/Application.h"
#include "model/CoreServices.h"
#include "platform/kit/EventLoop.h"
#include "platform/os/Clock.h"
#include "platform/os/Folders.h"
#include "shell/ShellCommands.h"
#include "shell/VMainWin.h"
#include "translate/Translate.h"
#include "widgets/VWindow.h"

#include <chrono>
#include <cstdlib>
#include <optional>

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

/// Start-up and shut-down each run in an error frame of their own. The event loop runs outside them, so that work
/// which waits for every handler to return, such as opening the files named at start, gets its turn.
bool run(const std::vector<std::string>& files) {
    if (!kit::becomeOnlyInstance(os::configFolder(), files)) return true;

    // A request to end that comes while the program starts is answered once the main window is there.
    bool endRequested = false;
    std::optional<Splash> splash;
    std::optional<CoreServices> core;
    std::optional<Application> application;
    bool opened = false;
    const bool started = kit::runInErrorFrame([&] {
        kit::setEndRequestHandler([&endRequested] { endRequested = true; });
        splash.emplace();
        core.emplace(richTextTranslators());
        application.emplace();
        splash->waitAndClose();
        opened = application->open();
    });
    if (started && opened) {
        kit::openDocuments(files);
        kit::setEndRequestHandler([] { quitApplication(); });
        if (!endRequested || !quitApplication()) kit::runEventLoop();
    }
    const bool ended = kit::runInErrorFrame([&] {
        application.reset();
        core.reset();
        splash.reset();
    });
    return started && ended;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) files.push_back(os::canonicalPath(argv[i]));

    kit::start();
    return run(files) ? EXIT_SUCCESS : EXIT_FAILURE;
}
