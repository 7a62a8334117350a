/*
 * Fills a window of check boxes and fields from a test plan, reads them back into a plan, and runs
 * that plan's checks over the owner's selected questions. Constant tables pair control names with
 * plan members, so showPlan and takePlanFromControls walk the same lists in opposite directions.
 * The window keeps plan_ as the reference that noticeChange compares the controls with; a
 * difference sets custom_, which confirmClose asks about. Code that loads or saves a plan must
 * therefore bring plan_, the title and custom_ into step. A run copies the controls into plan_,
 * collects findings and hands them to a report window.
 */
#include "tools/checks/VEditChk.h"

#include "model/documents/MDocument.h"
#include "model/sets/MProblemSet.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/Choosers.h"
#include "platform/kit/Controls.h"
#include "platform/kit/TextField.h"
#include "shell/CommandTable.h"
#include "shell/VBusyWin.h"
#include "shell/VDocumentWindow.h"
#include "tools/checks/CheckReport.h"
#include "tools/checks/VChkRprt.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"
#include "widgets/PlainLabel.h"
#include "widgets/VProcRegistry.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace quillet {
namespace {

using Flag = QuestionTypeSet::Flag;

constexpr const char* kTitle = "Editorial Verification";
// The file name proposed by the open and save choosers when planPath_ is empty; the plan read at
// opening is kDefaultPlanFile instead.
constexpr const char* kPlanFile = "TSTPLAN.TXT";
constexpr const char* kTriggerField = "CMTEdTriggers";
constexpr const char* kVariablesBox = "CCButGenVar";
constexpr const char* kPlacedImagesBox = "CCButTrans";
constexpr const char* kEmptyAnswerBox = "CCButAnsFields";
/// What the teacher sees of the plan that every testbank starts with, whose file name says little.
constexpr const char* kDefaultPlanName = "Default Plan";
constexpr const char* kEmptyAnswerTypes = "CPanelSAESMA";
// Named apart from the table below because setTypeOptionPanel and doToggleExplMCState treat this
// panel differently from the others.
constexpr const char* kExplanationTypes = "CPanelExplOpts";

// The default plan's file is recognised by its name alone, in whatever folder it lies and in upper
// or lower case.
MString planNameOf(const MString& path) {
    return getFileName(path).equals(kDefaultPlanFile, Case::Ignore) ? MString{kDefaultPlanName} : getFileBaseName(path);
}

struct DescriptorControls {
    const char* box;
    const char* panel;
};

/// The check box and type panel of each descriptor, in the plan's order.
constexpr std::array<DescriptorControls, kPlanDescriptors> kDescriptorControls{{
    {"CCButTopic", "CPanelTopicOpts"},
    {"CCButSkill", "CPanelSkillOpts"},
    {"CCButObj", "CPanelObjOpts"},
    {"CCButPgRef", "CPanelPgRefOpts"},
    {"CCButExpl", kExplanationTypes},
    {"CCButDiff", "CPanelDiffOpts"},
    {"CCButWS", "CPanelWSOpts"},
    {"CCButUser1", "CPanelUser1Opts"},
    {"CCButUser2", "CPanelUser2Opts"},
    {"CCButInst", "CPanelInstOpts"},
}};

/// The five descriptors the testbank names, by their boxes.
constexpr std::array kNamedDescriptorBoxes{"CCButTopic", "CCButSkill", "CCButObj", "CCButUser1", "CCButUser2"};

/// The box of each question type flag, within a type panel.
constexpr std::array<const char*, Flag::Count> kTypeBoxes{"CCButBI",        "CCButTF",   "CCButSA", "CCButMC",
                                                          "CCButSSA",       "CCButES",   "CCButMA", "CCButVO",
                                                          "CCButMCCorrect", "CCButMCAll"};

// Pairs a check box with the plan member it stands for; the pointer to member lets one loop read
// or write the flag of whichever plan it is given.
struct FlagBox {
    const char* box;
    bool TestPlan::*flag;
};

// Holds just the boxes that map to one flag and must exist. The placed images box may be absent
// and the variables box stands for two flags, so both are handled by hand in showPlan and
// takePlanFromControls.
constexpr std::array<FlagBox, 15> kFlagBoxes{{
    {"CCButDesc", &TestPlan::checkDescriptors},
    {"CCButDifficulty", &TestPlan::checkDifficultyRange},
    {"CCbutLessThan", &TestPlan::checkBelow},
    {"CCbutGreatThan", &TestPlan::checkAbove},
    {kEmptyAnswerBox, &TestPlan::checkEmptyAnswers},
    {"CCButNoCorrect", &TestPlan::checkNoCorrectAnswer},
    {"CCButMoreCorrect", &TestPlan::checkMoreThanOneCorrect},
    {"CCButDupMCAns", &TestPlan::checkDuplicateAnswers},
    {"CCButEvaluated", &TestPlan::checkEvaluatedAnswers},
    {"CCButOneInst", &TestPlan::checkOneInstruction},
    {"CCButBoldInst", &TestPlan::checkBoldInstruction},
    {"CCButNoGfx", &TestPlan::checkGraphicFiles},
    {"CCButNumLine", &TestPlan::checkNumberLine},
    {"CCButRegen", &TestPlan::checkRegeneration},
    {"CCButTriggers", &TestPlan::checkMissingLock},
}};

// The same pairing for text fields; numberOf limits what is read back to the 16-bit range,
// although the members are 32 bits wide.
struct NumberField {
    const char* field;
    std::int32_t TestPlan::*number;
};

constexpr std::array<NumberField, 6> kNumberFields{{
    {"CSTedLessThan", &TestPlan::lowerBound},
    {"CSTedGreatThan", &TestPlan::upperBound},
    {"CSTEdAnsRegen", &TestPlan::duplicateRegenerations},
    {"CSTEdNumLine", &TestPlan::numberLineMaxHeight},
    {"CSTEdRegenNum", &TestPlan::regenerationSets},
    {"CSTEdRegenTries", &TestPlan::regenerationTries},
}};

// One box may have several rows, as CCButRegen does, so loops over this table must not stop at the
// first match.
struct Follower {
    const char* box;
    const char* control;
};

/// The panels and fields that are enabled while a box is checked.
constexpr std::array<Follower, 8> kFollowers{{
    {"CCButDesc", "CDlogPanelDesc"},
    {"CCButDifficulty", "CDlogPanelDiff"},
    {kEmptyAnswerBox, "CDlogPanelSAESMA"},
    {"CCButTriggers", "CDlogPanelTriggers"},
    {"CCButDupMCAns", "CSTEdAnsRegen"},
    {"CCButNumLine", "CSTEdNumLine"},
    {"CCButRegen", "CSTEdRegenNum"},
    {"CCButRegen", "CSTEdRegenTries"},
}};

/// A whole decimal number in the range of the plan's fields, else 0.
std::int32_t numberOf(const MString& text) {
    // from_chars accepts no leading blanks, hence the trimming. The string is kept in a local
    // because the pointers below refer to its characters.
    const std::string digits = text.trimmed().toUtf8();
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // from_chars succeeds on a numeric start and stops at the first other character: "12a" yields
    // 12 with end before the "a", so the text is not whole and the result is 0. Empty text sets an
    // error and also gives 0.
    const bool whole = error == std::errc{} && end == digits.data() + digits.size();
    // "32767" is kept, while "40000" fits an int but not 16 bits and becomes 0.
    const bool inRange =
        number >= std::numeric_limits<std::int16_t>::min() && number <= std::numeric_limits<std::int16_t>::max();
    return whole && inRange ? number : 0;
}

// The box names repeat in each type panel, so a box is addressed through its panel: flag 0 of
// CPanelTopicOpts gives "CPanelTopicOpts.CCButBI". The flag must lie from 0 to Flag::Count - 1, as
// it indexes the table unchecked.
std::string typeBoxPath(std::string_view panel, int flag) {
    return std::string(panel) + "." + kTypeBoxes[static_cast<std::size_t>(flag)];
}

} // namespace

