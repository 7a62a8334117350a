/*
 * Asks what to print of a testbank and prints it, as chapter outlines or as pages of questions and
 * answer key. `prepare` starts from the choices last accepted, takes range and selection from the
 * window, and runs the dialog, which is mapped onto the same options. `options_` carries the
 * outcome to `print`, which passes it to `printTestbank`. Where both are present, a selection with
 * nodes wins over the chapter range.
 */
#include "commands/printing/CPrintTestbank.h"

#include "model/sets/MBook.h"
#include "render/pages/BookLayout.h"
#include "render/pages/BookSelectionPrintContext.h"
#include "render/pages/ChapterOutlineLayout.h"
#include "render/pages/LayoutHost.h"
#include "render/pages/PrintLoop.h"
#include "shell/VDocumentWindow.h"
#include "widgets/DModalDialog.h"

namespace quillet {
namespace {

constexpr const char* kChapterFields[] = {"CSTEdFirstChapter", "CSTEdLastChapter"};

/// What was last chosen to be printed and shown, which the dialog offers again while the program runs. Its range and
/// selection are never kept: they belong to the testbank of the time.
TestbankPrintOptions& lastChoices() {
    static TestbankPrintOptions last;
    return last;
}

class DTestbankPrintDialog final : public DModalDialog {
public:
    DTestbankPrintDialog(TestbankPrintOptions& options, int chapterCount)
        : DModalDialog("CBookPrint"), chapterCount_(chapterCount), selectionOnly_(!options.selection.isEmpty()) {
        // With nodes selected the dialog opens on the selection; with none that button is disabled
        // and the chapters are the starting choice.
        radio("CRButSelection").setEnabled(selectionOnly_);
        mapChoice(selectionOnly_, {{"CRButChapters", false}, {"CRButSelection", true}});
        map("CSTEdFirstChapter", options.firstChapter);
        map("CSTEdLastChapter", options.lastChapter);
        mapBookParts(*this, options.parts);
        map("CCButHeadings", options.headings);
        map("CCButRules", options.ruledHeadings);
        map("CCButTypeHeaders", options.typeHeaders);
        map("CCButCorrectFeedback", options.correctFeedbackOnly);
        map("CCButEvaluated", options.evaluatedAnswers);
        map("CCButOutlines", options.chapterOutlines);
        window().onChange([this] { enableWhatApplies(); });
        enableWhatApplies();
    }

    bool isForSelection() const { return selectionOnly_; }

private:
    void enableWhatApplies() {
        for (const char* name : kChapterFields) field(name).setEnabled(radio("CRButChapters").isChecked());
        checkBox("CCButOutlines").setEnabled(radio("CRButChapters").isChecked());
        const bool questions = !radio("CRButAnswerKey").isChecked();
        checkBox("CCButRules").setEnabled(questions && checkBox("CCButHeadings").isChecked());
        for (const char* name : {"CCButTypeHeaders", "CCButCorrectFeedback", "CCButEvaluated"})
            checkBox(name).setEnabled(questions);
    }

    bool canClose() override {
        if (!radio("CRButChapters").isChecked()) return true;
        // A blank or unreadable number counts as 0 and so fails the range test. With 12 chapters,
        // 1 and 12 pass while 0, 13 and an empty field are refused.
        for (const char* name : kChapterFields)
            if (const int chapter = field(name).number().value_or(0); chapter < 1 || chapter > chapterCount_)
                return refuse(name, MString::concat("Please enter a chapter from 1 to ", MString{chapterCount_}, "."));
        return true;
    }

    int chapterCount_;
    bool selectionOnly_;
};

} // namespace

bool printTestbank(MBook& book, const TestbankPrintOptions& options, PrintRun& run) {
    LayoutHost host{book};
    // The outline flag may be left over from an earlier choice while a selection is being printed,
    // so the selection is tested too. Outlines ignore `parts`: no key follows them.
    if (options.chapterOutlines && options.selection.isEmpty()) {
        ChapterOutlineLayout layout{host, options.firstChapter, options.lastChapter};
        layout.setPrintMode(true);
        layout.paginate(currentProgress());
        return run.print(layout);
    }
    applySearchFilter(host);
    BookSelectionPrintContext context{BookDisplayContext{book}, options.selection};
    context.showsTypeHeadings = options.typeHeaders;
    context.correctFeedbackOnly = options.correctFeedbackOnly;
    context.evaluatedAnswers = options.evaluatedAnswers;

    // Runs on through the parts: if the questions take pages 1 to 8, the key begins on page 9. The
    // count is added only after pagination, which is what makes the pages.
    int nextPage = 1;
    const BookStyle questions = options.ruledHeadings ? BookStyle::RuledHeadings : BookStyle::Questions;
    return forEachBookPart(options.parts, questions, [&](BookStyle style) {
        BookLayout layout{host, &context};
        layout.setOptions(style, false, options.headings);
        layout.setPrintMode(true);
        if (options.selection.isEmpty())
            layout.paginateChapters(nextPage, options.firstChapter, options.lastChapter, currentProgress());
        else
            layout.paginateSelection(nextPage, options.selection, currentProgress());
        nextPage += layout.getPageCount();
        return run.print(layout);
    });
}

bool CPrintTestbank::prepare() {
    options_ = lastChoices();
    options_.firstChapter = 1;
    options_.lastChapter = getWindow().getProblemSet()->getTopNode()->getChildCount();
    options_.selection = printableSelection(getWindow().getSelectedNodes());
    // `lastChapter` still equals the chapter count here. The dialog keeps its own copy as the
    // upper limit, so typing a smaller last chapter does not narrow what may be entered.
    DTestbankPrintDialog dialog{options_, options_.lastChapter};
    if (!dialog.run()) return false;
    // `printTestbank` looks only at whether the selection has nodes, so it must be emptied for the
    // chapter range to count.
    if (!dialog.isForSelection()) options_.selection = {};
    lastChoices() = options_;
    lastChoices().selection = {};
    return true;
}

bool CPrintTestbank::print(PrintRun& run) {
    // The cast throws `std::bad_cast` if the window's problem set is not an `MBook`.
    return printTestbank(dynamic_cast<MBook&>(*getWindow().getProblemSet()), options_, run);
}

} // namespace quillet
