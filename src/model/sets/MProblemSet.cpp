/*
 * Manages the state that testbanks, tests and picking lists share: the links to the outline roots
 * and the resource manager, the styles, page and display settings, and the headers and footers.
 * New nodes pass through `adopt`, which ties them to this set and stores them; new questions and
 * answers come from the open document. Copying a whole set starts in `copySetupFrom`, which brings
 * over the settings and adornments and then hands the outline to `copyNodeTree`. `listFields` and
 * its two helpers define the stored record, and `changeFormat` then adjusts values that came from
 * older files.
 */
#include "model/sets/MProblemSet.h"

#include "model/base/DateStamp.h"
#include "model/documents/MDocument.h"
#include "model/outline/MSectionNode.h"
#include "model/prefs/Preferences.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/question/TextLinks.h"
#include "model/resources/MDescriptorList.h"
#include "model/resources/MResourceManager.h"
#include "model/sets/MAdornment.h"
#include "model/sets/MLumenpraxisOptions.h"
#include "model/text/MFormattedText.h"
#include "objectstore/CDbStore.h"
#include "objectstore/DbFailure.h"
#include "objectstore/query/CDbSelect.h"
#include "platform/os/Failure.h"
#include "util/Paths.h"

namespace quillet {
namespace {

/// Changed objects cannot leave the cache, so a long copy saves as it goes.
constexpr int kQuestionsBetweenSaves = 10;

/// Old files hold 1 where they have no delivered outline.
constexpr ObjectID kFirstNodeID = 2;

/// A new text is about to be filled, so it stays loaded rather than be written and read back while it holds nothing.
void giveNewTextStyle(const MRefPtr<MFormattedText>& text, const MFont& style) {
    const FormattedTextAccess loaded{text};
    text->applyTextStyle(style);
}

} // namespace

MProblemSet::MProblemSet() = default;
MProblemSet::~MProblemSet() = default;

MRefPtr<MProblemSet> MProblemSet::findProblemSet(CDbStore* store) {
    return store ? store->findFirst<MProblemSet>() : nullptr;
}

bool MProblemSet::hasProblemSet(const CDbStore* store) {
    return store && store->getObjectCount(kClassID) > 0;
}

// Told by the file extension alone, in either case: "unit.bos" and "unit.BOS" both count. A set
// without an open document is not a study guide.
bool MProblemSet::isStudyGuide() const {
    const auto document = getDocument();
    return document && getExtension(document->getFileName()).equals("BOS", Case::Ignore);
}

MRefPtr<MDocument> MProblemSet::getDocument() const {
    return MDocument::documentOf(this);
}

// Tries the stored link first, then a manager that is already in the store, and only then adds a
// new one named after the set's title. The last two cases also set the link, so the next call ends
// at the first step.
MRefPtr<MResourceManager> MProblemSet::getResourceManager() {
    if (const auto known = follow<MResourceManager>(resourceManager_)) return known;
    auto manager = MDocument::findResourceManager(getStore());
    if (!manager) manager = dbFailNil(getStore())->add<MResourceManager>(*getStore(), getTitle());
    link(resourceManager_, manager);
    return manager;
}

// The cached node is checked against the stored ID on each call, so `setTopNode`, `copyFrom` or
// loading a record can change `topNode_` without clearing the cache.
MRefPtr<MNode> MProblemSet::getTopNode() const {
    if (!cachedTopNode_ || cachedTopNode_->getID() != topNode_.getID()) cachedTopNode_ = follow<MNode>(topNode_);
    return cachedTopNode_;
}

void MProblemSet::setTopNode(MRefPtr<MNode> node) {
    link(topNode_, node);
}

int MProblemSet::getOutlineDepth() const {
    const auto top = getTopNode();
    return top ? top->getLevelsBelow() : 0;
}

// IDs 0 and 1 both mean that there is no delivered outline; 2 is the lowest that is followed.
MRefPtr<MNode> MProblemSet::getDeliveredTopNode() const {
    return deliveredTopNode_.getID() < kFirstNodeID ? nullptr : follow<MNode>(deliveredTopNode_);
}

void MProblemSet::setDeliveredTopNode(MRefPtr<MNode> node) {
    link(deliveredTopNode_, node);
}

ClassID MProblemSet::getQuestionNodeClass() const {
    if (isBook()) return ModelClass::BookNode;
    if (isExam()) return ModelClass::ExamNode;
    return isPickingList() ? ModelClass::PickingNode : ModelClass::QuestionNode;
}

// The store counts nodes whether or not they hang in an outline, so the orphans are taken off: 12
// stored nodes with 2 orphans give 10. The delivered outline's leaves are not orphans, so any of
// the same class stay in the count.
int MProblemSet::countQuestionNodes() const {
    NodeList orphans;
    collectOrphanContentNodes(orphans);
    const ClassID nodeClass = getQuestionNodeClass();
    // Orphans may be of other node classes, which the store's count for `nodeClass` does not
    // include, so only matching ones are subtracted.
    const auto orphanCount =
        std::ranges::count(orphans.items(), nodeClass, [](const auto& node) { return node->getClassID(); });
    return static_cast<int>(getStore()->getObjectCount(nodeClass) - orphanCount);
}

// The caller still has to put the node under a parent. Until then its leaves turn up in
// `collectOrphanContentNodes`.
MRefPtr<MNode> MProblemSet::adopt(MRefPtr<MNode> node) {
    node->setProblemSet(this);
    dbFailNil(getStore())->addObject(*node);
    return node;
}

MRefPtr<MNode> MProblemSet::newSectionNode() {
    return adopt(dbNew<MSectionNode>());
}

// A null `near`, or one that holds a question, gives the set's own kind of question node. Any
// other `near` is asked for a sibling, which keeps its kind.
MRefPtr<MNode> MProblemSet::newNodeNear(const MNode* near, MRefPtr<MNode> (*newQuestionNode)()) {
    return adopt(near && near->getContentClassID() != ModelClass::Question ? near->newSiblingNode()
                                                                           : newQuestionNode());
}

MRefPtr<MQuestion> MProblemSet::newQuestion() {
    const auto question = dbFailNil(getDocument())->newQuestion();
    giveNewTextStyle(question->getText(), getQuestionEditStyle());
    return question;
}

MRefPtr<MAnswer> MProblemSet::newAnswer(MRefPtr<MQuestion> question) {
    const auto answer = dbFailNil(getDocument())->newAnswer(question);
    giveNewTextStyle(answer->getText(), getAnswerEditStyle());
    return answer;
}

// An orphan's topmost ancestor has parent ID 0, just as the two real roots have, so those are told
// apart by their IDs.
bool MProblemSet::collectOrphanContentNodes(NodeList& nodes) const {
    for (const auto& node : dbFailNil(getStore())->each<MNode>(CDbLongSelect{NodeTag::ParentID, 0}))
        if (node->getID() != topNode_.getID() && node->getID() != deliveredTopNode_.getID())
            node->collectContentNodes(nodes);
    return !nodes.isEmpty();
}

// Looks only at the root's direct children, which is enough because a test is a flat list.
// `addUnique` lets a caller pass the same list for several nodes without repeats.
void MProblemSet::findDuplicateQuestions(const MNode& node, NodeList& duplicates) const {
    if (!isExam() || questionCount() == 0 || !node.getQuestion()) return;
    const MString label = node.getLabel();
    for (const auto& child : getTopNode()->getChildren())
        if (child != &node && child->getLabel() == label) duplicates.addUnique(child);
}

// Searches the whole store, not just the outline, so a label on a section or on an orphan counts
// as taken too.
bool MProblemSet::isIDLabelTaken(const MNode& node) const {
    const MString label = node.getIDLabel();
    for (const auto& other : dbFailNil(getStore())->each<MNode>())
        if (other != &node && other->getIDLabel() == label) return true;
    return false;
}

// Works depth first and saves at the end of each level as well as along the way. A failed save
// throws, which leaves the part copied so far in `destination`.
void MProblemSet::copyNodeTree(const MNode& source, MNode& destination) {
    const auto save = [document = dbFailNil(getDocument())] {
        if (!document->saveChanges()) throw Failure{os::InputOutput, "Unable to save changes."};
    };

    destination.setName(source.getName());
    for (int position = 1; position <= source.getChildCount(); ++position) {
        const auto child = dbFailNil(source.getChild(position));
        // A node with content is made by this set's `newOutlineNode`, so a question gets the node
        // class that belongs here rather than the source's. A section is made by its source node
        // and then adopted, since the new node must belong to this set.
        const auto copy = child->holdsContent() ? newOutlineNode(child.get()) : adopt(child->newSiblingNode());
        destination.appendChild(*copy);
        if (child->holdsContent()) {
            copy->copyContentFrom(*child);
            currentProgress().step();
            // Positions count from 1 and include sections, so questions at 10, 20 and so on
            // trigger a save. If a section stands at 10 instead, its own copy ends with one.
            if (position % kQuestionsBetweenSaves == 0) save();
        } else {
            copyNodeTree(*child, *copy);
        }
    }
    save();
}

// Both sets need a root node, and this one needs an open document.
void MProblemSet::copySetupFrom(const MProblemSet& other) {
    // This set keeps its own choice here: if it is true and the other set has false, it is still
    // true afterwards.
    const bool trueFalseAsChoice = display_.trueFalseAsChoice;
    setDisplayOptions(other.display_);
    display_.trueFalseAsChoice = trueFalseAsChoice;
    page_ = other.page_;
    optionBlock_ = other.optionBlock_;
    studyGuideOptionA_ = other.studyGuideOptionA_;
    studyGuideOptionB_ = other.studyGuideOptionB_;
    runningNumbers_ = other.runningNumbers_;
    for (std::size_t i = 0; i < kStyleCount; ++i) styles_[i].set(other.styles_[i].get());
    using Set = MProblemSet;
    for (const auto field : {&Set::optionLetters_, &Set::exportStamp_, &Set::creationDate_, &Set::modificationDate_,
                             &Set::spareB_, &Set::spareC_, &Set::spareD_, &Set::spareE_})
        this->*field = other.*field;

    const auto document = dbFailNil(getDocument());
    // Adornments are copied as new objects with new texts, because a link into the other set's
    // store would mean nothing in this one. A place for which the other set has no text is
    // skipped, so whatever this set has there remains.
    for (const AdornmentPlace place : kAdornmentPlaces) {
        const auto adornment = other.getAdornment(place);
        const auto text = adornment ? adornment->getText() : nullptr;
        if (!text) continue;
        const auto copy = document->newAdornment();
        copy->setText(copyTextInto(*document, *text, other.getDocument().get()));
        setAdornment(place, copy);
    }
    copyNodeTree(*dbFailNil(other.getTopNode()), *dbFailNil(getTopNode()));
}

// The last argument is the inverse of the option: with `bimodalDisplay` on, false is passed and
// bimodal questions count as multiple choice.
DisplayType MProblemSet::displayTypeOf(const MQuestion* question) const {
    const DisplayType vocabularyForm =
        display_.vocabularyDisplay ? DisplayType::VocabularyWord : DisplayType::VocabularyDefinition;
    return getQuestionDisplayType(question, vocabularyForm, !display_.bimodalDisplay);
}

MFont MProblemSet::getEditStyleFor(DbTag textKind) const {
    if (textKind == QuestionTag::Answer) return getAnswerEditStyle();
    if (textKind == QuestionTag::Instruction || textKind == QuestionTag::Note) return getInstructionEditStyle();
    return getQuestionEditStyle();
}

// The value of the place is the index into `adornments_`, whose size comes from
// `kAdornmentPlaces`. A new place must therefore be added to both the enumeration and that list.
MRefPtr<MAdornment> MProblemSet::getAdornment(AdornmentPlace place) const {
    return follow<MAdornment>(adornments_[static_cast<std::size_t>(place)]);
}

void MProblemSet::setAdornment(AdornmentPlace place, MRefPtr<MAdornment> adornment) {
    link(adornments_[static_cast<std::size_t>(place)], adornment);
}

// The two separators are stored as character codes and go in unchanged, while the two switches are
// numbers that are turned into digits. Preferences of 44, 46, 1 and 0 give ",.10".
MString MProblemSet::getFormatPreferenceCode() {
    const auto unit = [](Pref preference, int base = 0) {
        return static_cast<char16_t>(base + getPreference(preference));
    };
    return MString::concat(unit(Pref::ThousandsSeparator), unit(Pref::DecimalPoint), unit(Pref::KeepFourDigits, u'0'),
                           unit(Pref::GroupDecimals, u'0'));
}

// Although const, this may add an object to the store: the first call on a store without a list
// makes one with the default names.
MRefPtr<MDescriptorList> MProblemSet::getDescriptorList() const {
    CDbStore& store = *dbFailNil(getStore());
    if (const auto list = store.findFirst<MDescriptorList>()) return list;
    const auto list = store.add<MDescriptorList>();
    for (const Descriptor descriptor : kDescriptors)
        list->setName(descriptor, MDescriptorList::defaultName(descriptor));
    return list;
}

// The older fields of this set only seed the new record. Once one exists, it is found first and
// those fields no longer matter here.
MRefPtr<MLumenpraxisOptions> MProblemSet::getLumenpraxisOptions() const {
    CDbStore& store = *dbFailNil(getStore());
    if (const auto options = store.findFirst<MLumenpraxisOptions>()) return options;
    return store.add<MLumenpraxisOptions>(studyGuideCategory_, studyGuideOptionA_, studyGuideOptionB_);
}

MString MProblemSet::getDescriptorName(Descriptor descriptor) const {
    return getDescriptorList()->getName(descriptor);
}

MString MProblemSet::getDescriptorLabel(Descriptor descriptor) const {
    return getDescriptorList()->getLabel(descriptor);
}

void MProblemSet::setDescriptorLabel(Descriptor descriptor, const MString& label) {
    getDescriptorList()->setLabel(descriptor, label);
}

MString MProblemSet::getCreationDate() const {
    return dateStampText(creationDate_);
}

// A set that has never been stamped as modified shows its creation date.
MString MProblemSet::getModificationDate() const {
    return modificationDate_.isEmpty() ? getCreationDate() : dateStampText(modificationDate_);
}

void MProblemSet::stampCreationDate() {
    creationDate_ = currentDateStamp();
}

void MProblemSet::touchModificationDate() {
    modificationDate_ = currentDateStamp();
}

MRefPtr<MObservable> MProblemSet::getParentObservable() const {
    return getDocument();
}

// Takes over only the two links, not the settings or styles; `copySetupFrom` is the way to copy
// those. `other` must be a problem set, as the cast does not check it.
void MProblemSet::copyFrom(const CDbPersist& other) {
    Observed::copyFrom(other);
    const auto& source = static_cast<const MProblemSet&>(other);
    resourceManager_.copyFrom(source.resourceManager_);
    topNode_.copyFrom(source.topNode_);
}

// The version steps add up: a file of version 6 goes through both blocks below, one of version 8
// only through the second.
void MProblemSet::changeFormat(const CDbFormat& from, const CDbFormat& to) {
    Observed::changeFormat(from, to);
    for (const StyleRole role : {StyleRole::Style2107, StyleRole::Style2108, StyleRole::Answer})
        styleAt(role).convertSize(from);
    if (from.fileVersion < dbFileVersion(7)) {
        // Keeps the margins and puts every other page setting back to its default, such as 612 by
        // 792 points at 100 percent.
        page_ = {.margins = page_.margins};
        display_.trueFalseAsChoice = false;
    }
    if (from.fileVersion < dbFileVersion(11)) {
        display_.answerAltStyle = true;
        display_.singleColumnChoices = false;
    }
}

// The order of these calls is the layout of the record, for reading and writing alike. Moving or
// removing one would shift all that follows it in files already saved. Newer fields sit behind a
// version check, and an older file leaves them at their defaults.
void MProblemSet::listFields(RecordFields& record) {
    using enum AdornmentPlace;
    const auto adornment = [this](AdornmentPlace place) -> CDbIDRef& {
        return adornments_[static_cast<std::size_t>(place)];
    };

    for (const AdornmentPlace place :
         {FirstPageHeader, FirstPageFooter, OtherPageHeader, OtherPageFooter, TestbankHeader})
        record(adornment(place));
    // The testbank footer lives in what used to be a spare reference, so in an old file it may name anything.
    record(resourceManager_, adornment(TestbankFooter), topNode_);
    record(styleAt(StyleRole::AnswerEdit), exportStamp_, spareB_, deliveredTopNode_, studyGuideCategory_);
    record(display_.trueFalseAsChoice, display_.answerAltStyle, display_.singleColumnChoices);
    record.writeOnly(false);
    listPageFields(record);
    // Stored order, which differs from that of the enumeration. `AnswerEdit` is listed earlier and
    // `Explanation` later, behind its version check.
    for (const StyleRole role : {StyleRole::Style2107, StyleRole::InstructionEdit, StyleRole::Style2108,
                                 StyleRole::QuestionEdit, StyleRole::QuestionHeader, StyleRole::Answer})
        record(styleAt(role));
    listAnswerFields(record);

    if (record.since(4)) {
        record(styleAt(StyleRole::Explanation), optionsReference_);
        record(display_.twoColumnPages, display_.hideNumbers, display_.renumber, display_.trueFalsePrompt,
               optionBlock_);
        record(display_.spaceBeforeChoices, display_.choiceRowSpacing, display_.questionSpacing);
    }
    if (record.since(5)) record(display_.questionTypeHeaderMode, studyGuideOptionB_, adornment(LastPageFooter));
    if (record.since(9)) record(creationDate_, modificationDate_, spareC_, spareD_, spareE_);
}

/// Before version 4 these places held other values.
void MProblemSet::listPageFields(RecordFields& record) {
    // The places must be listed for any version, or the fields after them would be read from the
    // wrong position. For a version 3 file the values land in these throwaway objects and `page_`
    // keeps what it had.
    PageSettings ignoredPage;
    bool ignoredOption = false;
    PageSettings& page = record.since(4) ? page_ : ignoredPage;
    record(page.width, page.height, page.scalePercent, page.pageValue, page.pageFlag);
    record(record.since(4) ? studyGuideOptionA_ : ignoredOption);
}

void MProblemSet::listAnswerFields(RecordFields& record) {
    record(optionLetters_, display_.bimodalDisplay);
    // Stored as 16 bits each, though one is a bool and the other a 32-bit number in memory.
    record.as<std::int16_t>(display_.alternateEvenLetters);
    record.as<std::int16_t>(display_.mcAnswerStyle);
    record(display_.numberPunctuation, page_.margins);
    // Older records have no byte for the vocabulary and essay options, so both stay as they are,
    // which is on by default.
    if (!record.since(3)) return;

    constexpr std::uint8_t kVocabularyBits = 0x0F, kEssayBits = 0xF0;
    // Packs two options into one byte, a half for each: vocabulary on and essay off give 0x0F,
    // both on give 0xFF.
    std::uint8_t nibbles =
        (display_.vocabularyDisplay ? kVocabularyBits : 0) | (display_.essayDisplay ? kEssayBits : 0);
    // When loading, this replaces the packed value with the stored one; when saving, it leaves it
    // alone and the lines below restore the same options. Any bit set in a half counts as on, so
    // 0x10 means essay on and vocabulary off.
    record(nibbles);
    display_.vocabularyDisplay = (nibbles & kVocabularyBits) != 0;
    display_.essayDisplay = (nibbles & kEssayBits) != 0;
}

} // namespace quillet
