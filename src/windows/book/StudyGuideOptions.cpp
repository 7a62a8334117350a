/*
 * Runs the dialog about a study guide's presentation and stores the answers in the guide's options
 * once the user has confirmed and the vocabulary test, if needed, has passed. The buttons and
 * boxes themselves hold the answers, and the getters read them after `run`. Building the index
 * comes last, through a function shared by the whole program, so that it finds the new options.
 */
#include "windows/book/StudyGuideOptions.h"

#include "model/outline/MNode.h"
#include "model/question/MQuestion.h"
#include "model/resources/MResource.h"
#include "model/resources/MResourceManager.h"
#include "model/sets/MBook.h"
#include "model/sets/MLumenpraxisOptions.h"
#include "widgets/DModalDialog.h"
#include "widgets/PlainLabel.h"

#include <algorithm>

namespace quillet {
namespace {

// Empty until it is set; calling it then would throw `std::bad_function_call`, hence the test
// before its use.
std::function<void(MBook&)> indexBuilder;

struct CategoryChoice {
    const char* radio;
    Descriptor descriptor;
    StudyGuideCategory category;
};

constexpr CategoryChoice kCategoryChoices[] = {
    {"CRButTopic", Descriptor::Topic, StudyGuideCategory::Topic},
    {"CRButSkill", Descriptor::Skill, StudyGuideCategory::Skill},
    {"CRButObjective", Descriptor::Objective, StudyGuideCategory::Objective},
    {"CRButUser1", Descriptor::User1, StudyGuideCategory::User1},
    {"CRButUser2", Descriptor::User2, StudyGuideCategory::User2},
};

class DBkLPCategory final : public DModalDialog {
public:
    explicit DBkLPCategory(MBook& guide) : DModalDialog("DBkLPCategory", "CBKLPCat") {
        const auto options = guide.getLumenpraxisOptions();
        const StudyGuideCategory stored = std::min(options->getCategory(), StudyGuideCategory::Topic);
        for (const auto& [name, descriptor, category] : kCategoryChoices) {
            // A category without resources cannot be chosen, and is not checked even if it was
            // stored. With no button checked, `getCategory` answers `None`.
            const bool hasValues =
                !guide.getResourceManager()->iterateByCategory(guide.getDescriptorName(descriptor)).isEmpty();
            radio(name).setText(plainLabel(guide.getDescriptorLabel(descriptor)));
            radio(name).setEnabled(hasValues);
            if (hasValues && category == stored) radio(name).setChecked(true);
        }
        checkBox("CCButTwoColumn").setChecked(options->isTwoColumn());
        checkBox("CCButPresetQuiz").setChecked(options->isPresetQuiz());
        checkBox("CCButShuffleQuiz").setChecked(options->isShuffleQuiz());
        checkBox("CCButPresetQuiz").onChange([this] { followPresetQuiz(); });
        // The handler was connected after the boxes were set, so the dependent box is brought in
        // line by hand.
        followPresetQuiz();
    }

    StudyGuideCategory getCategory() const {
        for (const CategoryChoice& choice : kCategoryChoices)
            if (radio(choice.radio).isChecked()) return choice.category;
        return StudyGuideCategory::None;
    }
    bool isTwoColumn() const { return checkBox("CCButTwoColumn").isChecked(); }
    bool isPresetQuiz() const { return checkBox("CCButPresetQuiz").isChecked(); }
    bool isShuffleQuiz() const { return checkBox("CCButShuffleQuiz").isChecked(); }

private:
    void followPresetQuiz() {
        checkBox("CCButShuffleQuiz").setEnabled(isPresetQuiz());
        // Without this the disabled box could keep its check, and shuffling would be stored
        // without a preset quiz.
        if (!isPresetQuiz()) checkBox("CCButShuffleQuiz").setChecked(false);
    }
};

} // namespace

bool askStudyGuideOptions(MBook& guide) {
    DBkLPCategory dialog{guide};
    // The vocabulary test runs only after a confirmation with preset quizzes on, so cancelling
    // does not bring up its message.
    if (!dialog.run() || (dialog.isPresetQuiz() && !checkPresetQuizVocabulary(*guide.getTopNode()))) return false;

    const auto options = guide.getLumenpraxisOptions();
    options->setCategory(dialog.getCategory());
    options->setTwoColumn(dialog.isTwoColumn());
    options->setPresetQuiz(dialog.isPresetQuiz());
    options->setShuffleQuiz(dialog.isShuffleQuiz());
    if (indexBuilder) indexBuilder(guide);
    return true;
}

bool checkPresetQuizVocabulary(const MNode& node) {
    if (const auto question = node.getQuestion(); question && question->getType() == QuestionType::Vocabulary) {
        kit::inform(
            MString::concat("Preset quizzes cannot have vocabulary questions in the quizzes. Please remove question ",
                            node.getIDLabel(), "."));
        return false;
    }
    // A section right above the questions passes as a whole if its name has the word in upper or
    // lower case, as in "Unit 2 vocabulary"; its questions are then not looked at.
    if (node.getLevelsBelow() == 1 && node.getName().contains("Vocabulary", Case::Ignore)) return true;
    // Stops at the first failure, so the user gets one message.
    return std::ranges::all_of(node.getChildren(), [](const auto& child) { return checkPresetQuizVocabulary(*child); });
}

void setStudyGuideIndexBuilder(std::function<void(MBook&)> builder) {
    indexBuilder = std::move(builder);
}

} // namespace quillet
