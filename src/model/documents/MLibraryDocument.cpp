/*
 * Builds the library's tree of sections, templates and notes, and finds the way around it later. A
 * new store is filled by buildDefaultLibraryTree, which adopts the library first, because the
 * sections need its top node and the notes need the document's resource manager. Later calls rely
 * on the layout made there: the resources section is found by its position, and the section for
 * added text fields by its name.
 */
#include "model/documents/MLibraryDocument.h"

#include "model/library/MLibrary.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "model/text/MFormattedText.h"

namespace quillet {
namespace {

constexpr const char16_t* kMyResources = u"My Resources";

struct QuestionTemplate {
    const char* text;
    QuestionType type;
    int answerCount;
};

// The templates are appended in the order of these rows, so moving a row moves its node in a new
// library.
constexpr QuestionTemplate kQuestionTemplates[] = {
    {"Multiple Choice", QuestionType::MultipleChoice, 4},
    {"Short Answer", QuestionType::ShortAnswer, 1},
    {"True/False", QuestionType::TrueFalse, 0},
    {"Bimodal", QuestionType::Bimodal, 4},
    {"Essay", QuestionType::Essay, 1},
    {"Matching", QuestionType::Matching, 1},
    {"Vocabulary", QuestionType::Vocabulary, 1},
};

/// The tag tells an editor that the words are only there to be typed over.
void writePlaceholder(MFormattedText& text, const MString& words, ColorCode color = ColorCode::Black) {
    text.setTextColor(color);
    text.appendPlainText(words);
    text.setAttachedData("default");
}

MRefPtr<MNode> appendGroup(MLibrary& library, MNode& parent, const MString& name) {
    const auto group = library.newSectionNode();
    group->setName(name);
    parent.appendChild(*group);
    return group;
}

// Locks the node as well as filling it, which addBlankTextField does not do with the notes that it
// adds.
void appendTemplate(MNode& group, const MRefPtr<MNode>& node, MRefPtr<CDbPersist> content) {
    node->setContent(std::move(content));
    node->lock();
    group.appendChild(*node);
}

MRefPtr<MQuestion> newTemplateQuestion(MLibrary& library, const QuestionTemplate& pattern) {
    const auto question = library.getDocument()->newQuestion();
    question->clearDates();
    question->setType(pattern.type);
    if (pattern.type == QuestionType::Essay) question->setWorkspace(kEssayWorkspaceLines);
    writePlaceholder(*question->getText(), pattern.text);
    // For Multiple Choice this makes answers 1 to 4, with only answer 1 correct; for True/False
    // the count is 0 and the loop does not run.
    for (int number = 1; number <= pattern.answerCount; ++number) {
        const auto answer = library.newAnswer(question);
        answer->setCorrect(number == 1);
        // Only types with choices get words to type over; the answers of the others are left as
        // newAnswer made them.
        if (question->hasChoices()) writePlaceholder(*answer->getText(), "Answer Choice");
    }
    return question;
}

MRefPtr<MNoteResource> newNote(MDocument& document, const MString& category, const MString& words, ColorCode color) {
    const auto note = document.getResourceManager()->newNoteResource(category);
    const auto text = document.newFormattedText();
    writePlaceholder(*text, words, color);
    note->setText(text);
    return note;
}

} // namespace

MRefPtr<MLibrary> MLibraryDocument::findLibrary() const {
    return getProblemSet().as<MLibrary>();
}

MRefPtr<MNode> MLibraryDocument::getTopNode() const {
    return findLibrary()->getTopNode();
}

MRefPtr<MNode> MLibraryDocument::getResourcesNode() const {
    // Children count from 1, so this is the first child. It holds because buildDefaultLibraryTree
    // appends this section to the top node before any other; a node put ahead of it would be taken
    // for the resources.
    return getTopNode()->getChild(1);
}

MRefPtr<MLibrary> MLibraryDocument::buildDefaultLibraryTree() {
    const auto library = dbNew<MLibrary>();
    adoptProblemSet(*library, "Library Top Node");
    const auto resources = appendGroup(*library, *library->getTopNode(), "Resources");

    const auto questions = appendGroup(*library, *resources, "Question Templates");
    for (const QuestionTemplate& pattern : kQuestionTemplates)
        appendTemplate(*questions, library->newLibraryNode(), newTemplateQuestion(*library, pattern));

    const auto others = appendGroup(*library, *resources, "Other Templates");
    // With a null question the answer is appended to none, and serves only as the content of its
    // template node.
    const auto answer = newAnswer(nullptr);
    writePlaceholder(*answer->getText(), "Blank Answer Choice");
    appendTemplate(*others, library->newAnswerNode(), answer);
    appendTemplate(*others, library->newOutlineNode(),
                   newNote(*this, ResourceCategory::Note, "Blank note", ColorCode::Black));
    return library;
}

MRefPtr<MNode> MLibraryDocument::addBlankTextField() {
    const auto library = findLibrary();
    MRefPtr<MNode> group;
    // When several children bear the name, the first one is used, since group is no longer null
    // for the later ones.
    for (const auto& child : getResourcesNode()->getChildren())
        if (!group && child->getName() == kMyResources) group = child;
    if (!group) group = appendGroup(*library, *getResourcesNode(), kMyResources);

    const auto node = library->newOutlineNode();
    node->setContent(newNote(*this, ResourceCategory::BlankTextField, "Add Text Here", ColorCode::Gray));
    group->appendChild(*node);
    return node;
}

} // namespace quillet
