#pragma once

#include "util/MString.h"

#include <functional>
#include <optional>

/// The folder of the class records, which the teacher's program and every station share.
namespace quillet {

/// Asks for the records folder and writes it as the only line of the configuration file at `configPath`: true then.
/// In information mode it only tells how the folder is changed, and answers false. A path that begins with "*" is
/// taken in the start-up folder, here as when the records are opened.
bool kv_records_location_dialog(const MString& configPath, bool informationMode);

/// Makes the configured records folder the one in use, asking for it first when the configuration names none that
/// exists. False when the user cancelled.
bool ensureRecordsFolder();

/// A folder chosen by the user, or an empty text.
[[nodiscard]] MString kv_pick_records_parent(const MString& prompt);

/// Checks a typed records path as OK does: nothing when it may be used, else the message that refuses it, empty when
/// the user declined to make the missing folder (`create` is asked).
[[nodiscard]] std::optional<MString> checkRecordsPath(const MString& typed, const std::function<bool()>& create);

} // namespace quillet
