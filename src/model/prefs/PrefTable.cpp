#include "model/prefs/PrefTable.h"

#include <algorithm>

namespace quillet {
namespace {

using enum Pref;
using enum TitleValue;
using Keywords = std::array<const char*, 3>;

constexpr PrefEntry user(Pref id, std::int32_t number) {
    return {id, PrefPlace::UserFile, number};
}

/// A number that older files hold and nothing reads.
constexpr PrefEntry retired(std::int32_t id, std::int32_t number) {
    return user(Pref{id}, number);
}

constexpr PrefEntry test(Pref id, std::int32_t number) {
    return {id, PrefPlace::DefaultTest, number};
}

constexpr PrefEntry testString(Pref id, const char16_t* string) {
    return {id, PrefPlace::DefaultTest, 0, string};
}

constexpr PrefEntry title(Pref id, std::int32_t number, TitleValue value, Keywords keywords) {
    return {id, PrefPlace::TitleFile, number, nullptr, value, keywords};
}

constexpr PrefEntry address(Pref id, Keywords keywords) {
    return {id, PrefPlace::TitleFile, 0, u"", Quoted, keywords};
}

// clang-format off
constexpr PrefEntry kTable[] = {
    user(RegenerateValues, 1),          user(RegenerateValuesAlways, 0),    user(GraphicPlacement, 1),
    user(ShowRuler, 0),                 user(ShowEquationToolbar, 0),       user(ShowCommandToolbar, 1),
    user(ShowTextToolbar, 1),           user(CharacterWindowPage, 0),       user(TestbankEditingDisabled, 1),
    user(UpdateCheckResult, 0),         user(CheckForUpdates, 1),
    {Password, PrefPlace::UserFile, 0, kNoPassword},

    retired(1002, 1), retired(1003, 1), retired(1016, 1),
    retired(1007, 0), retired(1009, 0), retired(1011, 0), retired(1014, 0), retired(1015, 0),

    user(ThousandsSeparator, ','),      user(DecimalPoint, '.'),
    user(KeepFourDigits, 1),            user(GroupDecimals, 0),

    user(SingleColumnChoices, 0),       user(PlainAnswerStyle, 0),          user(ChoiceRowSpacing, 0),
    user(NewTestType, 0),               user(NewTestWebPlatform, 0),        user(BimodalDisplay, 1),
    user(VocabularyDisplay, 1),         user(FirstQuestionNumber, 1),       user(KeyPageNumber, 1),
    user(TwoColumnPages, 0),            user(HideNumbers, 0),               user(Renumber, 0),
    user(TrueFalsePrompt, 0),           user(ChoiceLabelStyle, 0),          user(AlternateEvenLetters, 0),
    user(NumberPunctuation, 0),         user(TrueFalseAsChoice, 0),

    user(AnswerKeyOn, 1),               user(KeyShowsLabel, 0),             user(KeyShowsPageReference, 0),
    user(KeyShowsDifficulty, 0),        user(KeyShowsTopic, 0),             user(KeyShowsSkill, 0),
    user(KeyShowsObjective, 0),         user(KeyShowsUser1, 0),             user(KeyShowsUser2, 0),
    user(KeyFirstPage, 1),              user(KeyPlacement, 1),              user(KeyColumns, 1),
    user(AnswerSheetOn, 0),             user(AnswerSheetColumns, 1),

    user(PrintFormCount, 1),            user(PrintKeepsQuestionOrder, 0),   user(PrintKeepsValues, 0),
    user(PrintKeepsChoiceOrder, 0),     user(PrintCorrelation, 0),

    user(CameraFirstPage, 1),           user(CameraFirstQuestion, 1),       user(CameraQuestions, 1),
    user(CameraAnswerKey, 1),           user(CameraConsecutiveNumbers, 0),  user(CameraTitles, 1),
    user(CameraHeaders, 1),             user(CameraGroupMatching, 0),       user(CameraTroughing, 0),
    user(CameraEvenPages, 1),           user(CameraOmitEmptyDescriptors, 1),
    user(RtfFormatting, 1),             user(RtfPinnedAnswers, 0),          user(RtfGrouping, 0),
    user(RtfHighResolution, 0),         user(RtfHideExplanations, 0),       user(RtfAlternates, 0),

    test(EssayDisplay, 0),              test(WorkspaceFactor, 0),           test(QuestionTypeHeaderMode, 1),
    test(QuestionSpacing, 0),           test(SpaceBeforeChoices, 0),
    testString(OptionLetters, u"BH"),
    testString(MultipleChoiceHeading,
               u"MULTIPLE CHOICE.  Choose the one alternative that best completes the statement or answers the "
               u"question."),
    testString(TrueFalseHeading,
               u"TRUE/FALSE.  Write 'T' if the statement is true and 'F' if the statement is false."),
    testString(ShortAnswerHeading,
               u"SHORT ANSWER.  Write the word or phrase that best completes each statement or answers the question."),
    testString(EssayHeading, u"ESSAY.  Write your answer in the space provided or on a separate sheet of paper."),
    testString(MatchingHeading, u"MATCHING.  Choose the item in column 2 that best matches each item in column 1."),
    testString(VocabularyWordHeading,
               u"VOCABULARY.  Define each term or phrase in the space provided or on a separate sheet of paper."),
    testString(VocabularyDefinitionHeading, u"VOCABULARY.  Give the correct term or phrase for each definition."),

    {ProductTitle, PrefPlace::TitleFile, 0, u"Quillet", FirstLine},
    title(LastPageFooters,              0,  IfTrue,      {"last page footers"}),
    title(AutoOpenTest,                 0,  IfExam,      {"auto-open"}),
    title(InstructionsWithEachQuestion, 0,  IfTrue,      {"instruction"}),
    title(HasSettingsFile,              0,  Always,      {}),
    title(ShuffleAnswers,               0,  IfTrue,      {"shuffle answers"}),
    title(GroupMatching,                0,  IfTrue,      {"group", "matching"}),
    title(SmartScale,                   0,  NotFalse,    {"smartscale"}),
    title(TestbankPages,                0,  IfTrue,      {"book", "page"}),
    title(TestbankAutoSave,             1,  IfTrue,      {"book", "auto-save"}),
    title(EditorsAutoSave,              0,  IfTrue,      {"editor", "auto-save"}),
    title(QuestionSplitPercent,         75, AfterEquals, {"question", "split", "percent"}),
    title(RtfGroupingOffered,           0,  IfTrue,      {"rtf", "grouping"}),
    title(MaxShortAnswerLength,         20, AfterEquals, {"max", "short", "answer"}),
    title(DeliveryOffered,              0,  IfTrue,      {"kavelhouse"}),
    title(UserMode,                     0,  Developer,   {"user-mode"}),
    title(StudyGuideMode,               0,  IfTrue,      {"lumenpraxis"}),
    address(SupportUrl,          {"support", "url"}),
    address(DownloadUrl,         {"download", "url"}),
    address(UpdateUrl,           {"update", "url"}),
    address(LibraryDownloadsUrl, {"library", "downloads"}),
    address(TutorialsUrl,        {"tutorials", "url"}),
    address(UpdateCheckUrl,      {"check", "url"}),
    address(HelpUrl,             {"help", "url"}),
    address(DeliveryHelpUrl,     {"kvhelp", "url"}),
    address(PackageServerUrl,    {"package", "server"}),
};
// clang-format on

} // namespace

std::span<const PrefEntry> getPrefTable() {
    return kTable;
}

const PrefEntry* findPrefEntry(Pref preference) {
    const auto* entry = std::ranges::find(kTable, preference, &PrefEntry::id);
    return entry == std::end(kTable) ? nullptr : entry;
}

} // namespace quillet
