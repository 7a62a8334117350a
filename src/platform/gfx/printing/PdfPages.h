#pragma once

#include "platform/gfx/PageSetup.h"
#include "platform/gfx/marks/Mark.h"
#include "platform/os/Bytes.h"

#include <span>
#include <string>
#include <vector>

class QPagedPaintDevice;

namespace quillet::gfx {

/// What was drawn on one page of a print job, in order, with (0, 0) at the corner of the sheet.
using PageMarks = std::vector<RecordedMark>;

/// Draws the pages in turn, one sheet each. Throws `Failure` when the device refuses a page.
void drawPages(QPagedPaintDevice& device, std::span<const PageMarks> pages);

/// The pages as a PDF document on sheets of `setup`'s paper, their text as text with its fonts embedded.
[[nodiscard]] Bytes pdfOf(std::span<const PageMarks> pages, const PageSetup& setup, const std::string& title);

} // namespace quillet::gfx
