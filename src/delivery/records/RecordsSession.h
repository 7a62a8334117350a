#pragma once

/// The manager and publishing work inside one records session: every file of the records folder open once, until
/// the session ends, and the manager's settings loaded.
namespace quillet {

/// True when the records are open and held open. The records folder is asked for when none is configured.
bool kv_open_records();
/// 0 when the session ended or none was open; 1 when it would not end, and the records stay held open.
int kv_close_records();

} // namespace quillet
