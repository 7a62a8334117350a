/*
 * Carries search options into a dialog's check boxes and back. edit fills the boxes through
 * setValues and runs the dialog; doOKBut stores what they say in values_, which edit copies to the
 * caller after OK. A cancelled dialog leaves the caller's options alone.
 */
#include "tools/options/VSpellOptions.h"

#include "platform/kit/Alerts.h"
#include "platform/kit/Controls.h"

namespace quillet {
namespace {

struct Box {
    SearchPart part;
    const char* name;
};

/// The titles box is missing here: it stands for titles or notes.
constexpr Box kBoxes[] = {
    {SearchPart::Instructions, "CCButInstrs"},
    {SearchPart::Descriptors, "CCButDescr"},
    {SearchPart::Explanations, "CCButExplan"},
    {SearchPart::Questions, "CCButQuestion"},
    {SearchPart::Answers, "CCButAnswers"},
    {SearchPart::HeadersFooters, "CCButHeadFoot"},
    {SearchPart::Variables, "CCButVars"},
    {SearchPart::Comments, "CCButComment"},
    {SearchPart::AmericanDictionary, "CCButAmerican"},
    {SearchPart::ScienceDictionary, "CCButScience"},
    {SearchPart::MedicalDictionary, "CCButMedical"},
    {SearchPart::LegalDictionary, "CCButLegal"},
};
constexpr const char* kTitleOrNoteBox = "CCButTitleNote";
constexpr const char* kDictionaryBoxes[] = {"CCButAmerican", "CCButScience", "CCButMedical", "CCButLegal"};

SearchPart titleOrNote(bool forTest) {
    return forTest ? SearchPart::Notes : SearchPart::Titles;
}

} // namespace

VSpellOptions::VSpellOptions() : DModalDialog("VSpellOptions", "VSpellOpt") {}

void VSpellOptions::setValues(const SearchOptions& values, bool forTest, bool findMode) {
    values_ = values;
    forTest_ = forTest;
    findMode_ = findMode;
    if (forTest) checkBox(kTitleOrNoteBox).setText("&Notes");
    checkBox(kTitleOrNoteBox).setChecked(values[titleOrNote(forTest)]);
    for (const auto& [part, name] : kBoxes)
        if (findWidget(name)) checkBox(name).setChecked(values[part]);
    // A disabled box still shows its flag and is still read back, so a part that is on stays on.
    enableWidgets({"CCButVars", "CCButHeadFoot", "CCButScience", "CCButMedical", "CCButLegal"}, false);
    if (findMode) {
        enableWidgets({"CTAreaDicts", "CCButAmerican"}, false);
        setTitle("Find Options");
    }
}

// A box that the dialog lacks counts as unchecked, so readValues turns its part off.
bool VSpellOptions::isBoxChecked(std::string_view name) const {
    return findWidget(name) && checkBox(name).isChecked();
}

SearchOptions VSpellOptions::readValues() const {
    // Starts from the values passed in to keep the part without a box: titles for a test, notes
    // for a testbank.
    SearchOptions values = values_;
    values.set(titleOrNote(forTest_), isBoxChecked(kTitleOrNoteBox));
    for (const auto& [part, name] : kBoxes) values.set(part, isBoxChecked(name));
    return values;
}

void VSpellOptions::doOKBut() {
    // Find mode skips this rule, since its dictionary boxes are disabled. Returning early leaves
    // the dialog open.
    if (!findMode_ && std::ranges::none_of(kDictionaryBoxes, [this](const char* box) { return isBoxChecked(box); })) {
        kit::inform("You must select at least one dictionary to check spelling.");
        return;
    }
    // Must come before closing, as edit reads values_ once the dialog has run.
    values_ = readValues();
    closeWith(DialogResult::Ok);
}

bool VSpellOptions::edit(SearchOptions& values, bool forTest, bool findMode) {
    VSpellOptions dialog;
    dialog.setValues(values, forTest, findMode);
    if (!dialog.run()) return false;
    values = dialog.values_;
    return true;
}

void registerSpellOptionsProcs() {
    VProcRegistry::addCallbackProc("VSpellOptions::doOKBut", &VSpellOptions::doOKBut);
}

} // namespace quillet
