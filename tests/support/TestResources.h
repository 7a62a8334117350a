#pragma once

#include "platform/kit/Resources.h"
#include "support/TempFolder.h"

#include <fstream>
#include <string>
#include <string_view>

namespace quillet::test {

/// Makes a resource that exists only in this test program, such as "Sample.window.json".
inline void addResource(std::string_view fileName, std::string_view content) {
    static const TempFolder root;
    const std::string folder = os::createPrivateFolder(root.path(), "resource-");
    std::ofstream{os::joinPath(folder, fileName)} << content;
    kit::addResourceFolder(folder);
}

} // namespace quillet::test
