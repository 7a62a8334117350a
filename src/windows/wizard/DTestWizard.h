#pragma once

#include "widgets/DModalDialog.h"
#include "windows/wizard/QuestionPicker.h"

namespace quillet {

/// Five steps that end in the name of a test and the questions for it: the name, the chapters, the way of choosing,
/// the counts or the questions themselves, and a summary. Going back keeps what was entered, except that step four
/// starts afresh after step three.
class DTestWizard final : public DModalDialog {
public:
    explicit DTestWizard(MProblemSet& testbank);

    const MString& getTestName() const { return testName_; }
    /// After Finish; in the order in which they go into the test.
    const NodeList& getChosenQuestions() const { return chosen_; }

private:
    enum class Step { Name, Chapters, Method, Questions, Summary };
    enum class Page { Name, Chapters, Method, Counts, Items, Summary };
    /// What the counts are given for. The five descriptors follow.
    enum class Category { Chapter, QuestionType, FirstDescriptor };

    void doPreviousBut();
    void doNextBut();
    void doFinishBut();
    void showStep(Step step);
    void showSummary();
    bool acceptStep();
    bool acceptName();
    bool acceptChapters();

    Category getCategory() const { return comboBox("CCBoxDescList").selectedId().value_or(0).as<Category>(); }
    QuestionPicker picker() const { return {*testbank_, selectedChapters_}; }
    void fillCategories();
    void fillCountList();
    void openCountEntry(int row);
    /// False when what was typed is refused.
    bool closeCountEntry();
    void storeCountEntry(int row);
    void fillItemList();
    int countSelected() const;

    MRefPtr<MProblemSet> testbank_;
    kit::ListBox& countList_ = listBox("CLBoxSelRandom");
    kit::ListBox& itemList_ = listBox("CLBoxSelSpecific");
    Step step_ = Step::Name;
    MString testName_;
    MRefArray<MNode> selectedChapters_;
    MString chapterRanges_;
    bool byRandom_ = true;
    std::vector<QuestionGroup> groups_; ///< The rows of the count list.
    std::vector<ObjectID> items_;       ///< The rows of the question list.
    bool entryAccepted_ = true;
    int refusedRow_ = 0; ///< The row whose count was last refused, until its entry opens again.
    NodeList chosen_;
};

} // namespace quillet
