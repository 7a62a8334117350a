#pragma once

namespace quillet {

/// Removes what processes of the program that were killed left behind: what they listed in the settings folder as
/// being made (see `os::listTemporariesIn`), working copies and half-written replacements in the folders of the
/// library's testbanks, of the recent files and of the user's documents and settings, and private temporary folders.
/// Nothing of a process that still runs is touched. Run at start-up, once the library is open.
void removeCrashLeftovers();

} // namespace quillet
