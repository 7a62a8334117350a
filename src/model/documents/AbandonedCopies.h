#pragma once

#include <string>

namespace quillet {

/// Removes from the folder the working copies that a process which was killed left behind, and answers how many went.
/// A working copy is named as `MDocument::openWorkingCopy` names it, "name.TMP" or "namea.TMP" ..., beside a file
/// "name" with another extension; it is a database, nobody holds it open for writing, and no process that still runs
/// lists it as its own (see `os::isBeingMade`), as the program does from when it makes a copy until it has removed it.
/// A file of the user's that is merely named so is never one. Never throws.
int removeAbandonedWorkingCopies(const std::string& folder) noexcept;

} // namespace quillet
