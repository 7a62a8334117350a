#pragma once

namespace quillet {

/// Makes the statement dialogs the edit routines of their statement types, and the statement list windows those of
/// the three kinds of plot. Called once at start-up, before any plot is read.
void registerStatementDialogs();

} // namespace quillet
