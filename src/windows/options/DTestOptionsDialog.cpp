/*
 * Ties the widgets of the test options dialog to a TestOptions that the caller owns and that has
 * to outlive the dialog. The constructor passes its fields, group by group, to helpers that map
 * each widget to a field or attach a handler. The three spacings share one text field: a combo box
 * picks the one that the field and its two step buttons act on.
 */
#include "windows/options/DTestOptionsDialog.h"

#include "model/prefs/Preferences.h"
#include "render/context/ItemDisplayContext.h"

#include <algorithm>
#include <cmath>

namespace quillet {
namespace {

constexpr int kAnswerKeyPage = 2;
// Both are in hundredths of an inch: a click moves by a quarter inch, and no spacing exceeds 24
// inches.
constexpr int kSpacingStep = 25, kWidestSpacing = 2400;

/// Drops the digits after the second decimal. The rounding undoes the error of the binary fraction.
std::int16_t toHundredths(double inches) {
    // 1.15 gives 11500 and then 115, and 1.159 gives 11590 and also 115. The clamp comes before
    // the cast, so 500 inches, which is 50000 hundredths and too much for 16 bits, becomes 2400.
    // Negative input becomes 0.
    return static_cast<std::int16_t>(std::clamp<long>(std::lround(inches * 10'000) / 100, 0, kWidestSpacing));
}

} // namespace

DTestOptionsDialog::DTestOptionsDialog(const MExam& exam, TestOptions& options)
    : DOptionsDialog("DTestOptionsDialog", "CTestOptions", exam, "CCBoxTestComponent"), options_(options) {
    editStyles(options_.styles);
    mapOptionLetters(options_.optionLetters);
    setUpQuestionForms();
    setUpAnswerKey();
    setUpSpacing();
    setUpNumbering();
    notebook("CNBookTestOptions").setPageEnabled(kAnswerKeyPage, exam.getTestType() <= TestType::Paper);
    button("CPButSaveDefault").onClick([this] { doSaveDefaultBut(); });
}

void DTestOptionsDialog::setUpQuestionForms() {
    DisplayOptions& display = options_.display;
    mapChoice(display.twoColumnPages, {{"CRButFormatA", false}, {"CRButFormatB", true}});
    mapChoice(display.questionTypeHeaderMode, {{"CRButQTypeHeaderA", false}, {"CRButQTypeHeaderB", true}});
    mapChoice(display.bimodalDisplay, {{"CRButBiQuestA", true}, {"CRButBiQuestB", false}});
    mapChoice(display.vocabularyDisplay, {{"CRButVocabA", true}, {"CRButVocabB", false}});
    mapChoice(display.essayDisplay, {{"CRButEssayA", true}, {"CRButEssayB", false}});
    mapChoiceOptions(display);
    map("CButMCAnsStyleAlt", display.alternateEvenLetters);
    // The pages honour these two only in an installation that has a settings file.
    showWidgets({"CRButMCAnsStyleG", "CButMCAnsStyleAlt"}, isPreferenceOn(Pref::HasSettingsFile));

    // B has no field of its own and stands for both flags being false. It is checked before A and
    // C are mapped, so that a flag that is set can still take the selection.
    radio("CRButTFQuestB").setChecked(true);
    map("CRButTFQuestA", display.trueFalsePrompt);
    map("CRButTFQuestC", display.trueFalseAsChoice);

    MString& letters = options_.optionLetters;
    radio("CRButAnsBlanksA").setChecked(true);
    // The choice is a letter inside the string, so it is read by a search and written by an
    // append. The lambdas refer to the caller's string and stay valid after this method returns.
    mapMark(
        "CRButAnsBlanksB", [&letters] { return letters.containsChar(PartCode::AnswerBlank); },
        [&letters](bool checked) {
            if (checked) letters += PartCode::AnswerBlank;
        });
}

void DTestOptionsDialog::setUpAnswerKey() {
    // Static, because enableDetails uses the table without capturing it and runs again after this
    // method has returned.
    static constexpr LetterBox kKeyFields[] = {{"CCButKeyID", PartCode::ID},
                                               {"CCButKeyPage", PartCode::PageReference},
                                               {"CCButKeyDifficulty", PartCode::Difficulty},
                                               {"CCButKeyTopic", PartCode::Topic},
                                               {"CCButKeySkill", PartCode::Skill},
                                               {"CCButKeyObjective", PartCode::Objective},
                                               {"CCButKeyUser1", PartCode::User1},
                                               {"CCButKeyUser2", PartCode::User2},
                                               {"CCButKeyPoints", PartCode::Points}};
    AnswerKeyOptions& key = options_.key;
    map("CCButAnswerKey", key.answerKeyOn);
    map("CSTEdColKey", key.keyColumns);
    mapLetters(options_.keyLetters, kKeyFields);
    map("CCButAnswerSheet", key.answerSheetOn);
    map("CSTEdColSheet", key.sheetColumns);
    map("CSTEdPageNum", key.keyPageNumber);
    // There are radio buttons for two placements, so another stored value is turned into
    // kContinuous before the mapping reads it.
    if (key.placement != AnswerKeyOptions::kWithTestAndAnswers) key.placement = AnswerKeyOptions::kContinuous;
    mapChoice(key.placement, {{"CRButCont", AnswerKeyOptions::kContinuous},
                              {"CRButTestAndAns", AnswerKeyOptions::kWithTestAndAnswers}});

    const auto enableDetails = [this] {
        const bool withKey = checkBox("CCButAnswerKey").isChecked();
        for (const LetterBox& box : kKeyFields) widget(box.name).setEnabled(withKey);
        widget("CSTEdColKey").setEnabled(withKey);
        widget("CSTEdColSheet").setEnabled(checkBox("CCButAnswerSheet").isChecked());
    };
    for (const char* name : {"CCButAnswerKey", "CCButAnswerSheet"}) widget(name).onChange(enableDetails);
    enableDetails();
}

void DTestOptionsDialog::setUpNumbering() {
    mapChoice(options_.display.numberPunctuation, {{"CRBut1", static_cast<int>(NumberPunctuation::Parenthesis)},
                                                   {"CRBut2", static_cast<int>(NumberPunctuation::Period)}});
    map("CSTEd1", options_.firstQuestionNumber);
    map("CCBut16", options_.display.hideNumbers);
    map("CCButRenumber", options_.display.renumber);

    const auto exclude = [](kit::CheckBox& one, kit::CheckBox& other) {
        // Checking one box clears the other, and both may be off. If clearing the other calls its
        // handler in turn, that computes true && !false for the first box, which stays checked.
        one.onChange([&one, &other] { other.setChecked(other.isChecked() && !one.isChecked()); });
    };
    exclude(checkBox("CCBut16"), checkBox("CCButRenumber"));
    exclude(checkBox("CCButRenumber"), checkBox("CCBut16"));
}

void DTestOptionsDialog::setUpSpacing() {
    kit::TextField& value = field("CSTEdSpaceValue");
    value.onChange([this, &value] { selectedSpacing() = toHundredths(value.decimal().value_or(0)); });
    comboBox("CCBoxSpaceType").after(kit::Msg::ItemSelected, [this] { showSpacing(); });
    button("CPButIncUp").onClick([this] { stepSpacing(1); });
    button("CPButIncDown").onClick([this] { stepSpacing(-1); });
    showSpacing();
}

// The table has to follow the order of the items in CCBoxSpaceType. at() throws for an index
// outside it, and a negative one turns into a huge one and throws too, so an item must be selected
// before the constructor reaches showSpacing().
std::int16_t& DTestOptionsDialog::selectedSpacing() {
    constexpr std::array kSpacings{&DisplayOptions::spaceBeforeChoices, &DisplayOptions::choiceRowSpacing,
                                   &DisplayOptions::questionSpacing};
    return options_.display.*kSpacings.at(static_cast<std::size_t>(comboBox("CCBoxSpaceType").selectedIndex()));
}

void DTestOptionsDialog::showSpacing() {
    field("CSTEdSpaceValue").setDecimal(selectedSpacing() / 100.0, 2);
}

void DTestOptionsDialog::stepSpacing(int steps) {
    std::int16_t& spacing = selectedSpacing();
    // Integer division first drops to a multiple of 25, so 130 stepped up gives 5 + 1 = 6 and then
    // 150. The clamp keeps 0 stepped down at 0 instead of -25.
    spacing = static_cast<std::int16_t>(std::clamp((spacing / kSpacingStep + steps) * kSpacingStep, 0, kWidestSpacing));
    showSpacing();
}

void DTestOptionsDialog::doSaveDefaultBut() {
    // The dialog has to close before anything is stored, so a refusal at either point leaves the
    // defaults alone.
    if (kit::askYesNo("Do you want to make the settings on this tab the default settings for this test and all future "
                      "tests?") &&
        closeWith(DialogResult::Ok))
        options_.storeAsDefaults();
}

} // namespace quillet
