/*
 * Decides which menu commands a test window offers, carries out those the window handles itself,
 * places drops, checks content against the test's delivery, and guards closing. While there is a
 * layout, a command goes to doOwnCommand first, and VPrintableWindow gets it when that returns
 * false. Each content query builds a fresh DeliveryCheck, and the two that may ask the user end in
 * acceptDeliveryIssues, which keeps the accepted report in acceptedIssues_. Closing passes through
 * the other windows, then saving with its content check, then the reminder, and stops at the first
 * refusal.
 */
#include "model/question/MQuestion.h"
#include "platform/kit/Alerts.h"
#include "render/pages/ExamLayout.h"
#include "render/ui/ReportWindow.h"
#include "windows/DocumentWindowCommands.h"
#include "windows/test/DeliveryCheck.h"
#include "windows/test/VExamWin.h"

namespace quillet {
namespace {

using enum Cmd;

// Alert results count the buttons from 1 in the order listed, so for {"Return", "Close"} this
// value means Close.
constexpr int kSecondButton = 2;

/// What the menu rules look at.
struct Situation {
    VExamWin& window;
    bool editing;
    int questions; ///< Selected, like the next two.
    int answers;
    // Counts every selected node, whether or not it is a question or an answer, so it can be above
    // zero while the two counts before it are zero.
    int items;

