#pragma once

#include <string>
#include <vector>

/// Handing work to other programs. No shell is involved, and nothing waits for them to end but the opener below, for a
/// moment.
namespace quillet::os {

/// Starts a program, named by its path or found on the search path. Answers whether it started.
bool launchProgram(const std::string& program, const std::vector<std::string>& arguments = {});

/// Collects the programs started here that have ended, so that none lingers; answers how many still run. Every start
/// does so too.
int reapEndedPrograms();

/// Opens an existing file or folder with the user's application for it. False too when the desktop's opener ends at
/// once with a failure, as it does when no application takes the file.
bool openDocument(const std::string& path);

/// Opens an address that begins with a scheme, such as "https:", in the same way.
bool openAddress(const std::string& address);

} // namespace quillet::os
