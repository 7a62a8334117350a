#pragma once

namespace quillet {

namespace kit {
class ComboBox;
class ListBox;
} // namespace kit

/// Has an owner-drawn box show the texts of its entries as question markup.
void drawEntriesAsMarkup(kit::ComboBox& box);
/// The same for a list's first column.
void drawRowsAsMarkup(kit::ListBox& list);
/// Makes each row of such a list as tall as its text is at the column's width.
void fitRowsToMarkup(kit::ListBox& list);

} // namespace quillet