// An owner without a problem set skips the search for an open window and gets a new one each time.
VEditChk& VEditChk::openFor(VDocumentWindow& owner) {
    if (const auto problemSet = owner.getProblemSet())
        if (auto* open = dynamic_cast<VEditChk*>(findEditingWindow(*problemSet, "VEditChk"))) {
            open->window().activate();
            return *open;
        }
    return openWindow<VEditChk>(owner);
}

// The change handler is attached last, so filling the controls here cannot reach noticeChange and
// mark a freshly opened plan as custom.
VEditChk::VEditChk(VDocumentWindow& owner) : VAppWindow("VEditChk", "VEditChk"), problemSet_(owner.getProblemSet()) {
    if (problemSet_) {
        observe(problemSet_);
        const DescriptorNames labels = descriptorLabelsOf(*problemSet_);
        // The first five labels must come in the order of kNamedDescriptorBoxes, since they are
        // matched by index alone.
        for (std::size_t index = 0; index < kNamedDescriptorBoxes.size(); ++index)
            checkBox(kNamedDescriptorBoxes[index]).setText(plainLabel(labels[index]));
    }
    const DescriptorNames names = problemSet_ ? descriptorNamesOf(*problemSet_) : DescriptorNames{};
    // Set whether or not the default plan can be read, so that the first open or save chooser
    // starts from this path.
    planPath_ = getDocumentsFolderPath(kDefaultPlanFile);
    if (const PlanFileRead read = readDefaultTestPlan(names); read.result == PlanReadResult::Read) {
        setPlanTitle(kDefaultPlanName);
        showPlan(read.plan);
        // The plan is read back instead of keeping read.plan, because showPlan sets the type boxes
        // from each descriptor's switch. plan_ then equals what the untouched controls give, and
        // noticeChange sees no difference.
        plan_ = takePlanFromControls();
    } else {
        showPlan(plan_);
    }
    window().onChange([this] { noticeChange(); });
}

