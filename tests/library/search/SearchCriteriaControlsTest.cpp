/*
 * Checks how the texts of list items are turned into comparison codes and question types.
 */
#include "library/search/SearchCriteriaControls.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

// A "not" before "greater" changes nothing: "is not greater than" still gives Greater, whereas
// "not on" gives NotEqual. A text without a known word falls back to Equal, as "Any" does.
TEST(SearchCriteriaControlsTest, AComparisonIsTheFirstOfItsWordsInTheItemText) {
    const std::pair<std::u16string_view, Compare> items[] = {
        {u"any", Compare::Unused},
        {u"is greater than", Compare::Greater},
        {u"is not greater than", Compare::Greater},
        {u"after", Compare::Greater},
        {u"before", Compare::Less},
        {u"not on", Compare::NotEqual},
        {u"between", Compare::Between},
        {u"contains", Compare::Contains},
        {u"is", Compare::Equal},
        {u"Any", Compare::Equal}, // case counts
    };
    for (const auto& [text, code] : items) EXPECT_EQ(comparisonOfItemText(text), code) << MString{text};
}

// "essay" in lower case falls back to MultipleChoice, while "true/false" is recognised in lower
// case.
TEST(SearchCriteriaControlsTest, OnlyEssayNeedsItsExactCase) {
    EXPECT_EQ(questionTypeOfItemText(u"Essay"), QuestionType::Essay);
    EXPECT_EQ(questionTypeOfItemText(u"essay"), QuestionType::MultipleChoice);
    EXPECT_EQ(questionTypeOfItemText(u"true/false"), QuestionType::TrueFalse);
    EXPECT_EQ(questionTypeOfItemText(u"vocab"), QuestionType::Vocabulary);
    EXPECT_EQ(questionTypeOfItemText(u"Multiple Choice"), QuestionType::MultipleChoice);
}

} // namespace
} // namespace quillet
