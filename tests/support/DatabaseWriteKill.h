#pragma once

#include <functional>

namespace quillet::test {

/// From now on this process kills itself, as a power cut would, just before its nth change of a database file (a
/// write, sync, truncation or deletion of a file, journals included, counted from 1), so that a test can end a
/// writer at each step of a commit in turn. For a child process; databases opened before the call are not counted.
void killAtDatabaseWrite(int n);

/// Runs `work` in a child process that dies at its nth change of a database file; true when `work` got through and
/// answered true. The child must not use what the parent has open.
bool completesWhenKilledAtDatabaseWrite(int n, const std::function<bool()>& work);

} // namespace quillet::test