    bool hasQuestions() const { return !editing && questions > 0; }
    bool hasOneUnlockedQuestion() const { return !editing && questions == 1 && window.selectionHasNoFlagged(); }
    bool has(std::initializer_list<QuestionType> types) const { return !editing && window.selectionHasType(types); }
};

// A rule can only take a command away: enableCommands disables the command when `holds` is false
// and otherwise leaves the base class's decision alone. The lambdas must capture nothing, or they
// would not convert to this plain function pointer.
struct MenuRule {
    Cmd command;
    bool (*holds)(const Situation&);
};

using enum QuestionType;

/// What a test demands of the commands that features offer, beyond their own rules.
constexpr MenuRule kMenuRules[] = {
    {ExportTest, [](const Situation& s) { return s.window.hasQuestions(); }},
    {FindAndReplace, [](const Situation& s) { return !s.editing && s.window.hasQuestions(); }},
    {Regenerate, [](const Situation& s) { return s.editing || s.items > 0; }},
    {ChangeType, [](const Situation& s) { return s.hasOneUnlockedQuestion(); }},
    {AnswerRules,
     [](const Situation& s) {
         return s.hasOneUnlockedQuestion() && s.has({ShortAnswer, MultiplePart});
     }},
    {Points, [](const Situation& s) { return s.hasQuestions() && s.window.retainsPoints(); }},
    {Sort, [](const Situation& s) { return !s.editing; }},
    {GlobalStyle, [](const Situation& s) { return !s.editing; }},
    {ScrambleQuestions, [](const Situation& s) { return !s.editing && s.window.canScramble(); }},
    {ScrambleBoth, [](const Situation& s) { return !s.editing && s.window.canScramble(); }},
    {ScrambleAnswers,
     [](const Situation& s) {
         return s.has({MultipleChoice, Bimodal, Matching});
     }},
    {ToggleLock, [](const Situation& s) { return s.hasQuestions(); }},
    {TogglePinned, [](const Situation& s) { return !s.editing && s.questions + s.answers > 0; }},
    {ToggleForm,
     [](const Situation& s) {
         return s.has({Bimodal, Vocabulary});
     }},
    {EvaluatedAnswer,
     [](const Situation& s) {
         // The test and the selection must both fit: a ShortAnswer question in a paper test leaves
         // the command off.
         return s.window.getTestType() == TestType::Web && s.window.getWebPlatform() == WebPlugIn &&
                s.has({Bimodal, ShortAnswer});
     }},
};

/// Empty when there is nothing to remind of.
MString reminderFor(TestType type, int platform) {
    const auto remind = [](const char* verb, const char* purpose) {
        return MString::concat("If your test is complete, please remember to \"", verb, "\" it for ", purpose, ".");
    };
    if (type == TestType::Delivery) return remind("Publish", "use in Kavelhouse");
    // Only web tests get past this line, so the platform never matters for the other types.
    if (type != TestType::Web) return {};
    switch (platform) {
    case WebPlugIn: return {};
    case WebBlackboardOld:
    case WebBlackboard:
    case WebCT: return remind("Export", "use in your online course");
    case WebPracticeTest: return remind("Export", "online use");
    case WebTressal: return remind("Export", "use with Tressal");
    default: return remind("Export", "use in your target delivery modes");
    }
}

} // namespace

bool VExamWin::doCommand(kit::Id id) {
    // Without a layout the window's own commands are skipped, so the functions behind doOwnCommand
    // may use layout_ unchecked.
    return (layout_ && doOwnCommand(id.as<Cmd>())) || VPrintableWindow::doCommand(id);
}

// True means the command is finished here, even if it had nothing to do or the user declined;
// false passes it on to the base class.
bool VExamWin::doOwnCommand(Cmd command) {
    switch (command) {
    case FirstPage:
    case PreviousPage:
    case NextPage:
    case LastPage: turnPage(command); return true;
    case ToggleQuestionText: togglePageView(); return true;
    case PageBreak: togglePageBreak(); return true;
    case AddNote: addNote(); return true;
    // Passed on while text is being edited, and also when nodes are selected, because
    // deleteSelectedElement then returns false. Only a selection without nodes, such as a page
    // break, is dealt with here.
    case Delete: return !isEditingText() && deleteSelectedElement();
    case SelectAll:
        if (isEditingText()) return false;
        selectAllQuestions();
        return true;
    default: return false;
    }
}

void VExamWin::enableCommands() {
    // Must come first: the rules below mostly withdraw what the base class has enabled, and would
    // be overwritten if it ran after them.
    VPrintableWindow::enableCommands();
    if (!layout_) return;
    const Situation situation{*this, isEditingText(), countSelected(ModelClass::Question),
                              countSelected(ModelClass::Answer), getSelectedNodes().count()};
    for (const MenuRule& rule : kMenuRules)
        if (!rule.holds(situation)) enableMenuItem(rule.command, false);

    const bool pages = isPageView();
    for (const Cmd command : {AddNote, PageBreak})
        enableMenuItem(command, pages && isEditable() && situation.hasQuestions());
    // With pages 2 to 3 of 5 showing, both directions are open; with 1 to 5 of 5 showing, neither
    // is.
    for (const Cmd command : {FirstPage, PreviousPage}) enableMenuItem(command, pages && getFirstShownPage() > 1);
    for (const Cmd command : {NextPage, LastPage})
        enableMenuItem(command, pages && getLastShownPage() < getPageCount());
    if (!pages || getPageCount() < 2) enableMenuItem(GoToQuestion, false);
    // During editing the base class's setting stays, matching doOwnCommand, which then leaves
    // Select All to it.
    if (!situation.editing) enableMenuItem(SelectAll, hasQuestions());
    // A page break is selected without being a node.
    if (situation.items == 0 && layout_->countSelected() > 0) enableMenuItem(Delete, isEditable());
    enableMenuItem(ToggleQuestionText);

    setMenuItemText(ToggleQuestionText, pages ? "&Question ID" : "&Question Text");
    setMenuItemText(DocumentInfo, "Test &Information");
    // A mixed selection takes the question wording: 1 question and 2 answers say "Question", 0
    // questions and 2 answers say "Answer".
    const bool pinsAnswers = situation.questions == 0 && situation.answers > 0;
    setMenuItemText(TogglePinned, pinsAnswers ? "&Pin or Unpin Answer Position" : "&Pin or Unpin Question Position");
    if (EditToolbar* toolbar = getEditToolbar()) {
        toolbar->setItemHelpText(Tool::DocumentInfo, "Test Information");
        toolbar->setItemHelpText(Tool::TogglePinned,
                                 pinsAnswers ? "Pin/Unpin Answer Position" : "Pin/Unpin Question Position");
    }
}

// Drops

auto VExamWin::findDropTarget(gfx::Point point, const MNode* dragged) const -> std::optional<DropTarget> {
    if (!layout_ || !dragged) return VPrintableWindow::findDropTarget(point, dragged);
    const ClassID content = dragged->getContentClassID();
    if (content == ModelClass::Answer || content == ModelClass::NoteResource) {
        auto target = VPrintableWindow::findDropTarget(point, dragged);
        // A note always lands before its target, whichever half of the target the pointer is over.
        if (target && content == ModelClass::NoteResource) target->before = true;
        return target;
    }
    // Whatever else is dragged arrives as questions, so it goes where one of the test's own would.
    if (const auto first = getQuestionNodeAt(1)) return VPrintableWindow::findDropTarget(point, first.get());
    // A test without questions has no node to aim at, so the whole current column of page 1, or
    // the page itself if it has no column, becomes the target, with a null node.
    const PrintPage* page = layout_->getPage(1);
    if (!page) return std::nullopt;
    const PrintElement* column = page->getCurrentColumn();
    return DropTarget{nullptr, (column ? column : page)->getRect(), true};
}

void VExamWin::executeDrop(VDocumentWindow& source, const DropTarget& target) {
    if (&source != this) {
        documentWindowCommands().copyDropped(source, *this, target.node);
    } else if (getSelectedNodes().contains(target.node)) {
        // Dropping the selection onto one of its own members changes nothing.
        return;
    } else if (getFirstSelected()->getQuestion() && getExam()->getOrderMode() != OrderMode::UserDefined) {
        // Only questions are held to the order mode; a selection that starts with a node without a
        // question, moves under any mode.
        kit::inform("Only able to move questions when in User-Defined order.");
    } else {
        documentWindowCommands().moveSelection(*this, target.node);
    }
}

// What the test's delivery can carry

bool VExamWin::checkDeliveryContent(TestType type, int platform, const MString& goOnLabel, bool quiet) {
    const auto exam = getExam();
    if (!exam) return true;
    DeliveryCheck check{*exam, type == TestType::Unspecified ? getTestType() : type,
                        platform == 0 ? getWebPlatform() : platform};
    // Covers the whole test, where checkQuestionsForDelivery calls checkQuestion for just the
    // nodes it was given.
    check.checkTest();
    return acceptDeliveryIssues(check, goOnLabel, quiet);
}

bool VExamWin::checkQuestionsForDelivery(const MRefArray<MNode>& questions, TestType type, const MString& goOnLabel) {
    const auto exam = getExam();
    if (!exam) return true;
    // The type is used as given, with no fallback for Unspecified as in checkDeliveryContent, and
    // the platform is the test's own.
    DeliveryCheck check{*exam, type, getWebPlatform()};
    for (const auto& node : questions) check.checkQuestion(*node);
    return acceptDeliveryIssues(check, goOnLabel, false);
}

bool VExamWin::acceptDeliveryIssues(const DeliveryCheck& check, const MString& goOnLabel, bool quiet) {
    if (!check.hasIssues()) return true;
    const auto exam = getExam();
    // Issues that the teacher has gone past once are not asked about again: saving, printing, publishing and quitting
    // an unchanged test warn once between them.
    const MString report = check.getReport();
    // The whole report text is compared. If a warning about question 3 was accepted and question 5
    // then gains an issue, the text differs and the user is asked again. A quiet check ignores the
    // earlier acceptance and still opens the report.
    if (!quiet && report == acceptedIssues_) return true;
    // Every question concerned is named: the type of the test need not be what is wrong.
    if (!quiet && kit::runAlert({kit::AlertKind::Warning,
                                 MString::concat("WARNING: This test may contain content that is not appropriate for "
                                                 "the test type selected.\n\n",
                                                 check.summary()),
                                 {"Show me &issues", MString::concat("&", goOnLabel)}}) == kSecondButton) {
        acceptedIssues_ = report;
        return true;
    }
    // Reached for a quiet check and for any answer but the second button, so dismissing the alert
    // also counts as not going on.
    VReportWin::openReport(check.getReport(), *exam);
    return false;
}

bool VExamWin::canDeliverType(QuestionType type) const {
    const auto exam = getExam();
    return exam && DeliveryCheck{*exam, getTestType(), getWebPlatform()}.canDeliverType(type);
}

bool VExamWin::checkNodeForDelivery(const MNode& node) const {
    const auto exam = getExam();
    if (!exam) return false;
    DeliveryCheck check{*exam, getTestType(), getWebPlatform()};
    check.checkQuestion(node);
    // Only errors refuse a question; issues of a lesser kind let it through, although
    // checkQuestionsForDelivery would still warn of them.
    return !check.hasErrors();
}

// Saving and closing

bool VExamWin::save() {
    // The content check is left to saveTest here, whereas confirmSaveOnClose runs it beforehand
    // and passes CheckContent::No, so that one save does not check twice.
    return documentWindowCommands().saveTest(*this, CheckContent::Yes);
}

/// The undo step goes only once the close goes ahead: a cancelled close leaves Undo as it was.
bool VExamWin::confirmClose() {
    if (!closeOtherDocumentWindows()) return false;
    // The reminder comes only after the question about saving is settled. A test being exported,
    // or a window without a layout, skips both.
    if (layout_ && !exporting_ && !(confirmSaveOnClose() && confirmReminder())) return false;
    clearLastCommand();
    return true;
}

bool VExamWin::confirmSaveOnClose() {
    // Must precede isModified: ending an edit can still change the test, and that change would
    // otherwise be missed here.
    endEditing();
    const auto contentPasses = [this](const char* goOnLabel) {
        return checkDeliveryContent(getTestType(), getWebPlatform(), goOnLabel);
    };
    // Nothing is saved for a test that has not changed.
    if (!isModified()) return contentPasses("Close as is");
    switch (kit::askYesNoCancel(MString::concat("Do you want to save the test \"", getDocumentName(), "\"?"))) {
    case kit::Answer::Yes:
        return contentPasses("Save as is") && documentWindowCommands().saveTest(*this, CheckContent::No);
    // Discarding the changes needs no content check. Cancel falls to the default and keeps the
    // window open.
    case kit::Answer::No: return true;
    default: return false;
    }
}

bool VExamWin::confirmReminder() {
    const MString reminder = reminderFor(getTestType(), getWebPlatform());
    // An exported test, a type without a reminder and a document without a working copy all close
    // without this question.
    if (exported_ || reminder.isEmpty() || !getDocument()->hasWorkingCopy()) return true;
    return kit::ask(reminder, {"Return", "Close"}) == kSecondButton;
}

} // namespace quillet