// The name is kept as well as shown, because doRunTestsBut builds the report's title from it. An
// empty name leaves the bare window title, without the colon.
void VEditChk::setPlanTitle(const MString& name) {
    planName_ = name;
    window().setTitle(name.isEmpty() ? MString(kTitle) : MString::concat(kTitle, ": ", name));
}

// Switching a panel overwrites each type box in it, so an earlier choice of single types is lost.
// Boxes that a panel does not have are skipped, which lets panels offer different sets of types.
void VEditChk::setTypeOptionPanel(std::string_view panel, bool on) {
    const bool explanation = panel == kExplanationTypes;
    for (int flag = 0; flag < Flag::Count; ++flag) {
        auto* box = dynamic_cast<kit::CheckBox*>(findWidget(typeBoxPath(panel, flag)));
        // Switching on checks every type, and of the explanation's two multiple-choice boxes the one for all choices.
        if (box) box->setChecked(on && !(explanation && flag == Flag::MultipleChoiceCorrect));
    }
    VPanel::panel(panel).setEnabled(on);
}

// Writes the plan into the controls without touching plan_, the title or custom_; callers set
// those themselves.
void VEditChk::showPlan(const TestPlan& plan) {
    for (const auto& [box, flag] : kFlagBoxes) checkBox(box).setChecked(plan.*flag);
    if (auto* placed = dynamic_cast<kit::CheckBox*>(findWidget(kPlacedImagesBox)))
        placed->setChecked(plan.checkTransparentImages);
    // One box shows two flags. takePlanFromControls sets both from it, so a plan with just one of
    // them on can come back with both on.
    checkBox(kVariablesBox).setChecked(plan.checksVariables());
    for (int index = 0; index < kPlanDescriptors; ++index) {
        const auto& [box, panel] = kDescriptorControls[static_cast<std::size_t>(index)];
        const bool on = plan.descriptors[static_cast<std::size_t>(index)].on;
        checkBox(box).setChecked(on);
        setTypeOptionPanel(panel, on);
    }
    setTypeOptionPanel(kEmptyAnswerTypes, plan.checkEmptyAnswers);
    for (const auto& [name, number] : kNumberFields) field(name).setText(MString(static_cast<long>(plan.*number)));
    // Has to follow the loops that set the boxes, because the enabled state is taken from the
    // boxes and not from the plan.
    for (const auto& [box, control] : kFollowers) widget(control).setEnabled(checkBox(box).isChecked());
    field(kTriggerField).setText(triggerFieldText(plan.triggerPhrases));
}

// Starts from a default plan, so a member whose control is missing keeps its default value. It
// changes nothing in the window, which lets noticeChange call it freely.
TestPlan VEditChk::takePlanFromControls() const {
    TestPlan plan;
    for (const auto& [box, flag] : kFlagBoxes) plan.*flag = checkBox(box).isChecked();
    if (const auto* placed = dynamic_cast<kit::CheckBox*>(findWidget(kPlacedImagesBox)))
        plan.checkTransparentImages = placed->isChecked();
    plan.checkGeneratedVariables = plan.checkCalculatedVariables = checkBox(kVariablesBox).isChecked();
    // Reads one type panel into a set; a flag without a box in that panel is left as it was.
    const auto readTypes = [this](std::string_view panel, QuestionTypeSet& types) {
        for (int flag = 0; flag < Flag::Count; ++flag)
            if (const auto* box = dynamic_cast<kit::CheckBox*>(findWidget(typeBoxPath(panel, flag))))
                types.flags[static_cast<std::size_t>(flag)] = box->isChecked();
    };
    for (int index = 0; index < kPlanDescriptors; ++index) {
        const auto& [box, panel] = kDescriptorControls[static_cast<std::size_t>(index)];
        DescriptorCheck& check = plan.descriptors[static_cast<std::size_t>(index)];
        check.on = checkBox(box).isChecked();
        readTypes(panel, check.types);
    }
    readTypes(kEmptyAnswerTypes, plan.emptyAnswerTypes);
    for (const auto& [name, number] : kNumberFields) plan.*number = numberOf(MString(field(name).text()));
    plan.triggerPhrases = triggerPhrasesOf(MString(field(kTriggerField).text()));
    return plan;
}

