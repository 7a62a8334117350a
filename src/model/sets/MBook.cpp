/*
 * Implements a testbank: its names and level formats, the labels of its nodes, the sorting of its
 * questions and the copying of its setup. The formats are stored in `levelFormats_`, while
 * `parsedFormats_` holds them ready parsed; it is emptied when a format is inserted or the book is
 * copied into, and refilled on demand. Locations use the format of the node's own level, while
 * question labels and plain numbers ask the first level's. Copying a setup depends on its order of
 * steps, since later ones use names and chapters that must already be in place.
 */
#include "model/sets/MBook.h"

#include "model/documents/MDocument.h"
#include "model/outline/MBookNode.h"
#include "model/outline/MLevelFOrmat.h"
#include "model/resources/MDescriptorList.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "objectstore/CDbStore.h"
#include "objectstore/DbFailure.h"
#include "platform/os/Failure.h"

namespace quillet {
namespace {

constexpr int kShortNameLength = 60;

struct DefaultLevel {
    const char* format;
    int size;
    gfx::Face face;
};

constexpr DefaultLevel kDefaultLevels[kMaxOutlineLevels] = {
    {"Chapter <L1#> ", 12, gfx::kBold}, {"<L1#>.<L2#> ", 12, gfx::kPlain},
    {"<L3#> ", 10, gfx::kBold},         {"<L1#>.<L2#>.<L3#>.<L4#> ", 10, gfx::kPlain},
    {"<L5#> ", 9, gfx::kPlain},
};

template <class Resource>
NameList namesOf(const MRefArray<Resource>& resources) {
    NameList names;
    for (const auto& resource : resources) names.add(resource->getUniqueName());
    return names;
}

} // namespace

MBook::MBook() = default;
MBook::~MBook() = default;

MString MBook::getShortName() const {
    const MString name = getName();
    // The dots come on top of the 60 characters, so a shortened name is 63 long.
    return name.length() > kShortNameLength ? name.substring(0, kShortNameLength) + "..." : name;
}

void MBook::setAbbreviation(const MString& abbreviation) {
    abbreviation_ = abbreviation;
    // Until the testbank is stored, the abbreviation is kept here without passing it to the
    // resource manager.
    if (isStored()) getResourceManager()->setName(abbreviation);
}

MRefPtr<MLevelFOrmat> MBook::getLevelFormat(int depth) const {
    // A differing count is the sole sign of a stale list. A format whose text was edited leaves
    // the count as it was, so whoever edits it has to call `refreshLevelFormats`.
    if (parsedFormats_.count() != getLevelCount()) refreshLevelFormats();
    return parsedFormats_.at(depth - 1);
}

MRefPtr<MLevelFOrmat> MBook::newLevelFormat() {
    return dbFailNil(getStore())->add<MLevelFOrmat>();
}

void MBook::appendLevelFormat(MLevelFOrmat& format) {
    insertLevelFormat(format, getLevelCount() + 1);
}

void MBook::insertLevelFormat(MLevelFOrmat& format, int position) {
    // Positions count from 1, so 3 becomes index 2; zero and negative ones go to the front.
    levelFormats_.insertAt(std::max(position, 1) - 1, format);
    parsedFormats_.removeAll();
}

void MBook::addDefaultLevelFormats(int levels) {
    // Starts behind the existing formats: with two in place and four asked for, the third and
    // fourth defaults are added. Levels past the table get a format without text or style from
    // here.
    for (int level = getLevelCount(); level < levels; ++level) {
        const auto format = newLevelFormat();
        if (level < kMaxOutlineLevels) {
            format->setFormat(kDefaultLevels[level].format);
            format->setStyle({kDefaultFontName, kDefaultLevels[level].size, kDefaultLevels[level].face});
        }
        appendLevelFormat(*format);
    }
}

void MBook::refreshLevelFormats() const {
    parsedFormats_.removeAll();
    for (const auto& format : levelFormats_.each<MLevelFOrmat>()) parsedFormats_.append(format);

    // The texts are gathered before the first parse, because a format is given those of the other
    // levels as well. Levels without a format stay empty.
    std::array<MString, kMaxOutlineLevels> texts;
    for (int level = 0; level < std::min(parsedFormats_.count(), kMaxOutlineLevels); ++level)
        texts[level] = parsedFormats_[level]->getFormat();
    for (const auto& format : parsedFormats_) format->parseFormats(texts);
}

MString MBook::locationTextOf(const MNode& node) const {
    const int depth = node.getLevel() - 1;
    if (depth < 1) return {};
    const MString label = node.getIDLabel();
    const auto format = getLevelFormat(depth);
    // Without a format, the part behind the first hyphen after the last space is taken: "AB 3-12"
    // gives "12".
    const MString text =
        format ? format->formatLabel(label) : label.substring(label.find(u'-', label.findLast(u' ') + 1) + 1);
    return text.endsWith("+") ? text.substring(0, text.length() - 1) : text;
}

MString MBook::labelOf(const MNode& node) const {
    if (!node.holdsContent()) return node.getParentID() != 0 ? node.getName() : getName();
    const auto format = getLevelFormat(1);
    return format && format->hasSpecialNumbering() ? format->formatOutlineNumber(getTitle(), node.getIDLabel())
                                                   : node.getIDLabel();
}

MString MBook::formatNumber(int level, int number) const {
    const auto format = getLevelFormat(1);
    return format ? format->formatNumber(level, number) : MString{number};
}

MRefPtr<MNode> MBook::newOutlineNode(const MNode* near) {
    return newNodeNear(near, []() -> MRefPtr<MNode> { return dbNew<MBookNode>(); });
}

// The second argument is ignored. Vocabulary words and definitions both reach the default case and
// share a rank.
int MBook::getQuestionTypeOrder(DisplayType type, bool) const {
    constexpr QuestionTypeOrder kOrder;
    switch (type) {
    case DisplayType::MultipleChoice: return kOrder.multipleChoice;
    case DisplayType::TrueFalse: return kOrder.trueFalse;
    case DisplayType::Matching: return kOrder.matching;
    case DisplayType::ShortAnswer: return kOrder.shortAnswer;
    case DisplayType::Essay: return kOrder.essay;
    default: return kOrder.vocabulary;
    }
}

void MBook::applyOrdering(Progress& progress) {
    if (const auto top = getTopNode()) sortNodeList(NodeList{top}, progress);
}

void MBook::sortNodeList(const NodeList& nodes, Progress& progress) {
    int questions = 0;
    // Counted beforehand, because `sortBranch` reports one step per sorted question.
    for (const auto& node : nodes) questions += node->questionCount();
    progress.setStepCount(questions);
    for (const auto& node : nodes) sortBranch(*node, progress);
}

void MBook::sortBranch(MNode& node, Progress& progress) {
    progress.tick();
    MRefArray<MNode> children = node.getChildren();
    // The first child stands for its siblings: if it holds content, they are sorted together as
    // questions, otherwise the walk goes down into them.
    if (children.isEmpty() || !children.first()->holdsContent()) {
        for (const auto& child : children) sortBranch(*child, progress);
        return;
    }

    // The keys give no total order, which the library's sorts would need.
    for (auto next = children.begin(); next != children.end(); ++next, progress.step()) {
        // A node moves forward only while it sorts strictly before its neighbour. Equal and
        // undecided pairs stop it, and the walk ends at the front of the list even if the
        // comparisons contradict each other.
        for (auto at = next; at != children.begin() && (*at)->compareBySortKeys(*at[-1], sortKeys_) == SortOrder::First;
             --at)
            std::iter_swap(at, at - 1);
    }
    node.reorderChildren(children);
}

void MBook::copySetupFrom(MBook& model) {
    // The abbreviation goes into the names of the resources that the copy makes.
    copyStringsFrom(model);
    for (const Descriptor descriptor : kDescriptors)
        getDescriptorList()->setName(descriptor, model.getDescriptorName(descriptor));
    MProblemSet::copySetupFrom(model);
    for (int depth = 1; depth <= model.getLevelCount(); ++depth)
        if (const auto format = model.getLevelFormat(depth)) insertLevelFormat(*dbNew<MLevelFOrmat>(*format), depth);
    copyOutlineResourcesFrom(model);
    if (!getDocument()->saveChanges()) throw Failure{os::InputOutput, "Unable to save changes."};
}

void MBook::copyStringsFrom(const MBook& other) {
    for (const auto field : {&MBook::name_, &MBook::abbreviation_, &MBook::author_, &MBook::edition_, &MBook::isbn_})
        this->*field = other.*field;
    spareStrings_ = other.spareStrings_;
    info_ = other.info_;
}

void MBook::copyOutlineResourcesFrom(MBook& model) {
    const auto source = model.getResourceManager();
    const MRefArray<MNode> chapters = model.getTopNode()->getChildren();
    // Chapters are paired by position, so this outline must already hold as many as the model's.
    // `getChild` counts from 1, the index from 0.
    for (int index = 0; index < chapters.count(); ++index) {
        const NameList entries = namesOf(source->iterateOutlineEntries(chapters[index]->getID()));
        getResourceManager()->importOutlineResources(entries, *source, *getTopNode()->getChild(index + 1));
    }
    if (isStudyGuide())
        getResourceManager()->importResources(namesOf(source->iterateByCategory(ResourceCategory::TitlePage)), *source);
}

std::optional<DbValue> MBook::getValue(DbTag tag) const {
    if (tag == NodeTag::Name) return name_.asText();
    if (tag == NodeTag::Abbreviation) return abbreviation_.asText();
    return MProblemSet::getValue(tag);
}

void MBook::copyFrom(const CDbPersist& other) {
    MProblemSet::copyFrom(other);
    const auto& source = static_cast<const MBook&>(other);
    copyStringsFrom(source);
    levelFormats_.copyFrom(source.levelFormats_);
    // What was parsed belongs to the replaced list, and an equal count would hide that from
    // `getLevelFormat`.
    parsedFormats_.removeAll();
}

void MBook::listFields(RecordFields& record) {
    MProblemSet::listFields(record);
    record(abbreviation_, name_, levelFormats_);
    // Fields that depend on the record's version are guarded by `since` and follow the
    // unconditional ones; the order of the calls matters to stored records.
    if (record.since(8)) {
        info_.listFirstFive(record);
        info_.listLastTwo(record);
    }
    if (record.since(9)) record(author_, edition_, isbn_, spareStrings_);
}

} // namespace quillet
