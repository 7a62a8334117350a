/*
 * Counts the questions of a problem set in one walk over its nodes and shows the results in a
 * modal dialog, one page at a time. The walk fills the lists by chapter, type and variability at
 * once, and keeps totals and descriptor uses for later. Choosing a view then only turns the page,
 * except that the single descriptor page is filled anew from those kept counts. Counting must
 * therefore be done before the views are offered.
 */
#include "windows/lists/CDocumentInfo.h"

#include "model/documents/MDocument.h"
#include "model/outline/MNode.h"
#include "model/question/MQuestion.h"
#include "model/sets/MProblemSet.h"
#include "widgets/DModalDialog.h"
#include "windows/lists/MarkupCells.h"
#include "windows/lists/ResourceListPane.h"

#include <algorithm>
#include <map>

namespace quillet {
namespace {

struct CountedType {
    QuestionType type;
    const char* label;
};

/// In the order of the rows, and of the chapter view's columns. Multiple-part questions count as short answers.
constexpr CountedType kCountedTypes[] = {
    {QuestionType::MultipleChoice, "Multiple choice (MC)"},
    {QuestionType::ShortAnswer, "Short answer (SA)"},
    {QuestionType::Bimodal, "Bimodal (BI)"},
    {QuestionType::TrueFalse, "True/False (TF)"},
    {QuestionType::Matching, "Matching (MA)"},
    {QuestionType::Essay, "Essay (ES)"},
    {QuestionType::Vocabulary, "Vocabulary (VO)"},
};

/// The IDs of the view box's items. Those of the descriptors lie between.
enum class View { Chapters = 0, Types = 1, Variability = 7 };
// The values are the page numbers of the notebook. All descriptors share one page, so these differ
// from the IDs in View.
enum class Page { Chapters, Types, Descriptor, Variability };

// A descriptor of value 1 gets ID 2. Values must stay within 1 to 5, or an ID would meet that of
// Types (1) or Variability (7).
int viewOf(Descriptor descriptor) {
    return static_cast<int>(View::Types) + static_cast<int>(descriptor);
}

struct Tally {
    void add(const MQuestion& question) {
        const QuestionType type = question.getType();
        // Only the type is folded, so a multiple-part question adds one to short answers and one
        // to the total. A type without a row in kCountedTypes would still be in the total, and the
        // columns would then add up to less.
        ++byType[type == QuestionType::MultiplePart ? QuestionType::ShortAnswer : type];
        ++total;
        // Adds 1 for a question with two or more variants and 0 for one with a single variant.
        algorithmic += question.getVariantCount() > 1;
    }

    // Reading a type that never occurred inserts a 0, which is why addChapterRow takes its tally
    // as non-const.
    std::map<QuestionType, int> byType;
    int total = 0;
    int algorithmic = 0;
};

/// Reads every question once, when it is made.
class DDocInfo final : public DModalDialog {
public:
    explicit DDocInfo(MProblemSet& problemSet) : DModalDialog("DDocInfo", "CDocInfo"), problemSet_(problemSet) {
        showDocument();
        countQuestions();
        offerViews();
    }

private:
    void showDocument() {
        label("CTAreaDocName").setText(problemSet_.getDocument()->getFileName());
        label("CTAreaDocPath").setText(problemSet_.getDocument()->getUserPath());
        label("CTAreaQuests").setNumber(problemSet_.questionCount());
        label("CTAreaChaps").setNumber(problemSet_.getTopNode()->getChildCount());
        // What follows is for tests only: their top level holds questions, not chapters, so the
        // chapter count is hidden and the column renamed.
        if (problemSet_.isBook()) return;
        setTitle("Test Info");
        label("CTAreaChaps").hide();
        listBox("CLBoxByVarList").setColumnTitle(1, "Question");
    }

    void countQuestions() {
        kit::spinBusyCursor();
        for (int number = 0; const MRefPtr<MNode>& child : problemSet_.getTopNode()->getChildren()) {
            // Content that is no question gets no row, and is passed over before the number goes
            // up. A test of a question, such content and another question has rows 1 and 2. A
            // section without questions still gets its row of zeros.
            if (child->holdsContent() && !child->getQuestion()) continue;
            Tally part;
            count(*child, part);
            const MString name = problemSet_.isBook() ? child->getChapterText() : MString{++number};
            addChapterRow(name, part);
            addVariabilityRow(name, part);
        }
        // Only after the loop does whole_ cover all the children.
        addVariabilityRow("TOTAL", whole_);
        for (const auto& [type, name] : kCountedTypes)
            listBox("CLBoxByQTList").addRow({name, MString{whole_.byType[type]}});
    }

