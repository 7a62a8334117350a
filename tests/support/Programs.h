#pragma once

#include <QProcessEnvironment>

#include <initializer_list>
#include <string>
#include <vector>

namespace quillet::test {

/// Whether the program is on the search path.
[[nodiscard]] bool isInstalled(const char* program);

/// What an installed program, such as pdftotext, writes to its standard output. The test fails when the program does.
std::string outputOf(const char* program, std::initializer_list<std::string> arguments);

/// The files of a zip archive, in the order it holds them, as unzip lists them; folders left out.
std::vector<std::string> filesInZip(const std::string& archive);

/// This process's environment for a copy of the program started offscreen: `home` as its home and runtime folder,
/// `temporary` as its temporary one, and none of the user's own configuration folders nor the display.
QProcessEnvironment offscreenEnvironment(const std::string& home, const std::string& temporary);

} // namespace quillet::test
