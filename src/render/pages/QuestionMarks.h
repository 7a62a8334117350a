#pragma once

namespace quillet {

class OutputDevice;
class PrintPage;

/// Draws, on screen only, the boxes in the margin that show a question's points, its second form and its variations.
/// `device` is in the layout's coordinates.
void drawQuestionMarks(PrintPage& page, OutputDevice& device);

} // namespace quillet
