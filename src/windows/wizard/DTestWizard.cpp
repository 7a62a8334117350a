/*
 * Leads a teacher through a modal dialog that names a test and picks its questions from a
 * testbank. Next goes through acceptStep, which stores the page's input or refuses it, and then
 * showStep brings up the following page. The Questions page is filled only on the way forward from
 * Method. On the random path groups_ matches the count list row for row and holds the counts
 * typed; on the other path items_ holds the node IDs behind the question list. Both end in
 * doFinishBut, where pickRandom turns groups into chosen_.
 */
#include "windows/wizard/DTestWizard.h"

#include "model/question/MQuestion.h"
#include "model/resources/MResourceManager.h"
#include "model/text/MFormattedText.h"
#include "shell/VBusyWin.h"
#include "util/Paths.h"

#include <algorithm>
#include <utility>

namespace quillet {
namespace {

// Columns count from 1: label, available, wanted.
constexpr int kWantedColumn = 3;
// Limits the characters typed, not the value, which complaintAbout checks.
constexpr int kLongestCountEntry = 15;
constexpr int kLongestExcerpt = 96;

// Does no range check: showStep disables Previous on the first step and Next on the last, which
// keeps step_ inside Step.
template <class Enum>
Enum offsetBy(Enum value, int offset) {
    return static_cast<Enum>(static_cast<int>(value) + offset);
}

MString typeAbbreviation(const MQuestion& question) {
    return MString::concat("(", question.getType() == QuestionType::MultiplePart ? "GVA" : question.getTypeCode(), ")");
}

/// Null for a count that can be had.
const char* complaintAbout(std::optional<int> count, int available) {
    if (!count) return "You cannot have a selected value that is not a number.";
    if (*count < 0) return "You cannot have a selected value less than 0.";
    // A count equal to what is available passes: of 5 questions, 5 may be wanted and 6 is refused.
    return *count > available ? "You cannot have a selected value greater than available questions." : nullptr;
}

} // namespace

DTestWizard::DTestWizard(MProblemSet& testbank) : DModalDialog("DTestWizard", "CTestWiz"), testbank_(&testbank) {
    button("CPButPrev").onClick([this] { doPreviousBut(); });
    button("CPButNext").onClick([this] { doNextBut(); });
    button("CPButFinish").onClick([this] { doFinishBut(); });
    // A click on them must find a count still being typed, so as to check it or drop it.
    for (const char* name : {"CPButNext", "CPButCancel"}) button(name).setTakesFocus(false);
    button("CPButCancel").before(kit::Msg::Pressed, [this] { countList_.cancelEdit(); });

    kit::ListBox& chapters = listBox("CLBoxChapters");
    // Rows follow the order of the children, so row n is child n; acceptChapters relies on this.
    for (const auto& chapter : testbank.getTopNode()->getChildren()) chapters.addRow(chapterTitle(*chapter));
    chapters.selectRow(1);

    // Nothing else calls fillCountList, so the count list and groups_ are rebuilt in answer to
    // this message alone.
    comboBox("CCBoxDescList").after(kit::Msg::ItemSelected, [this] { fillCountList(); });
    countList_.editField().setMaxLength(kLongestCountEntry);
    // storeCountEntry writes the cell's text itself, and only for a count it accepts.
    countList_.instead(kit::Msg::EditEnd, [this](kit::Message& message) { storeCountEntry(message.cell.row); });
    // A refused count is typed again where it was wrong, wherever the key or click that closed it leads.
    countList_.before(kit::Msg::EditBegin, [this](kit::Message& message) {
        if (refusedRow_ == 0) return;
        // The exchange clears the row as it reads it, so one entry is redirected and the next
        // opens where asked. After a refusal in row 2, a click in row 5 opens row 2.
        message.cell = {std::exchange(refusedRow_, 0), kWantedColumn};
        countList_.setFocusCell(message.cell);
    });
    // A click or key in any column leads to the count of that row.
    for (const kit::Msg id : {kit::Msg::CellClicked, kit::Msg::CellKeyedTo})
        countList_.after(id, [this](kit::Message& message) { openCountEntry(message.cell.row); });
    itemList_.onSelect([this] { label("CSTEdSelTotal").setNumber(countSelected()); });
    showStep(Step::Name);
}

// The steps

void DTestWizard::doPreviousBut() {
    // Going back ignores a refusal, and clearing refusedRow_ keeps a later entry from being sent
    // to that row.
    closeCountEntry();
    refusedRow_ = 0;
    showStep(offsetBy(step_, -1));
}

void DTestWizard::doNextBut() {
    if (!acceptStep()) return;
    showStep(offsetBy(step_, +1));
    // showStep has already advanced step_, so this tests the step just reached. Coming back from
    // Summary does not pass here, which is why the lists keep their counts and selection.
    if (step_ == Step::Questions) byRandom_ ? fillCategories() : fillItemList();
}

void DTestWizard::doFinishBut() {
    if (!byRandom_) {
        std::vector<ObjectID> picked;
        // Rows count from 1, items_ from 0.
        for (const int row : itemList_.selectedRows()) picked.push_back(items_[static_cast<std::size_t>(row - 1)]);
        // The picked questions form one group whose wanted count is its whole size, so pickRandom
        // takes the full pool and chance decides only the order.
        groups_ = {QuestionGroup{{}, {picked}, countSelected()}};
    }
    chosen_ = picker().pickRandom(groups_);
    closeWith(DialogResult::Ok);
}

bool DTestWizard::acceptStep() {
    switch (step_) {
    case Step::Name: return acceptName();
    case Step::Chapters: return acceptChapters();
    case Step::Method: byRandom_ = radio("CRButSelByRandom").isChecked(); return true;
    // The open entry is closed first so that countSelected includes a count still being typed.
    case Step::Questions:
        if (!closeCountEntry()) {
            openCountEntry(refusedRow_);
            return false;
        }
        if (countSelected() > 0) return true;
        return byRandom_ ? refuse("CLBoxSelRandom", "You have not entered any selected questions for your test.")
                         : refuse("CLBoxSelSpecific", "You have not selected any questions for your test.");
    case Step::Summary: break;
    }
    return false;
}

bool DTestWizard::acceptName() {
    testName_ = field("CSTEdTestName").text();
    if (testName_.isEmpty()) return refuse("CSTEdTestName", "Please enter a test name before proceeding.");
    // Catches the units below U+0020 and U+007F, so a pasted tab is refused while a blank passes
    // this check.
    const bool hasControl = std::ranges::any_of(testName_, [](char16_t unit) { return unit < u' ' || unit == 0x7F; });
    return (isPlainFileName(testName_) && !hasControl) ||
           refuse("CSTEdTestName", "Test name contains invalid characters.");
}

bool DTestWizard::acceptChapters() {
    const std::vector<int> rows = listBox("CLBoxChapters").selectedRows();
    // Rebuilt on each attempt; otherwise chapters from an earlier visit would stay in the list.
    selectedChapters_.removeAll();
    for (const int row : rows) selectedChapters_.append(testbank_->getTopNode()->getChild(row));
    chapterRanges_ = formatChapterRanges(rows);
    return !rows.empty() || refuse("CLBoxChapters", "Please select one or more chapters before proceeding.");
}

void DTestWizard::showStep(Step step) {
    struct PageText {
        const char* heading;
        const char* focus;
    };
    // Indexed by Page, so the rows must keep the order of that enum.
    static constexpr PageText kPages[] = {
        {"Step 1 of 5: Name your test", "CSTEdTestName"},
        {"Step 2 of 5: Choose the chapters", "CLBoxChapters"},
        {"Step 3 of 5: How shall questions be chosen?", "CRButSelByRandom"},
        {"Step 4 of 5: How many questions?", "CLBoxSelRandom"},
        {"Step 4 of 5: Pick the questions", "CLBoxSelSpecific"},
        {"Step 5 of 5: Summary", "CPButFinish"},
    };
    step_ = step;
    const bool isLast = step == Step::Summary;
    // Step and Page share the values 0 to 3, so the cast turns Questions (3) into Counts (3).
    // Summary is 4 as a Step but 5 as a Page, since Items comes between, and so needs its own
    // case.
    const Page page = isLast ? Page::Summary : step == Step::Questions && !byRandom_ ? Page::Items : Page(step);
    const PageText& text = kPages[static_cast<int>(page)];

    kit::Notebook& steps = notebook("CNBookSteps");
    steps.selectPage(static_cast<int>(page));
    label("CTAreaStep").setText(text.heading);
    const kit::Widget& shown = steps.child(steps.page());
    // Looked up inside the page shown, and null on a page without such a label.
    if (auto* name = shown.find<kit::Label>("CTAreaTestName"))
        name->setText(isLast ? testName_ : "Test name: " + testName_);
    if (auto* chapters = shown.find<kit::Label>("CTAreaSelChaps"))
        chapters->setText(isLast ? chapterRanges_ : "Chapter(s): " + chapterRanges_);
    if (isLast) showSummary();

    button("CPButPrev").setEnabled(step != Step::Name);
    button("CPButNext").setEnabled(!isLast);
    button("CPButFinish").setEnabled(isLast);
    window().setDefaultButton(&button(isLast ? "CPButFinish" : "CPButNext"));
    // On the Method page the focus goes to the way chosen last.
    widget(page == Page::Method && !byRandom_ ? "CRButSelBySpecific" : text.focus).setFocus();
}

void DTestWizard::showSummary() {
    const MString category = comboBox("CCBoxDescList").text();
    label("CTAreaSelMethod").setText(byRandom_ ? "Random by " + category : MString{"Chosen by item number"});
    label("CTAreaTotalQuests").setNumber(countSelected());
}

int DTestWizard::countSelected() const {
    if (!byRandom_) return static_cast<int>(itemList_.selectedRows().size());
    int total = 0;
    for (const QuestionGroup& group : groups_) total += group.wanted;
    return total;
}

// Choosing at random

void DTestWizard::fillCategories() {
    kit::ComboBox& categories = comboBox("CCBoxDescList");
    categories.clear();
    categories.addItem("Question Type", Category::QuestionType);
    categories.addItem("Section", Category::Chapter);
    for (Category category = Category::FirstDescriptor; const Descriptor descriptor : kDescriptors) {
        if (!testbank_->getResourceManager()->iterateByCategory(testbank_->getDescriptorName(descriptor)).isEmpty())
            categories.addItem(testbank_->getDescriptorLabel(descriptor), category);
        // Advances for a descriptor left out as well, so the id still tells its position: if the
        // first has no values, the second gets 3, not 2.
        category = offsetBy(category, +1);
    }
    categories.select(0);
}

void DTestWizard::fillCountList() {
    // The refused row belonged to the list about to be replaced.
    refusedRow_ = 0;
    countList_.clear();
    const Category category = getCategory();
    if (category == Category::QuestionType) {
        const VBusyWin busy{"Building question type list..."};
        groups_ = picker().buildByQuestionType();
    } else if (category == Category::Chapter) {
        const VBusyWin busy{"Building chapter list..."};
        groups_ = picker().buildByChapter();
    } else {
        const VBusyWin busy{"Building list..."};
        // Undoes the numbering of fillCategories: id 4 less 2 gives 2, the second descriptor after
        // Topic.
        const int index = static_cast<int>(category) - static_cast<int>(Category::FirstDescriptor);
        groups_ = picker().buildByDescriptor(offsetBy(Descriptor::Topic, index));
    }

    int available = 0;
    for (const QuestionGroup& group : groups_) {
        // The "0" shown matches the group's initial wanted count.
        countList_.addRow({group.label, MString{group.available()}, "0"});
        available += group.available();
    }
    countList_.setColumnTitle(1, category == Category::Chapter ? u"Chapter" : comboBox("CCBoxDescList").text());
    label("CTAreaAvailTotal").setNumber(available);
    label("CTAreaSelTotal").setNumber(0);
    openCountEntry(1);
}

void DTestWizard::openCountEntry(int row) {
    countList_.setFocusCell({row, kWantedColumn});
    countList_.beginEdit({row, kWantedColumn});
}

bool DTestWizard::closeCountEntry() {
    // Set beforehand because storeCountEntry only ever clears it; with no entry open, the answer
    // stays true.
    entryAccepted_ = true;
    countList_.endEdit();
    return entryAccepted_;
}

void DTestWizard::storeCountEntry(int row) {
    QuestionGroup& group = groups_.at(static_cast<std::size_t>(row - 1));
    const kit::TextField& entry = countList_.editField();
    // An emptied field means 0, not a wrong entry.
    const std::optional<int> count = entry.empty() ? 0 : entry.number();
    if (const char* complaint = complaintAbout(count, group.available())) {
        // A refusal leaves group.wanted and the cell with the last accepted count.
        entryAccepted_ = false;
        refusedRow_ = row;
        return kit::inform(complaint);
    }
    group.wanted = *count;
    countList_.setCellText({row, kWantedColumn}, MString{*count});
    label("CTAreaSelTotal").setNumber(countSelected());
}

// Choosing from a list

void DTestWizard::fillItemList() {
    VBusyWin busy{"Building question list..."};
    const NodeList nodes = picker().buildByItem();
    busy.setStepCount(nodes.count());
    itemList_.clear();
    items_.clear();
    for (const auto& node : nodes) {
        // Counts nodes without a question too, as the step count covers them.
        busy.step();
        const auto question = node->getQuestion();
        if (!question) continue;
        itemList_.addRow(
            {typeAbbreviation(*question), questionItemNumber(*node), questionExcerpt(*question, kLongestExcerpt)});
        // Added only along with a row, which keeps row n at items_[n - 1].
        items_.push_back(node->getID());
    }
    itemList_.selectRow(1);
    label("CSTEdAvailTotal").setNumber(itemList_.rowCount());
    label("CSTEdSelTotal").setNumber(countSelected());
}

} // namespace quillet
