// The part of MDocument that makes and deletes model objects.

#include "model/documents/MDocument.h"
#include "model/library/MRemoteNode.h"
#include "model/outline/MQuestionLeaf.h"
#include "model/outline/MSectionNode.h"
#include "model/question/MAnswer.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "model/search/MKeywordIndex.h"
#include "model/sets/MAdornment.h"
#include "model/sets/MProblemSet.h"
#include "model/text/MFormattedText.h"
#include "objectstore/CDbStore.h"
#include "util/files/FileChecks.h"

namespace quillet {
namespace {

// A node without a parent is tied in by the outline entries that the resource manager keeps under
// its ID, so those are removed instead.
void takeOutOfOutline(MDocument& document, MNode& node) {
    if (const auto parent = node.getParent()) return parent->removeChild(node);
    const auto resources = document.getResourceManager();
    for (const auto& entry : resources->iterateOutlineEntries(node.getID()))
        resources->removeResource(entry, MResourceManager::Removal::Forced);
}

// Works from the bottom up: the children go before their node, and a question goes after the leaf
// that shows it. Failures are thrown, for deleteNodeTree to turn into false.
void deleteBranch(MDocument& document, MNode& node, Progress& progress) {
    // Keeps the node alive while its parent lets go of it.
    const MRefPtr<MNode> held{&node};
    takeOutOfOutline(document, node);

    // What a link shows belongs to another testbank.
    if (const auto link = held.as<MRemoteNode>()) {
        link->disconnect();
        return document.getStore().removeObject(node);
    }

    if (node.getChildCount() > 0) {
        // Each deleted child takes itself out of this node, which moves the later ones up. Of
        // three children, counting upwards would delete the first and then find the third at
        // position 2. A child whose parent is another node is left alone.
        for (int position = node.getChildCount(); position >= 1; --position)
            if (const auto child = node.getChild(position); child && child->getParentID() == node.getID())
                deleteBranch(document, *child, progress);
        // A child that was left alone keeps the count above zero and so stops the deletion of this
        // node. What was deleted below it has been committed by then if the save succeeded.
        if (!document.saveChanges() || node.getChildCount() > 0) throw Failure{os::InputOutput};
    }
    if (!node.holdsContent()) return;

    // The node goes first, because its index keys are the values of its question.
    const auto question = held.as<MQuestionLeaf>() ? node.getQuestion() : nullptr;
    document.getStore().removeObject(node);
    // Progress counts questions, not nodes.
    if (question && question->isStored()) {
        document.deleteQuestion(*question);
        progress.step();
    }
}

} // namespace

// More than a lookup: a manager that has no problem set yet is given the store's one on the way.
MRefPtr<MResourceManager> MDocument::findResourceManager(CDbStore* store) {
    const auto manager = store ? store->findFirst<MResourceManager>() : nullptr;
    if (manager && !manager->getProblemSet())
        if (const auto problemSet = MProblemSet::findProblemSet(store)) manager->setProblemSet(problemSet);
    return manager;
}

// May add an object to the store, since a missing manager is made on the spot and named after the
// user's file.
MRefPtr<MResourceManager> MDocument::getResourceManager() {
    const auto manager = findResourceManager(store_.get());
    return manager ? manager : newResourceManager(getFileName());
}

// There is no index at this level; MBookDocument overrides this and the building of one.
MRefPtr<MKeywordIndex> MDocument::getKeywordIndex() {
    return nullptr;
}

MRefPtr<MKeywordIndex> MDocument::buildKeywordIndex() {
    return nullptr;
}

void MDocument::adoptObject(CDbPersist& object) {
    store_->addObject(object);
}

void MDocument::adoptProblemSet(MProblemSet& problemSet, const MString& rootName) {
    problemSet.stampCreationDate();
    adoptObject(problemSet);
    problemSet.getResourceManager();
    // Root and problem set are linked both ways, so that either leads to the other.
    const auto root = store_->add<MSectionNode>(rootName);
    root->setProblemSet(&problemSet);
    problemSet.setTopNode(root);
}

MRefPtr<MFormattedText> MDocument::newFormattedText() {
    return store_->add<MFormattedText>();
}

MRefPtr<MQuestion> MDocument::newQuestion() {
    const auto question = store_->add<MQuestion>();
    question->setNewText(newFormattedText());
    question->setResourceManager(getResourceManager());
    return question;
}

// Without a question the answer belongs to none, and the caller has to append it.
MRefPtr<MAnswer> MDocument::newAnswer(MRefPtr<MQuestion> question) {
    const auto answer = store_->add<MAnswer>(newFormattedText());
    if (question) question->appendAnswer(*answer);
    return answer;
}

MRefPtr<MAdornment> MDocument::newAdornment() {
    return store_->add<MAdornment>();
}

MRefPtr<MCalcVariant> MDocument::newCalcVariant() {
    return store_->add<MCalcVariant>();
}

MRefPtr<MResourceManager> MDocument::newResourceManager(const MString& name) {
    const auto manager = store_->add<MResourceManager>(*store_, name);
    // The store may hold no problem set yet, in which case findResourceManager fills it in later.
    manager->setProblemSet(getProblemSet());
    return manager;
}

bool MDocument::deleteNodeTree(MNode& node, Progress& progress) {
    return succeeds([&] { deleteBranch(*this, node, progress); });
}

void MDocument::deleteQuestion(MQuestion& question) {
    // The names have to be collected while the question still has its texts and answers.
    NameList names;
    question.collectResourceNames(names);
    getResourceManager()->removeUses(names);

    for (const auto& text : {question.getText(), question.getComment(), question.getExplanation(),
                             question.getAnswerSpaceText(), question.getAuxiliaryText()})
        deleteFormattedText(text.get());
    if (const auto variables = question.getVariables()) store_->removeObject(*variables);
    // A copy of the list, because the question's own is emptied before the answers go; it thus
    // never refers to a deleted answer.
    const MRefArray<MAnswer> answers = question.getAnswers();
    question.setAnswers({});
    for (const auto& answer : answers) deleteAnswer(*answer);
    store_->removeObject(question);
}

void MDocument::deleteAnswer(MAnswer& answer) {
    deleteFormattedText(answer.getText().get());
    deleteFormattedText(answer.getFeedback().get());
    // Backwards, since each removal moves the later texts down. The local reference holds the text
    // between its leaving the answer and its deletion.
    for (int position = answer.getEvaluatedTextCount(); position >= 1; --position) {
        const auto text = answer.getEvaluatedText(position);
        answer.removeEvaluatedText(position);
        deleteFormattedText(text.get());
    }
    store_->removeObject(answer);
}

// Takes null, so callers can pass texts that a question or answer does not have. The uses are
// released first, while the text is still in the store.
void MDocument::deleteFormattedText(MFormattedText* text) {
    if (!text) return;
    text->releaseResourceUses();
    store_->removeObject(*text);
}

} // namespace quillet
