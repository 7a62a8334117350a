#pragma once

#include <string>
#include <vector>

/// Handing work to other programs. No shell is involved, and nothing waits for them to end.
namespace quillet::os {

/// Starts a program, named by its path or found on the search path. Answers whether it started.
bool launchProgram(const std::string& program, const std::vector<std::string>& arguments = {});

/// Opens an existing file or folder with the user's application for it.
bool openDocument(const std::string& path);

/// Opens an address that begins with a scheme, such as "https:".
bool openAddress(const std::string& address);

} // namespace quillet::os
