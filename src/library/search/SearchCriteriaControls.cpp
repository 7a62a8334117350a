#include "library/search/SearchCriteriaControls.h"

#include "model/search/MSearchOptions.h"
#include "platform/kit/ComboBox.h"
#include "platform/kit/Controls.h"
#include "platform/kit/TextField.h"
#include "util/MString.h"
#include "widgets/VPanel.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace quillet {
namespace {

/// Tested in this order: "is not greater" is still "greater".
struct ComparisonWord {
    std::u16string_view word, other;
    Compare code;
    int itemId, fallbackId; ///< selected when loading; the second when the combo lacks the first
};

constexpr ComparisonWord kComparisonWords[] = {
    {u"any", {}, Compare::Unused, 1, 1},       {u"greater", u"after", Compare::Greater, 8, 6},
    {u"less", u"before", Compare::Less, 7, 5}, {u"not", {}, Compare::NotEqual, 3, 3},
    {u"between", {}, Compare::Between, 9, 9},  {u"contains", {}, Compare::Contains, 4, 4},
};
constexpr int kEqualItemId = 2;

struct TypeItem {
    std::u16string_view text;
    bool exact;
    QuestionType type;
    int itemId;
};

constexpr TypeItem kTypeItems[] = {
    {u"Bimodal", false, QuestionType::Bimodal, 1},
    {u"Essay", true, QuestionType::Essay, 2},
    {u"Matching", false, QuestionType::Matching, 3},
    {u"Multiple Choice", false, QuestionType::MultipleChoice, 4},
    {u"Short Answer", false, QuestionType::ShortAnswer, 5},
    {u"True/False", false, QuestionType::TrueFalse, 6},
    {u"Vocab", false, QuestionType::Vocabulary, 7},
};

/// Each comparison combo with the value control that it governs.
struct Governed {
    const char* comparison;
    const char* value;
};

constexpr Governed kQuestionCombos[] = {
    {"CCBoxVariation", "CCBoxVarType"},   {"CCBoxQType", "CCBoxQTypeList"},     {"CCBoxDiff", "CCBoxDiffType"},
    {"CCBoxContent", "CCBoxContentType"}, {"CCBoxDateCreated", "FTEdDateFrom"}, {"CCBoxDateMod", "FTEdDateModFrom"},
};

struct DateControls {
    const char *comparison, *from, *to, *andLabel, *rangeNote, *singleNote;
};

constexpr DateControls kCreated{"CCBoxDateCreated", "FTEdDateFrom", "FTEdDateTo",
                                "CTAreaAnd",        "CTAreammddyy", "CTAreammddyyBG"};
constexpr DateControls kModified{"CCBoxDateMod", "FTEdDateModFrom", "FTEdDateModTo",
                                 "CTAreaAnd1",   "CTAreammddyy2",   "CTAreammddyyBG2"};

constexpr std::pair<KeywordKind, const char*> kWordFields[] = {
    {KeywordKind::ChapterTitle, "CSTEdChapTitle"},
    {KeywordKind::SectionTitle, "CSTEdSectionTitle"},
    {KeywordKind::SubsectionTitle, "CSTEdSubSectionTitle"},
    {KeywordKind::Question, "CSTEdQuestion"},
    {KeywordKind::Answer, "CSTEdAnswer"},
    {KeywordKind::Instruction, "CSTEdInst"},
    {KeywordKind::Descriptor, "CSTEdDesc"},
    {KeywordKind::Explanation, "CSTEdExpl"},
    {KeywordKind::Comment, "CSTEdComment"},
};

bool holds(std::u16string_view text, std::u16string_view word) {
    return !word.empty() && text.find(word) != std::u16string_view::npos;
}

void selectComparison(kit::ComboBox& box, Compare code) {
    const auto word = std::ranges::find(kComparisonWords, code, &ComparisonWord::code);
    if (word == std::end(kComparisonWords)) {
        box.selectId(kEqualItemId);
        return;
    }
    if (!box.selectId(word->itemId)) box.selectId(word->fallbackId);
}

Compare comparisonOf(const kit::ComboBox& box) {
    return box.hasSelection() ? comparisonOfItemText(box.text()) : Compare::Unused;
}

int selectedId(const kit::ComboBox& box) {
    const auto id = box.selectedId();
    return id ? id->value : 0;
}

/// The text with the slashes that the field's layout stands for.
MString dateShown(DayNumber day) {
    return daysToDateText(day);
}

DayNumber dateTyped(const kit::TextField& field) {
    return dateTextToDays(MString{field.text()}.trimmed());
}

/// Base ten; anything else is 0.
std::int32_t limitTyped(const kit::TextField& field) {
    const std::string text = MString{field.text()}.trimmed().toUtf8();
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() ? value : 0;
}

std::u16string_view comparisonWord(std::u16string_view text) {
    for (const ComparisonWord& word : kComparisonWords)
        if (holds(text, word.word) || holds(text, word.other)) return word.word;
    return {};
}

void loadDate(const VPanel& window, const DateControls& names, const DateCriterion& date) {
    selectComparison(window.comboBox(names.comparison), date.code);
    window.field(names.from).setText(dateShown(date.from));
    window.field(names.to).setText(dateShown(date.to));
}

DateCriterion storedDate(const VPanel& window, const DateControls& names) {
    return {.from = dateTyped(window.field(names.from)),
            .to = dateTyped(window.field(names.to)),
            .code = comparisonOf(window.comboBox(names.comparison))};
}

void refreshDate(const VPanel& window, const DateControls& names) {
    const bool between = comparisonOf(window.comboBox(names.comparison)) == Compare::Between;
    window.showWidgets({names.andLabel, names.to, names.rangeNote}, between);
    window.showWidgets({names.singleNote}, !between);
}

} // namespace

