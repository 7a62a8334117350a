#pragma once

#include "delivery/records/StudentRecords.h"

#include <vector>

/// Who a message from the instructor goes to: every student of the section or course, or only those whose best
/// attempt at a test reached, or fell below, the remediation percent.
namespace quillet {

enum class RecipientChoice { Everyone = 0, AtOrAbovePercent = 1, BelowPercent = 2 };

/// The raw 25-byte keys that `mail_send` takes, at most `maximum` of them, for the sender's section (prefix 14) or
/// course (8); the instructor is never among them. `testName` and `percent` count only for a choice by score. The
/// records must be open.
[[nodiscard]] std::vector<RecordKeyBuffer> buildRecipientKeys(const StudentRecord& sender, const std::string& testName,
                                                              std::size_t prefixLength, RecipientChoice choice,
                                                              int percent, std::size_t maximum);

} // namespace quillet