// On failure the controls, title, plan_ and custom_ stay as they were; just planPath_ has moved to
// the new path.
bool VEditChk::readPlanFile(const MString& path, bool quiet) {
    if (path.isEmpty()) return false;
    planPath_ = path;
    const PlanFileRead read = readTestPlanFile(path, problemSet_ ? descriptorNamesOf(*problemSet_) : DescriptorNames{});
    switch (read.result) {
    case PlanReadResult::Read: break;
    case PlanReadResult::Unreadable:
        if (!quiet) kit::showError(kReadProblem);
        return false;
    case PlanReadResult::NotAPlan:
        if (!quiet) kit::showError(kNotAPlan);
        return false;
    // Other results end the read without a message, whatever quiet says.
    default: return false;
    }
    setPlanTitle(planNameOf(path));
    showPlan(read.plan);
    // As in the constructor, the reference plan is what the controls now hold. custom_ is cleared
    // after that, once both agree.
    plan_ = takePlanFromControls();
    custom_ = false;
    return true;
}

// planPath_ is left alone, so a later open or save still starts from the last file.
void VEditChk::doClearAllBut() {
    setPlanTitle("Empty Plan");
    plan_ = TestPlan{};
    showPlan(plan_);
    custom_ = false;
}

void VEditChk::doGetPlanBut() {
    const MString start = planPath_.isEmpty() ? getDocumentsFolderPath(kPlanFile) : planPath_;
    const auto path = kit::chooseFileToOpen({.prompt = "Select a test plan to open.",
                                             .start = start.toUtf8(),
                                             .filters = {{"Text file (*.TXT)", "*.TXT"}}});
    // A cancelled chooser gives no path, and the present plan stays.
    if (path) readPlanFile(MString::fromUtf8(*path), false);
}

void VEditChk::doSavePlanBut() {
    const MString proposal = planPath_.isEmpty() ? getDocumentsFolderPath(kPlanFile) : planPath_;
    const auto path = kit::chooseFileToSave({.prompt = "Create a file for the test plan.",
                                             .start = getFolderPath(proposal).toUtf8(),
                                             .name = getFileName(proposal).toUtf8(),
                                             .filters = {{"Text file (*.TXT)", "*.TXT"}}});
    if (!path) return;
    // The path is kept even if writing fails, so the next attempt proposes it again.
    planPath_ = MString::fromUtf8(*path);
    const TestPlan plan = takePlanFromControls();
    // After a failed write the function returns before plan_, the title and custom_ change, so a
    // custom plan stays custom and closing still asks.
    if (!succeeds([&] { writeTestPlanFile(planPath_, plan); })) {
        kit::showError(kCreateProblem);
        return;
    }
    plan_ = plan;
    setPlanTitle(planNameOf(planPath_));
    custom_ = false;
}

// The owner is looked up by problem set on each call instead of being stored, so callers must be
// ready for null.
VDocumentWindow* VEditChk::findOwner() const {
    return problemSet_ ? findWindowByProblemSet(*problemSet_) : nullptr;
}

// With nothing selected, or no owner window found, the top node stands for the whole problem set.
// Without a problem set the list is empty.
NodeList VEditChk::selectionToCheck() const {
    VDocumentWindow* owner = findOwner();
    NodeList selection = owner ? owner->getSelectedNodes() : NodeList{};
    if (selection.isEmpty() && problemSet_)
        if (const auto top = problemSet_->getTopNode()) selection.add(top);
    return selection;
}

