/*
 * Copies the settings of a test into a plain struct and writes them out again, either to a test or
 * to the preferences for new ones. The constructor reads them, applyTo() sets the same values in
 * an exam, and storeAsDefaults() translates them through tables of preferences. The fonts carry no
 * names in the struct and are matched to their roles by position alone.
 */
#include "windows/options/TestOptions.h"

#include "model/prefs/DefaultExam.h"
#include "model/prefs/Preferences.h"
#include "render/context/ItemDisplayContext.h"

namespace quillet {
namespace {

using enum Pref;

// styles[i] belongs to kStyles[i] in the constructor, applyTo() and storeAsDefaults(). A new order
// here must be matched by the dialog's list, or fonts end up under the wrong role.
constexpr Pref kStyles[] = {InstructionEditStyle, QuestionEditStyle, AnswerEditStyle, AnswerStyleAlt,
                            QuestionHeaderStyle,  AnnotationStyle,   ExplanationStyle};

// Letters of the answer key that have a yes-or-no preference. PartCode::Points has no row, so
// storeAsDefaults() passes over it.
constexpr std::pair<Pref, char16_t> kKeyFields[] = {
    {KeyShowsLabel, PartCode::ID},    {KeyShowsPageReference, PartCode::PageReference},
    {KeyShowsTopic, PartCode::Topic}, {KeyShowsDifficulty, PartCode::Difficulty},
    {KeyShowsSkill, PartCode::Skill}, {KeyShowsObjective, PartCode::Objective},
    {KeyShowsUser1, PartCode::User1}, {KeyShowsUser2, PartCode::User2}};

} // namespace

TestOptions::TestOptions(const MExam& exam)
    : display(exam.getDisplayOptions()), key(exam.getAnswerKeyOptions()), keyLetters(exam.getAnswerKeyLetters()),
      optionLetters(exam.getOptionLetters()), firstQuestionNumber(exam.getFirstQuestionNumber()) {
    // The result of styleRoleOf() is dereferenced unchecked, so an entry of kStyles must have a
    // role.
    for (const Pref style : kStyles) styles.push_back(exam.getStyle(*styleRoleOf(style)));
}

void TestOptions::applyTo(MExam& exam) const {
    exam.setDisplayOptions(display);
    exam.setAnswerKeyOptions(key);
    exam.setAnswerKeyLetters(keyLetters);
    exam.setOptionLetters(optionLetters);
    exam.setFirstQuestionNumber(firstQuestionNumber);
    // The loop counts by `styles`, which is public, so it must not hold more fonts than kStyles
    // has entries.
    for (std::size_t i = 0; i < styles.size(); ++i) exam.setStyle(*styleRoleOf(kStyles[i]), styles[i]);
}

void TestOptions::storeAsDefaults() const {
    // One row for each setting that fits a number; flags become 0 or 1. Pref::NumberPunctuation is
    // written in full because an enumeration has the same name.
    const std::pair<Pref, std::int32_t> numbers[] = {{TwoColumnPages, display.twoColumnPages},
                                                     {TrueFalsePrompt, display.trueFalsePrompt},
                                                     {TrueFalseAsChoice, display.trueFalseAsChoice},
                                                     {BimodalDisplay, display.bimodalDisplay},
                                                     {VocabularyDisplay, display.vocabularyDisplay},
                                                     {QuestionTypeHeaderMode, display.questionTypeHeaderMode},
                                                     {SingleColumnChoices, display.singleColumnChoices},
                                                     {EssayDisplay, display.essayDisplay},
                                                     {SpaceBeforeChoices, display.spaceBeforeChoices},
                                                     {ChoiceRowSpacing, display.choiceRowSpacing},
                                                     {QuestionSpacing, display.questionSpacing},
                                                     {HideNumbers, display.hideNumbers},
                                                     {Renumber, display.renumber},
                                                     {Pref::NumberPunctuation, display.numberPunctuation},
                                                     {FirstQuestionNumber, firstQuestionNumber},
                                                     {AnswerKeyOn, key.answerKeyOn},
                                                     {KeyColumns, key.keyColumns},
                                                     {KeyFirstPage, key.keyPageNumber},
                                                     {KeyPlacement, key.placement},
                                                     {AnswerSheetOn, key.answerSheetOn},
                                                     {AnswerSheetColumns, key.sheetColumns}};
    for (const auto& [preference, value] : numbers) setPreference(preference, value);
    // Records whether a letter is present, not where it stands: a key with just Topic and Skill
    // sets those two preferences to true and the other six to false.
    for (const auto& [preference, letter] : kKeyFields) setPreference(preference, keyLetters.containsChar(letter));
    for (std::size_t i = 0; i < styles.size(); ++i) setPreferenceStyle(kStyles[i], styles[i]);
    setPreferenceString(OptionLetters, optionLetters);
    // The default test is written only when it is closed.
    closeDefaultExam();
}

} // namespace quillet
