#include "commands/structure/CTransferCommand.h"

#include "model/documents/MDocument.h"
#include "model/library/MRemoteNode.h"
#include "model/prefs/Preferences.h"
#include "model/question/MAnswer.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/search/MQuestionNodeFilter.h"
#include "model/sets/MExam.h"
#include "model/text/MFormattedText.h"
#include "objectstore/CDbStore.h"
#include "platform/kit/Alerts.h"
#include "util/Errors.h"
#include "util/Random.h"

#include <algorithm>
#include <set>
#include <utility>

namespace quillet {
namespace {

/// The copies after which the sources' stores let go of what was read for them. A testbank's cache would otherwise
/// keep every copied question, its answers and its texts until the command ends, some 6 KB each; but each release
/// makes the store remember its look-ups afresh, which costs the source chapter's list a new table of its questions.
constexpr int kCopiesPerRelease = 500;

/// The library shows testbanks through entries that stand for their top nodes.
MRefPtr<MNode> resolved(const MRefPtr<MNode>& node) {
    if (const auto entry = node.as<MRemoteNode>()) return entry->getRemoteNode();
    return node;
}

bool isQuestionNode(const MNode& node) {
    return node.holdsContent() && node.getContentClassID() == ModelClass::Question;
}

/// The library's question templates are blanks to start a question of the teacher's own from.
bool isTemplate(const MNode& node) {
    const auto problemSet = node.getProblemSet();
    return problemSet && problemSet->getClassID() == ModelClass::Library;
}

/// A question taken from a testbank the user may change records the day it went into a test; a copy that goes into a
/// testbank has not been used.
void touchLastUsed(const MNode& source) {
    const auto problemSet = source.getProblemSet();
    const auto document = problemSet ? problemSet->getDocument() : nullptr;
    if (!document || !document->isWritable()) return;
    if (const auto question = source.getQuestion()) question->touchLastUsedDate();
}

std::set<MString> labelsIn(const MProblemSet& problemSet) {
    std::set<MString> labels;
    NodeList questions;
    if (const auto root = problemSet.getTopNode()) root->collectContentNodes(questions);
    for (const auto& node : questions) labels.insert(node->getIDLabel());
    return labels;
}

/// The questions under a container that its problem set's search lets through.
MRefArray<MNode> candidatesUnder(MNode& container) {
    NodeList leaves;
    container.collectContentNodes(leaves);
    const auto problemSet = container.getProblemSet();
    const auto filter = problemSet ? problemSet->getAttached().as<MQuestionNodeFilter>() : nullptr;
    MRefArray<MNode> found;
    for (const auto& leaf : leaves)
        if (isQuestionNode(*leaf) && (!filter || filter->resultCount() == 0 || filter->containsNode(*leaf)))
            found.append(leaf);
    return found;
}

void shuffle(MRefArray<MNode>& nodes) {
    for (int last = nodes.count() - 1; last > 0; --last) {
        const int other = randomInt(last + 1) - 1;
        const auto kept = nodes[last];
        nodes.setAt(last, nodes[other]);
        nodes.setAt(other, kept);
    }
}

} // namespace

CInsertCopiesCommand::CInsertCopiesCommand(MString name, VDocumentWindow& target, Values values)
    : CStructureCommand(std::move(name), target), before_(transferBeforeFlag), values_(values) {
    const NodeList selection = target.getSelectedNodes();
    anchor_ = before_ ? selection.first() : selection.last();
}

void CInsertCopiesCommand::placeAt(MRefPtr<MNode> anchor, bool before) {
    anchor_ = std::move(anchor);
    before_ = before;
}

MString CInsertCopiesCommand::labelFor(const MNode& source) const {
    return source.getIDLabel();
}

void CInsertCopiesCommand::placeBeforeSelection() {
    placeAt(getWindow().getFirstSelected(), true);
}

bool CInsertCopiesCommand::prepare() {
    if (!getWindow().isEditable()) return false;
    sources_ = chooseSources();
    return !sources_.isEmpty();
}

bool CInsertCopiesCommand::restructure(ChangeBatch& batch) {
    for (const auto& source : sources_)
        if (const auto node = resolved(source)) admit(node, batch);
    releaseCopiedSources();
    if (copies_.isEmpty()) {
        reportMisfits();
        return false;
    }

    if (getProblemSet().isExam() && static_cast<MExam&>(getProblemSet()).getOrderMode() != OrderMode::UserDefined) {
        getProblemSet().applyOrdering();
        batch.addRearranged(getProblemSet().getTopNode());
    }
    selectAfterwards(copies_);
    return true;
}

/// Copies one node, and puts the copy beside the last one, so that the copies keep the sources' order.
void CInsertCopiesCommand::admit(const MRefPtr<MNode>& source, ChangeBatch& batch) {
    MProblemSet& target = getProblemSet();
    const auto root = target.getTopNode();
    if (!root) return;

    // A test holds questions only, so a container brings the questions under it.
    if (!source->holdsContent() && target.isExam()) {
        NodeList leaves;
        source->collectContentNodes(leaves);
        for (const auto& leaf : leaves)
            if (isQuestionNode(*leaf)) admit(leaf, batch);
        return;
    }
    if (source->holdsContent() && !isQuestionNode(*source)) return;
    if (source->holdsContent() && !getWindow().acceptsQuestion(*source)) {
        refused_.append(source->getLabel());
        return;
    }

    const OutlinePlace place = placeFor(*source);
    // Every chapter of a testbank has as many levels below it as the others.
    if (!source->holdsContent() && target.isBook() && source->getLevelsBelow() + 1 != place.parent->getLevelsBelow()) {
        misfits_.append(source->getName());
        return;
    }

    MRefPtr<MNode> copy;
    if (source->holdsContent()) {
        if (target.isExam()) touchLastUsed(*source);
        copy = target.newOutlineNode(source.get());
        adopt(copy);
        const auto sourceQuestion = source->getQuestion();
        const auto readForCopy = sourceQuestion ? sourceQuestion->getUnloadedTexts() : MRefArray<MFormattedText>{};
        copy->copyContentFrom(*source);
        // Texts read only to be copied go again, their stored bytes too, so that memory holds the copies and not their
        // sources as well.
        for (const auto& text : readForCopy) {
            text->closeDocument();
            text->purge();
        }
        copy->setIDLabel(isTemplate(*source) && target.isExam()
                             ? MString::concat(kUserOrigin, '-', MString{target.nextSerialNumber()})
                             : labelFor(*source));
        const auto question = copy->getQuestion();
        if (question && question->getType() == QuestionType::Matching) question->shuffleMatchingAnswers();
        const bool draws = values_ == Values::Drawn && question && question->getVariables() &&
                           !question->isValuesLocked() &&
                           (isPreferenceOn(Pref::RegenerateValues) || copies_.count() > 0);
        if (draws && !regenerateQuestion(*question, nullptr, true))
            regenerationFailures_ += MString::concat(source->getLabel(), "\n");
        // Only the question and its answers lay out the test's pages; a copy's feedback and notes stay packed until
        // shown.
        if (question) question->closeSupportingTexts();
        // The source stays listed to the end, but its question need not stay in the cache with it.
        if (sourceQuestion) noteCopiedSource(*sourceQuestion);
        source->releaseContent();
    } else {
        copy = target.newSectionNode();
        adopt(copy);
        target.copyNodeTree(*source, *copy);
    }

    insert(copy, place, batch);
    // The next copy of a question goes right behind this one.
    placeAfterCopy_ = source->holdsContent() && !place.parent->holdsContent()
                          ? std::optional{OutlinePlace{place.parent, place.position + 1}}
                          : std::nullopt;
    copies_.add(copy);
    anchor_ = copy;
    before_ = false;
    makeRoomForMore();
    if (++copiesSinceRelease_ == kCopiesPerRelease) releaseCopiedSources();
}

void CInsertCopiesCommand::noteCopiedSource(const MQuestion& source) {
    CDbStore* store = source.getStore();
    if (!store || !source.isStored()) return;
    std::vector<DbObjectName>& names = copiedSources_[store];
    const auto name = [&](const CDbPersist& object) { names.push_back({object.getClassID(), object.getID()}); };
    name(source);
    for (const auto& answer : source.getAnswers()) name(*answer);
    for (const auto& text : source.getAllTexts()) name(*text);
}

void CInsertCopiesCommand::releaseCopiedSources() {
    const auto stores = CDbStore::getStores();
    for (const auto& [store, names] : copiedSources_)
        if (std::ranges::find(stores, store) != stores.end()) store->releaseObjects(names);
    copiedSources_.clear();
    copiesSinceRelease_ = 0;
}

/// A question goes into a selected container or beside a question, a container beside one of its own depth or into one
/// a level deeper.
OutlinePlace CInsertCopiesCommand::placeFor(const MNode& source) const {
    MProblemSet& target = getProblemSet();
    const auto root = target.getTopNode();
    if (source.holdsContent() && placeAfterCopy_ && anchor_ == copies_.last() && !before_) return *placeAfterCopy_;
    MRefPtr<MNode> anchor = anchor_ && anchor_->getProblemSet().get() == &target ? anchor_ : nullptr;
    while (anchor && anchor->holdsContent() && !isQuestionNode(*anchor)) anchor = anchor->getParent();
    while (anchor && anchor != root && !source.holdsContent() && anchor->getLevelsBelow() < source.getLevelsBelow())
        anchor = anchor->getParent();
    if (!anchor || anchor == root) return {root, root->getChildCount() + 1};
    const bool goesInto =
        source.holdsContent() ? !anchor->holdsContent() : anchor->getLevelsBelow() == source.getLevelsBelow() + 1;
    if (goesInto) return before_ ? OutlinePlace{anchor, 1} : OutlinePlace{anchor, anchor->getChildCount() + 1};
    const auto parent = anchor->getParent();
    const int index = parent->indexOfChild(*anchor);
    return {parent, before_ ? index : index + 1};
}

void CInsertCopiesCommand::reportMisfits() {
    if (misfits_.isEmpty()) return;
    MString names;
    for (const MString& name : misfits_) names += MString::concat("\n", name);
    report_error_alert("These chapters and sections have more or fewer levels than those of this testbank, and were "
                       "left out:%s",
                       names);
    misfits_.removeAll();
}

void CInsertCopiesCommand::finish(State state) {
    CStructureCommand::finish(state);
    if (state != State::Done || getCopies().isEmpty()) return;
    reportMisfits();
    if (!refused_.isEmpty()) {
        MString names;
        for (const MString& name : refused_) names += MString::concat("\n", name);
        report_error_alert("These questions cannot go into this test, and were left out:%s", names);
        refused_.removeAll();
    }
    if (!regenerationFailures_.isEmpty() && !isPreferenceOn(Pref::RegenerateValuesAlways))
        report_error_alert("New values could not be drawn for these questions, which keep their values:\n%s",
                           regenerationFailures_);
    regenerationFailures_ = {};
}

CTransferCommand::CTransferCommand(VDocumentWindow& target, NodeList nodes, int count)
    : CInsertCopiesCommand("Transfer", target, Values::Drawn), nodes_(std::move(nodes)), count_(std::max(count, 1)) {}

CTransferCommand::CTransferCommand(VDocumentWindow& source, VDocumentWindow& target, int count)
    : CInsertCopiesCommand("Transfer", target, Values::Drawn), nodes_(source.getSelectedNodes()),
      count_(std::max(count, 0)), withinOneWindow_(&source == &target), asksForEveryQuestion_(true) {}

bool CTransferCommand::allowsDuplicates() {
    if (!duplicatesAllowed_)
        duplicatesAllowed_ = kit::askYesNo(
            "You have selected questions from a section that does not contain enough appropriate questions to "
            "fulfill your request. Continuing will place duplicate questions on your test. Do you wish to continue?");
    return *duplicatesAllowed_;
}

MRefArray<MNode> CTransferCommand::chooseSources() {
    MRefArray<MNode> chosen;
    if (withinOneWindow_) {
        report_error_alert("This window is the target window, and transfers within one window are not currently "
                           "supported.");
        return chosen;
    }
    // What this transfer has drawn counts as placed, so that a section selected with its chapter repeats none of it.
    std::set<MString> used = labelsIn(getProblemSet());
    for (const auto& listed : nodes_) {
        const auto node = resolved(listed);
        if (!node) continue;
        MRefArray<MNode> unused, again;
        if (node->holdsContent() && !asksForEveryQuestion_) {
            for (int copy = 0; copy < count_; ++copy) chosen.append(node);
            continue;
        }
        if (node->holdsContent()) {
            // Past its first copy, and from its first when the test has it, a question is a duplicate.
            (used.contains(node->getIDLabel()) ? again : unused).append(node);
            for (int copy = 1; copy < count_; ++copy) again.append(node);
        } else {
            for (const auto& candidate : candidatesUnder(*node))
                (used.contains(candidate->getIDLabel()) ? again : unused).append(candidate);
            shuffle(unused);
            shuffle(again);
        }
        const int fresh = std::min(count_, unused.count());
        for (int index = 0; index < fresh; ++index) {
            chosen.append(unused[index]);
            used.insert(unused[index]->getIDLabel());
        }
        const int more = count_ - fresh;
        if (more == 0 || !allowsDuplicates()) continue;
        // The questions that the test has come round first, then those just placed, until the count is met.
        MRefArray<MNode> duplicates = again;
        for (int index = 0; index < fresh; ++index) duplicates.append(unused[index]);
        if (duplicates.isEmpty()) {
            report_error_alert("Sorry, cannot initiate requested transfer. There was a problem transfering duplicate "
                               "questions.");
            return {};
        }
        for (int index = 0; index < more; ++index) chosen.append(duplicates[index % duplicates.count()]);
    }
    return chosen;
}

} // namespace quillet
