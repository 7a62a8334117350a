#include "platform/kit/Offscreen.h"

#include "platform/os/Folders.h"

#include <cstdlib>
#include <fstream>

namespace quillet::kit {

void useOffscreenDisplay(const std::string& scratchFolder) {
    const std::string settings = os::joinPath(scratchFolder, ".offscreen.json");
    std::ofstream{settings} << R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": 3200, "height": 2000,
                                                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + settings).c_str(), 1);
    // The offscreen platform would remark on every window that is raised or limited in size.
    ::setenv("QT_LOGGING_RULES", "default.warning=false", 0);
}

} // namespace quillet::kit
