/*
 * Takes pictures of program windows without a display and checks that they fit a small screen.
 * main() starts the kit offscreen and passes each window name to portray(), which saves a picture
 * of each page, reports faults on standard error and returns whether the window passed. One faulty
 * window does not stop the others, but it makes the exit code 1.
 */
#include "platform/kit/EventLoop.h"
#include "platform/kit/Offscreen.h"
#include "platform/kit/Resources.h"
#include "platform/kit/User.h"
#include "platform/kit/Window.h"
#include "platform/os/Folders.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace quillet;

/// The work area of a screen of 1366 x 768 pixels at scale 1 beside a panel of 40, less a window's title bar and
/// borders.
constexpr gfx::Size kSmallScreen{1366 - 16, 768 - 40 - 40};

/// Writes NAME.png, and NAME-2.png and so on for further notebook pages. False when the window has a fault.
bool portray(const std::string& name, const std::string& folder) {
    // A window that cannot be loaded or saved counts as faulty, and the run goes on with the next.
    try {
        const auto window = kit::loadWindow(name);
        int picture = 0;
        kit::showEachPage(*window, [&] {
            // The first picture gets no number, so a window Find with two pages gives Find.png and
            // Find-2.png.
            const std::string number = ++picture > 1 ? "-" + std::to_string(picture) : "";
            kit::saveScreenshot(*window, os::joinPath(folder, name + number + ".png"));
        });
        const std::vector<std::string> clipped = kit::findClippedLabels(*window);
        for (const std::string& text : clipped)
            std::fprintf(stderr, "%s: \"%s\" is clipped\n", name.c_str(), text.c_str());
        const gfx::Size opening = kit::openingPixelSize(*window);
        // The limits are 1366 - 16 = 1350 by 768 - 80 = 688 pixels. A window 1350 wide still
        // passes, one of 1351 does not.
        if (opening.width > kSmallScreen.width || opening.height > kSmallScreen.height) {
            std::fprintf(stderr, "%s: opens at %d x %d pixels\n", name.c_str(), opening.width, opening.height);
            return false;
        }
        // A window that opens small enough may still need more room at its least size, so this is
        // checked separately.
        const gfx::Size least = kit::leastPixelSize(*window, kSmallScreen);
        const bool fits = least.width <= kSmallScreen.width && least.height <= kSmallScreen.height;
        if (!fits) std::fprintf(stderr, "%s: needs %d x %d pixels\n", name.c_str(), least.width, least.height);
        return clipped.empty() && fits;
    } catch (const Failure& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return false;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: quillet-gallery FOLDER [WINDOW...]\n", stderr);
        return 2;
    }
    // Must come before kit::start(), so that the kit starts on the offscreen display.
    kit::useOffscreenDisplay(os::temporaryFolder());
    kit::start();
    kit::setUser(nullptr); // faults are printed, never shown
    const std::string folder = argv[1];
    const std::vector<std::string> names =
        argc > 2 ? std::vector<std::string>(argv + 2, argv + argc) : kit::resourceNames(kit::ResourceKind::Window);
    bool sound = kit::runInErrorFrame([&] { os::createFolders(folder); });
    // The call stands left of && so that it runs for every name, even after an earlier fault.
    for (const std::string& name : names) sound = portray(name, folder) && sound;
    return sound ? 0 : 1;
}
