#pragma once

#include <string>

namespace quillet {

/// Removes from the folder the working copies that a process which was killed left behind, and answers how many went.
/// A working copy is named as `MDocument::openWorkingCopy` names it, "name.TMP" or "namea.TMP" ..., beside a file
/// "name" with another extension; it is a database, and nobody holds it open, as the program always does while it
/// works on one. A file of the user's that is merely named so is never one. Never throws.
int removeAbandonedWorkingCopies(const std::string& folder) noexcept;

} // namespace quillet