    // Goes down to any depth and adds each question to its chapter's tally and to the whole in the
    // same step, so the two cannot drift apart.
    void count(const MNode& node, Tally& part) {
        for (const MRefPtr<MNode>& child : node.getChildren()) count(*child, part);
        const auto question = node.getQuestion();
        if (!question) return;
        part.add(*question);
        whole_.add(*question);
        // Counted under the unique name that the question holds, whether or not a resource of that
        // name still exists.
        for (const Descriptor descriptor : kDescriptors) ++uses_[{descriptor, question->getDescriptor(descriptor)}];
    }

    void addChapterRow(const MString& name, Tally& chapter) {
        kit::ListBox& list = listBox("CLBoxByChapList");
        // The name is in column 1, so the seven types fill columns 2 to 8 and the total goes into
        // 9.
        kit::Cell cell{list.addRow(name), 2};
        for (const CountedType& counted : kCountedTypes) {
            list.setCellText(cell, MString{chapter.byType[counted.type]});
            ++cell.column;
        }
        list.setCellText(cell, MString{chapter.total});
    }

    void addVariabilityRow(const MString& name, const Tally& tally) {
        // Of 40 questions with 12 algorithmic ones, the row shows 28 and 12.
        listBox("CLBoxByVarList").addRow({name, MString{tally.total - tally.algorithmic}, MString{tally.algorithmic}});
    }

    MRefArray<MResource> valuesOf(Descriptor descriptor) const {
        return listResources(*problemSet_.getResourceManager(), problemSet_.getDescriptorName(descriptor));
    }

    void offerViews() {
        kit::ComboBox& views = comboBox("CCBoxViewInfo");
        if (problemSet_.isBook()) views.addItem("Chapter", View::Chapters);
        views.addItem("Question Type", View::Types);
        // A descriptor without any values is not offered, since its page could list nothing but
        // unassigned questions.
        for (const Descriptor descriptor : kDescriptors)
            if (!valuesOf(descriptor).isEmpty())
                views.addItem(problemSet_.getDescriptorLabel(descriptor), viewOf(descriptor));
        views.addItem("Static vs. Algorithmic", View::Variability);

        drawRowsAsMarkup(listBox("CLBoxByDescList"));
        views.after(kit::Msg::ItemSelected, [this](kit::Message& choice) { showView(choice.item.as<View>()); });
        // Chosen by position, not by ID: a testbank opens on its chapters and a test, which has no
        // such entry, on the question types.
        views.select(0);
    }

    void showView(View view) {
        // Looks for the descriptor whose viewOf gives this ID. The three fixed views match none,
        // and no list is refilled for them.
        const auto descriptor = std::ranges::find(kDescriptors, static_cast<int>(view), viewOf);
        if (descriptor != kDescriptors.end()) fillDescriptorView(*descriptor);
        const Page page = view == View::Chapters      ? Page::Chapters
                          : view == View::Types       ? Page::Types
                          : view == View::Variability ? Page::Variability
                                                      : Page::Descriptor;
        notebook("CNBookInfo").selectPage(static_cast<int>(page));
    }

    void fillDescriptorView(Descriptor descriptor) {
        kit::ListBox& list = listBox("CLBoxByDescList");
        list.clear();
        list.setColumnTitle(1, problemSet_.getDescriptorLabel(descriptor));
        // Starts from all questions and loses the uses of each listed value: 40 questions with
        // values used 25 and 10 times leave 5. Questions that name a value since deleted remain
        // among these.
        int unassigned = whole_.total;
        for (const MRefPtr<MResource>& value : valuesOf(descriptor)) {
            const int uses = uses_[{descriptor, value->getUniqueName()}];
            list.addRow({value->getDescription(), MString{uses}});
            unassigned -= uses;
        }
        list.addRow({"unassigned", MString{unassigned}});
        fitRowsToMarkup(list);
    }

    // Only a reference: the command's own MRefPtr keeps the problem set alive while the dialog
    // runs.
    MProblemSet& problemSet_;
    Tally whole_;
    std::map<std::pair<Descriptor, MString>, int> uses_;
};

} // namespace

CDocumentInfo::CDocumentInfo(MRefPtr<MProblemSet> problemSet)
    : CCommand("Document Info"), problemSet_(std::move(problemSet)) {}

// Defined here, where MProblemSet is a complete type; the header only declares it.
CDocumentInfo::~CDocumentInfo() = default;

bool CDocumentInfo::doIt() {
    DDocInfo{*problemSet_}.run();
    return true;
}

} // namespace quillet
