/*
 * Fills an exam from preferences, and reads or writes single exam settings by preference. Constant
 * tables tie preferences to adornment places, heading fields, style roles and key letters; the
 * filling loops and the single lookups share them. fillDefaultExam uses the built-in values and
 * applyTestPreferences the current ones. Both start with fillOptions, whose result the later steps
 * of applyTestPreferences extend and in part replace. Header and footer texts are created when
 * first asked for.
 */
#include "model/prefs/DefaultExam.h"

#include "model/documents/MDocument.h"
#include "model/fields/Fields.h"
#include "model/prefs/PrefTable.h"
#include "model/prefs/Preferences.h"
#include "model/sets/MAdornment.h"
#include "model/sets/MExam.h"
#include "model/text/MFormattedText.h"

namespace quillet {
namespace {

// The loops over this table dereference what getExamText returns, which they may do because it
// gives null just for preferences that are not listed here.
constexpr std::pair<Pref, AdornmentPlace> kTexts[] = {
    {Pref::FirstPageHeader, AdornmentPlace::FirstPageHeader}, {Pref::FirstPageFooter, AdornmentPlace::FirstPageFooter},
    {Pref::OtherPageHeader, AdornmentPlace::OtherPageHeader}, {Pref::OtherPageFooter, AdornmentPlace::OtherPageFooter},
    {Pref::LastPageFooter, AdornmentPlace::LastPageFooter},
};

/// By `MProblemSet::getInfoField` index.
constexpr std::pair<Pref, int> kHeadings[] = {
    {Pref::MultipleChoiceHeading, 0},
    {Pref::EssayHeading, 1},
    {Pref::ShortAnswerHeading, 2},
    {Pref::MatchingHeading, 3},
    {Pref::TrueFalseHeading, 4},
    {Pref::VocabularyWordHeading, 5},
    {Pref::VocabularyDefinitionHeading, 6},
};

// Two preferences share the role Answer. The loops set styles in table order, so the later
// AnswerStyle is the one that stays; swapping the two rows would change the style of answers.
constexpr std::pair<Pref, StyleRole> kStyles[] = {
    {Pref::InstructionEditStyle, StyleRole::InstructionEdit},
    {Pref::QuestionEditStyle, StyleRole::QuestionEdit},
    {Pref::AnswerEditStyle, StyleRole::AnswerEdit},
    {Pref::AnswerStyleAlt, StyleRole::Answer},
    {Pref::AnswerStyle, StyleRole::Answer},
    {Pref::QuestionHeaderStyle, StyleRole::QuestionHeader},
    {Pref::ExplanationStyle, StyleRole::Explanation},
    {Pref::AnnotationStyle, StyleRole::Style2107},
    {Pref::OutlineRowStyle, StyleRole::Style2108},
};

// Table order is also the order of the letters: with label, difficulty and User1 switched on,
// applyKeyPreferences sets "LD1".
constexpr std::pair<Pref, char16_t> kKeyLetters[] = {
    {Pref::KeyShowsLabel, u'L'}, {Pref::KeyShowsPageReference, u'P'}, {Pref::KeyShowsDifficulty, u'D'},
    {Pref::KeyShowsTopic, u'T'}, {Pref::KeyShowsSkill, u'S'},         {Pref::KeyShowsObjective, u'O'},
    {Pref::KeyShowsUser1, u'1'}, {Pref::KeyShowsUser2, u'2'},
};

// The first match wins. A preference missing from the table gives nullopt, which isHeaderOrFooter
// uses as its test of membership.
template <class Value, std::size_t kCount>
std::optional<Value> lookUp(const std::pair<Pref, Value> (&table)[kCount], Pref preference) {
    for (const auto& [key, value] : table)
        if (key == preference) return value;
    return std::nullopt;
}

// Callers pass getDefaultPreference or getPreference as valueOf, so built-in and current values go
// through one list of options.
void fillOptions(MExam& exam, std::int32_t (*valueOf)(Pref)) {
    const auto on = [valueOf](Pref preference) { return valueOf(preference) != 0; };
    // A copy is changed and then written back whole, so options not named here keep the value the
    // exam had.
    DisplayOptions display = exam.getDisplayOptions();
    display.essayDisplay = on(Pref::EssayDisplay);
    display.bimodalDisplay = on(Pref::BimodalDisplay);
    display.vocabularyDisplay = on(Pref::VocabularyDisplay);
    display.twoColumnPages = on(Pref::TwoColumnPages);
    display.hideNumbers = on(Pref::HideNumbers);
    display.renumber = on(Pref::Renumber);
    display.trueFalsePrompt = on(Pref::TrueFalsePrompt);
    display.trueFalseAsChoice = on(Pref::TrueFalseAsChoice);
    display.alternateEvenLetters = on(Pref::AlternateEvenLetters);
    display.mcAnswerStyle = valueOf(Pref::ChoiceLabelStyle);
    display.numberPunctuation = valueOf(Pref::NumberPunctuation);
    exam.setDisplayOptions(display);

    exam.setFirstQuestionNumber(valueOf(Pref::FirstQuestionNumber));
    AnswerKeyOptions key = exam.getAnswerKeyOptions();
    key.keyPageNumber = static_cast<std::int16_t>(valueOf(Pref::KeyPageNumber));
    exam.setAnswerKeyOptions(key);
}

std::int16_t shortPreference(Pref preference) {
    return static_cast<std::int16_t>(getPreference(preference));
}

void applyKeyPreferences(MExam& exam) {
    // Built afresh and not from the exam's present options, so the page number that fillOptions
    // took from KeyPageNumber gives way to KeyFirstPage.
    exam.setAnswerKeyOptions({.answerKeyOn = isPreferenceOn(Pref::AnswerKeyOn),
                              .answerSheetOn = isPreferenceOn(Pref::AnswerSheetOn),
                              .placement = shortPreference(Pref::KeyPlacement),
                              .keyColumns = shortPreference(Pref::KeyColumns),
                              .sheetColumns = shortPreference(Pref::AnswerSheetColumns),
                              .keyPageNumber = shortPreference(Pref::KeyFirstPage)});
    MString letters;
    for (const auto& [preference, letter] : kKeyLetters)
        if (isPreferenceOn(preference)) letters += letter;
    exam.setAnswerKeyLetters(letters);
}

} // namespace

void fillDefaultExam(MExam& exam) {
    fillOptions(exam, getDefaultPreference);
    for (const auto& [preference, place] : kTexts) getDefaultPreferenceText(preference, *getExamText(exam, preference));
    for (const auto& [preference, role] : kStyles) exam.setStyle(role, getDefaultPreferenceStyle(preference));
    // Runs over all text entries of the default test; those that are neither a heading nor the
    // option letters pass through setExamString without effect.
    for (const PrefEntry& entry : getPrefTable())
        if (entry.place == PrefPlace::DefaultTest && !entry.isNumber()) setExamString(exam, entry.id, entry.string);
}

void applyTestPreferences(MExam& exam) {
    fillOptions(exam, getPreference);
    // Read again after fillOptions, because writing back an older copy would undo what it has just
    // set.
    DisplayOptions display = exam.getDisplayOptions();
    display.questionTypeHeaderMode = isPreferenceOn(Pref::QuestionTypeHeaderMode);
    display.singleColumnChoices = isPreferenceOn(Pref::SingleColumnChoices);
    // Stored the other way round: PlainAnswerStyle on means answerAltStyle off.
    display.answerAltStyle = !isPreferenceOn(Pref::PlainAnswerStyle);
    display.spaceBeforeChoices = shortPreference(Pref::SpaceBeforeChoices);
    display.choiceRowSpacing = shortPreference(Pref::ChoiceRowSpacing);
    display.questionSpacing = shortPreference(Pref::QuestionSpacing);
    exam.setDisplayOptions(display);
    exam.setOption1501(1);
    // In the letters of MNode::compareBySortKeys: question type, then instruction, then
    // difficulty.
    exam.setSortKeys("QID");

    applyKeyPreferences(exam);
    applyPreferredHeadingsAndStyles(exam);
    for (const auto& [preference, place] : kTexts) getPreferenceText(preference, *getExamText(exam, preference));
}

void applyPreferredHeadingsAndStyles(MProblemSet& problemSet) {
    for (const auto& [preference, field] : kHeadings) problemSet.setInfoField(field, getPreferenceString(preference));
    for (const auto& [preference, role] : kStyles) problemSet.setStyle(role, getPreferenceStyle(preference));
    problemSet.setOptionLetters(getPreferenceString(Pref::OptionLetters));
}

// A result of 0 can mean an option that is off or a preference that has no case here, so callers
// cannot tell the two apart.
std::int32_t getExamNumber(const MExam& exam, Pref preference) {
    const DisplayOptions& display = exam.getDisplayOptions();
    switch (preference) {
    case Pref::EssayDisplay: return display.essayDisplay;
    case Pref::WorkspaceFactor: return exam.getOption1501();
    case Pref::QuestionTypeHeaderMode: return display.questionTypeHeaderMode;
    case Pref::QuestionSpacing: return display.questionSpacing;
    case Pref::SpaceBeforeChoices: return display.spaceBeforeChoices;
    default: return 0;
    }
}

void setExamNumber(MExam& exam, Pref preference, std::int32_t value) {
    DisplayOptions display = exam.getDisplayOptions();
    switch (preference) {
    case Pref::EssayDisplay: display.essayDisplay = value != 0; break;
    // This number is not part of DisplayOptions, so it is set directly and the unchanged display
    // options are not written back.
    case Pref::WorkspaceFactor: return exam.setOption1501(value);
    case Pref::QuestionTypeHeaderMode: display.questionTypeHeaderMode = value != 0; break;
    case Pref::QuestionSpacing: display.questionSpacing = static_cast<std::int16_t>(value); break;
    case Pref::SpaceBeforeChoices: display.spaceBeforeChoices = static_cast<std::int16_t>(value); break;
    default: return;
    }
    exam.setDisplayOptions(display);
}

MString getExamString(const MExam& exam, Pref preference) {
    if (const auto field = lookUp(kHeadings, preference)) return exam.getInfoField(*field);
    return preference == Pref::OptionLetters ? exam.getOptionLetters() : MString{};
}

// A preference that is neither a heading nor the option letters is ignored.
void setExamString(MExam& exam, Pref preference, const MString& value) {
    if (const auto field = lookUp(kHeadings, preference)) exam.setInfoField(*field, value);
    if (preference == Pref::OptionLetters) exam.setOptionLetters(value);
}

bool isHeaderOrFooter(Pref preference) {
    return lookUp(kTexts, preference).has_value();
}

// Adds the adornment and its text where they are missing, so even a caller that only wants to read
// can change the exam. Both are fetched again after being set, and the text returned is the exam's
// own: writing to it changes the header or footer.
MRefPtr<MFormattedText> getExamText(MExam& exam, Pref preference) {
    const auto place = lookUp(kTexts, preference);
    if (!place) return nullptr;
    const auto document = exam.getDocument();
    if (!exam.getAdornment(*place)) exam.setAdornment(*place, document->newAdornment());
    const auto adornment = exam.getAdornment(*place);
    if (!adornment->getText()) adornment->setText(document->newFormattedText());
    return adornment->getText();
}

std::optional<StyleRole> styleRoleOf(Pref preference) {
    return lookUp(kStyles, preference);
}

namespace {

constexpr const char16_t* kBuiltInHeading = u"Exam";

// The heading "Quiz 1" gives a line "Quiz 1", then a line with "Name" and 35 underscores, closed
// by a line break.
MString firstPageHeaderText(const MString& heading) {
    constexpr std::size_t kNameRuleLength = 35;
    return heading + MString{u"\r\nName" + std::u16string(kNameRuleLength, u'_') + u"\r\n"};
}

} // namespace

// Puts the name in the first page header only while that still holds the built-in text. A header
// that was edited or named before stays as it is, and the result is then false.
bool nameFirstPageHeading(MExam& exam, const MString& name) {
    // Tested before getExamText, so a blank name returns without adding a header to the exam.
    if (name.trimmed().isEmpty()) return false;
    const auto header = getExamText(exam, Pref::FirstPageHeader);
    // The built-in text passes through a formatted text of its own, so that both sides of the
    // comparison come from getPlainText and any change it or setPlainText makes to line breaks
    // affects them alike.
    const auto builtIn = dbNew<MFormattedText>();
    builtIn->setPlainText(firstPageHeaderText(kBuiltInHeading));
    if (header->getPlainText() != builtIn->getPlainText()) return false;
    header->setPlainText(firstPageHeaderText(name.trimmed()));
    return true;
}

// The two headers are tested first because isHeaderOrFooter holds for them too, and they would
// otherwise get the centred page number meant for the three footers. For other preferences the
// text is left untouched.
void getDefaultPreferenceText(Pref preference, MFormattedText& text) {
    if (preference == Pref::FirstPageHeader) {
        text.setPlainText(firstPageHeaderText(kBuiltInHeading));
    } else if (preference == Pref::OtherPageHeader) {
        text.setPlainText(" ");
    } else if (isHeaderOrFooter(preference)) {
        text.clear();
        insertPageNumberField(text);
        text.setJustification(Justification::Center);
    }
}

MFont getDefaultPreferenceStyle(Pref preference) {
    // Returns early because this style alone departs from the default size and names a colour.
    if (preference == Pref::AnnotationStyle) return {kDefaultFontName, 9, TextStyle::Plain, ColorCode::Red};
    const bool bold = preference == Pref::InstructionEditStyle || preference == Pref::QuestionHeaderStyle;
    return {kDefaultFontName, MFont::kDefaultSize, bold ? TextStyle::Bold : TextStyle::Plain};
}

} // namespace quillet