Compare comparisonOfItemText(std::u16string_view text) {
    const std::u16string_view word = comparisonWord(text);
    const auto found = std::ranges::find(kComparisonWords, word, &ComparisonWord::word);
    return word.empty() || found == std::end(kComparisonWords) ? Compare::Equal : found->code;
}

QuestionType questionTypeOfItemText(std::u16string_view text) {
    for (const TypeItem& item : kTypeItems)
        if (item.exact ? text == item.text : MString{text}.equals(MString{item.text}, Case::Ignore)) return item.type;
    return QuestionType::MultipleChoice;
}

SearchPlaces loadCriteriaControls(VPanel& window, const MSearchOptions& criteria) {
    const SearchCriteria c = criteria.getCriteria();
    window.checkBox("CCButFiles").setChecked(criteria.searchesFiles());
    window.checkBox("CCButFolders").setChecked(criteria.searchesFolders());
    window.checkBox("CCButIncludeSubFolders").setChecked(criteria.includesSubFolders());
    window.field("CSTEdNumOfResults").setText(MString{criteria.getResultLimit()});
    window.field("CSTEdTestbankTitle").setText(c.testbankTitle);
    window.field("CSTEdAuthor").setText(c.author);
    window.field("CSTEdEdition").setText(c.edition);
    window.field("CSTEdISBN").setText(c.isbn);

    selectComparison(window.comboBox("CCBoxVariation"), c.algorithmic.code);
    window.comboBox("CCBoxVarType").selectId(c.algorithmic.value ? 1 : 0);
    selectComparison(window.comboBox("CCBoxQType"), c.type.code);
    const auto type = std::ranges::find(kTypeItems, c.type.value, &TypeItem::type);
    window.comboBox("CCBoxQTypeList").selectId(type == std::end(kTypeItems) ? 4 : type->itemId);
    selectComparison(window.comboBox("CCBoxDiff"), c.difficulty.code);
    window.comboBox("CCBoxDiffType").selectId(c.difficulty.value);
    selectComparison(window.comboBox("CCBoxContent"), c.content.code);
    window.comboBox("CCBoxContentType").selectId(c.content.value ? 1 : 0);
    loadDate(window, kCreated, c.created);
    loadDate(window, kModified, c.modified);

    for (const auto& [kind, name] : kWordFields)
        window.field(name).setText(c.keywords.at(static_cast<std::size_t>(kind)));
    window.comboBox("CCBoxSortBy").selectId(1);
    refreshCriteriaControls(window);
    return {criteria.getFileList(), criteria.getFolderList()};
}

void storeCriteriaControls(const VPanel& window, const SearchPlaces& places, MSearchOptions& criteria) {
    criteria.setSearchFiles(window.checkBox("CCButFiles").isChecked());
    criteria.setFileList(places.files);
    criteria.setSearchFolders(window.checkBox("CCButFolders").isChecked());
    criteria.setFolderList(places.folders);
    criteria.setIncludeSubFolders(window.checkBox("CCButIncludeSubFolders").isChecked());
    criteria.setResultLimit(limitTyped(window.field("CSTEdNumOfResults")));

    SearchCriteria c = criteria.getCriteria();
    c.testbankTitle = MString{window.field("CSTEdTestbankTitle").text()};
    c.author = MString{window.field("CSTEdAuthor").text()};
    c.edition = MString{window.field("CSTEdEdition").text()};
    c.isbn = MString{window.field("CSTEdISBN").text()};
    c.algorithmic = {selectedId(window.comboBox("CCBoxVarType")) == 1, comparisonOf(window.comboBox("CCBoxVariation"))};
    c.type = {questionTypeOfItemText(window.comboBox("CCBoxQTypeList").text()),
              comparisonOf(window.comboBox("CCBoxQType"))};
    c.difficulty = {selectedId(window.comboBox("CCBoxDiffType")), comparisonOf(window.comboBox("CCBoxDiff"))};
    c.content = {selectedId(window.comboBox("CCBoxContentType")) != 0, comparisonOf(window.comboBox("CCBoxContent"))};
    c.created = storedDate(window, kCreated);
    c.modified = storedDate(window, kModified);
    c.lastUsed = {.from = 0, .to = 0, .code = c.lastUsed.code};
    for (const auto& [kind, name] : kWordFields)
        c.keywords.at(static_cast<std::size_t>(kind)) = MString{window.field(name).text()};
    criteria.setCriteria(c);
}

void refreshCriteriaControls(const VPanel& window) {
    for (const Governed& combo : kQuestionCombos)
        window.enableWidgets({combo.value}, comparisonOf(window.comboBox(combo.comparison)) != Compare::Unused);
    refreshDate(window, kCreated);
    refreshDate(window, kModified);
}

} // namespace quillet
