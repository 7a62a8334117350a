#pragma once

#include "delivery/records/StudentRecord.h"

/// The instructor's mailbox for one section: the message centre that lists what came and went, the window that reads
/// one message, and the window that writes one, with the choice of whom it goes to. Exactly one of them shows at a
/// time; closing the message centre builds the manager window again. The records stay open throughout.
namespace quillet {

/// Opens the message centre for the manager's current section; false when its mailbox could not be made.
bool mail_show_centre();

/// Who a new message goes to and which of them by their score on the current test; kept while the program runs.
struct AddressChoice {
    int recipients = 0;  ///< 0 one student, 1 the section, 2 the course.
    int restriction = 0; ///< 0 everyone, 1 at or above the remediation percent, 2 below it.
};

/// The text stored beside a message for whom it went to: "Sec", "Crs", with "-TS >= 70%" or "-TS < 70%".
[[nodiscard]] std::string mail_sent_to_text(const AddressChoice& choice, int percent);

/// Makes the message centre open from the manager's Messages button.
void registerMessageWindows();

} // namespace quillet
