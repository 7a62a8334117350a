#pragma once

#include "platform/gfx/PageSetup.h"
#include "render/pages/PrintLoop.h"
#include "util/MRefPtr.h"

#include <string>

/// A message on paper: a plain-text heading that says who wrote it to whom, when and for which section, then the
/// message itself with its styles and equations, on as many pages as it takes.
namespace quillet {

class MFormattedText;

/// What the heading of a printed message shows, as the window that prints it has it.
struct MessageHeading {
    std::string from;
    std::string subject;
    std::string to;
    std::string date; ///< MM/DD/YY
    std::string course;
    std::string section;
};

/// A message read: the sender first.
[[nodiscard]] std::string receivedMessageHeading(const MessageHeading& heading);
/// A message being written: the addressee first.
[[nodiscard]] std::string composedMessageHeading(const MessageHeading& heading);

/// The heading's lines, an empty line and the message; `body` stays as it is. False when the print was cancelled or
/// failed, which was told.
bool printMessage(const std::string& heading, const MRefPtr<MFormattedText>& body, const gfx::PageSetup& setup,
                  const PrintRequest& request = {});

/// The paper that the message windows share, as Page Setup last left it: at first the default paper with margins of
/// half an inch, 0.6 inch at the bottom.
[[nodiscard]] gfx::PageSetup& messagePageSetup();

} // namespace quillet
