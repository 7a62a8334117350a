/*
 * Runs the modal dialogs that come before publishing and turns their answers into plain values.
 * The forms dialog ties its controls to members, refuses to close on unusable input, and gives up
 * its choice only after it has run and was accepted. The descriptor dialog enables just the radio
 * buttons whose descriptors are in use. Cancelling yields false, `None` or an empty optional.
 */
#include "delivery/publish/PublishDialogs.h"

#include "widgets/DModalDialog.h"

namespace quillet {
namespace {

constexpr int kMostForms = 10;
constexpr int kLongestName = 27;

struct DescriptorButton {
    Descriptor descriptor;
    DescriptorKind kind;
    const char* radio;
};

// The order matters: the first entry whose descriptor is in use becomes the preselected one. The
// radio names must match those given to `mapChoice` below.
constexpr DescriptorButton kDescriptorButtons[] = {
    {Descriptor::Topic, DescriptorKind::Topic, "CRButTopic"},
    {Descriptor::Skill, DescriptorKind::Skill, "CRButSkill"},
    {Descriptor::Objective, DescriptorKind::Objective, "CRButObj"},
    {Descriptor::User1, DescriptorKind::User1, "CRButUsr1"},
    {Descriptor::User2, DescriptorKind::User2, "CRButUsr2"},
};

// Holds the edited values in members mapped to the controls; `choice` reads these members, so it
// is meant to be called after `run` has answered true.
class DExKvForms : public DModalDialog {
public:
    DExKvForms(const MString& fileName, const MString& name, bool severalForms) : DModalDialog("CExKvForms") {
        label("CTAreaFileName").setText(fileName);
        // A longer proposal is cut here, so the dialog does not open with a name that `canClose`
        // would refuse.
        name_ = name.substring(0, kLongestName);
        map("CSTEdLongName", name_);
        map("CSTEdForms", forms_);
        // When disabled, the field keeps the initial 1 of `forms_`, and one version results.
        field("CSTEdForms").setEnabled(severalForms);
        map("CSTEdBeginDate", beginDate_);
        map("CSTEdEndDate", endDate_);
        map("CSTEdBeginTime", beginTime_);
        map("CSTEdEndTime", endTime_);
        map("CSTEdMaxTime", maxTime_);
        map("CSTEdWarnTime", warnTime_);
        map("CSTEdMinDays", minDays_);
        map("CSTEdMaxTries", maxTries_);
        map("CCButScore", score_);
        map("CCButPrintMissed", printMissed_);
        map("CCButCalculator", calculator_);
        map("CCButScramble", scramble_);
        map("CSTEdNote", note_);
    }

    FormsChoice choice() const {
        FormsChoice choice;
        TestDeliveryOptions& o = choice.options;
        kv_copy_field(o.beginDate, beginDate_);
        kv_copy_field(o.endDate, endDate_);
        kv_copy_field(o.beginTime, beginTime_);
        kv_copy_field(o.endTime, endTime_);
        // The name goes both into the fixed-width options field and, uncut by that field, into
        // `choice.name` below.
        kv_copy_field(o.fileName, name_.toUtf8());
        // Clamped before the narrowing, so 0 gives 1 version and 25 gives 10. The upper bound
        // keeps version letters within A to J.
        o.numberOfForms = static_cast<std::int16_t>(std::clamp(forms_, 1, kMostForms));
        o.printMissedQuestions = printMissed_;
        o.allowCalculator = calculator_;
        o.maxTime = static_cast<std::int16_t>(maxTime_);
        o.warnTime = static_cast<std::int16_t>(warnTime_);
        o.minTestDays = static_cast<std::int16_t>(minDays_);
        o.maxTestTries = static_cast<std::int16_t>(maxTries_);
        o.scoreTest = score_;
        o.allowQuestionScrambling = scramble_;
        choice.name = name_;
        choice.note = note_;
        return choice;
    }

private:
    // Checks the controls themselves rather than the mapped members, and refuses at the first
    // problem found.
    bool canClose() override {
        if (field("CSTEdLongName").empty()) return refuse("CSTEdLongName", "Please give the test a name.");
        if (field("CSTEdLongName").length() > kLongestName)
            return refuse("CSTEdLongName", "The name may have at most 27 characters.");
        // A maximum that is blank or not a number counts as 0, and then the warning time is not
        // compared. With a maximum of 30, a warning time of 45 is refused and one of 30 passes.
        const int maxTime = field("CSTEdMaxTime").number().value_or(0);
        if (maxTime > 0 && field("CSTEdWarnTime").number().value_or(0) > maxTime)
            return refuse("CSTEdWarnTime", "Warning time may not exceed maximum time.");
        return true;
    }

    MString name_;
    int forms_ = 1;
    std::string beginDate_, endDate_, beginTime_, endTime_;
    int maxTime_ = 0, warnTime_ = 0, minDays_ = 0, maxTries_ = 0;
    bool score_ = true, printMissed_ = false, calculator_ = false, scramble_ = false;
    MString note_;
};

} // namespace

bool runNoDescriptorDialog(const MString& prompt) {
    DModalDialog dialog{"CExKvSvNoDesc"};
    if (!prompt.isEmpty()) dialog.label("CTAreaPrompt").setText(prompt);
    return dialog.run();
}

DescriptorKind runSelectDescriptorDialog(const std::set<Descriptor>& used) {
    DModalDialog dialog{"CExKvSelDesc"};
    DescriptorKind chosen = DescriptorKind::None;
    // With Skill and User1 in use, both buttons are enabled and Skill is chosen, since it comes
    // first in the table. With an empty set nothing is enabled and the choice stays `None`.
    for (const DescriptorButton& button : kDescriptorButtons) {
        if (!used.contains(button.descriptor)) continue;
        dialog.radio(button.radio).setEnabled(true);
        if (chosen == DescriptorKind::None) chosen = button.kind;
    }
    dialog.mapChoice(chosen, {{"CRButTopic", DescriptorKind::Topic},
                              {"CRButSkill", DescriptorKind::Skill},
                              {"CRButObj", DescriptorKind::Objective},
                              {"CRButUsr1", DescriptorKind::User1},
                              {"CRButUsr2", DescriptorKind::User2}});
    // `chosen` may hold the preselected descriptor even after a cancel, so it counts only when the
    // dialog was accepted.
    return dialog.run() ? chosen : DescriptorKind::None;
}

std::optional<FormsChoice> runFormsDialog(const MString& fileName, const MString& proposedName, bool severalForms) {
    DExKvForms dialog{fileName, proposedName, severalForms};
    if (!dialog.run()) return std::nullopt;
    return dialog.choice();
}

} // namespace quillet