void VEditChk::doRunTestsBut() {
    const NodeList selection = selectionToCheck();
    const auto questions = questionsToCheck(selection);
    // From here on noticeChange compares with the plan being run. custom_ is not cleared, because
    // running a plan does not save it.
    plan_ = takePlanFromControls();
    // Must come before the report is built: questions.front() needs at least one question, so an
    // empty list has to be refused here.
    if (const char* why = whyNoRun(plan_, questions)) {
        kit::inform(why);
        return;
    }

    EditorialReport report{reportTitle(planName_), questions.front()->getProblemSet(), {}, {}};
    // The chapters checked: those of the questions, and any chapter or section selected that holds none.
    const auto addChapter = [&report](int chapter) {
        // Adds a chapter once: questions in chapters 3, 1 and 3 give 3, 1, which the sort below
        // turns into 1, 3.
        if (std::ranges::find(report.chapters, chapter) == report.chapters.end()) report.chapters.push_back(chapter);
    };
    for (const auto& node : questions) addChapter(node->getChapterNumber());
    for (const auto& node : selection)
        if (node->getChapterNumber() > 0) addChapter(node->getChapterNumber());
    std::ranges::sort(report.chapters);

    std::optional<CheckFindings> findings;
    {
        // The block ends the busy window, the log scope and the dump before the report opens;
        // findings is declared outside so that it outlives them.
        CheckDebugDump dump;
        VBusyWin busy{"Preparing testbank for checking...", VBusyWin::Cancel::Yes};
        const ErrorLogScope quiet{kNoLog};
        findings = runEditorialChecks(plan_, questions, &dump);
        if (findings) sortByChapter(*findings);
    }
    // No value means the run gave no result, so no report opens. That differs from a result with
    // nothing found, which does open one.
    if (!findings) return;
    report.findings = std::move(*findings);
    VChkRprt::openReport(std::move(report));
}

void VEditChk::doCancelBut() {
    requestClose();
}

// Runs when a box is clicked and applies the same rules as showPlan. Checking a descriptor's box
// turns its type boxes on again, not back to an earlier choice.
void VEditChk::doManageWgts(kit::Message& message) {
    const std::string& name = message.widget->name();
    const auto* box = dynamic_cast<const kit::CheckBox*>(message.widget);
    if (!box) return;
    const bool on = box->isChecked();
    for (const auto& [follows, control] : kFollowers)
        if (name == follows) widget(control).setEnabled(on);
    if (name == kEmptyAnswerBox) setTypeOptionPanel(kEmptyAnswerTypes, on);
    for (const auto& [descriptor, panel] : kDescriptorControls)
        if (name == descriptor) setTypeOptionPanel(panel, on);
}

void VEditChk::doToggleExplMCState(kit::Message& message) {
    const auto* box = dynamic_cast<const kit::CheckBox*>(message.widget);
    // Unchecking is ignored, so both boxes may be off. It also means that the setChecked(false)
    // below cannot start a chain of calls between the two boxes.
    if (!box || !box->isChecked()) return;
    const bool all = message.widget->name() == kTypeBoxes[Flag::MultipleChoiceAll];
    checkBox(typeBoxPath(kExplanationTypes, all ? Flag::MultipleChoiceCorrect : Flag::MultipleChoiceAll))
        .setChecked(false);
}

void VEditChk::noticeChange() {
    // Once custom, the plan stays custom even if the controls are put back; reading, saving or
    // clearing a plan resets it. Testing custom_ first also spares reading all the controls at
    // each further change.
    if (custom_ || !plan_.differsFrom(takePlanFromControls())) return;
    setPlanTitle("Custom Plan");
    custom_ = true;
}

MRefPtr<MDocument> VEditChk::getEditedDocument() const {
    return problemSet_ ? problemSet_->getDocument() : nullptr;
}

bool VEditChk::confirmClose() {
    // The question is asked just for a custom plan; otherwise the window may close at once.
    return !custom_ || kit::askYesNo(kCustomPlanQuestion);
}

// The handlers are registered under text names, so a name here has to stay equal to the one that
// refers to it. The menu command applies to windows that have a problem set.
void registerEditorialChecks() {
    VProcRegistry::addCallbackProc("VEditChk::doClearAllBut", &VEditChk::doClearAllBut);
    VProcRegistry::addCallbackProc("VEditChk::doGetPlanBut", &VEditChk::doGetPlanBut);
    VProcRegistry::addCallbackProc("VEditChk::doSavePlanBut", &VEditChk::doSavePlanBut);
    VProcRegistry::addCallbackProc("VEditChk::doRunTestsBut", &VEditChk::doRunTestsBut);
    VProcRegistry::addCallbackProc("VEditChk::doCancelBut", &VEditChk::doCancelBut);
    VProcRegistry::addCallbackProc("VEditChk::doManageWgts", &VEditChk::doManageWgts);
    VProcRegistry::addCallbackProc("VEditChk::doToggleExplMCState", &VEditChk::doToggleExplMCState);
    CommandTable::add<VDocumentWindow>(
        Cmd::EditorialChecks, [](VDocumentWindow& window) { VEditChk::openFor(window); },
        [](VDocumentWindow& window) { return window.getProblemSet() != nullptr; });
}

} // namespace quillet
