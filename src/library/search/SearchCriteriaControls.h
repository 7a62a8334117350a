#pragma once

#include "model/search/SearchCriteria.h"

#include <string_view>
#include <vector>

/// How the search window shows a criteria record: which word of a comparison item's text gives which comparison,
/// which item each comparison selects, and the moving of every criterion between the controls and the record.
namespace quillet {

class MSearchOptions;
class VPanel;

/// The comparison that an item's text names, by the first of its words "any", "greater" or "after", "less" or
/// "before", "not", "between" and "contains" that it holds (case counts); equality when it holds none.
[[nodiscard]] Compare comparisonOfItemText(std::u16string_view text);

/// The question type that an item of the type list names; multiple choice for any text it does not know.
[[nodiscard]] QuestionType questionTypeOfItemText(std::u16string_view text);

/// The testbank files and folders of a search, as the window lists them.
struct SearchPlaces {
    std::vector<MString> files, folders;
};

/// Fills every criteria control of `window` from the record, and answers its files and folders.
[[nodiscard]] SearchPlaces loadCriteriaControls(VPanel& window, const MSearchOptions& criteria);
/// Writes the controls and the places into the record. A limit that is no number stores 0, and the third date pair
/// is cleared, which the window does not show.
void storeCriteriaControls(const VPanel& window, const SearchPlaces& places, MSearchOptions& criteria);
/// Enables each value control of the question page only while its comparison is in use, and shows the second date
/// of a date criterion only for "between".
void refreshCriteriaControls(const VPanel& window);

} // namespace quillet
