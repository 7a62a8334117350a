/*
 * Builds a section's label from its place in the outline, decides which nodes may go beneath it,
 * and lets its name be read and set by tag. Other tags, and the rest of copying and recording, are
 * left to MNode.
 */
#include "model/outline/MSectionNode.h"

#include "model/sets/MProblemSet.h"

namespace quillet {

MString MSectionNode::getIDLabel() const {
    const int level = getLevel();
    // Recurses up to the root, whose label is the title: with the title "T", the second section of
    // chapter 3 builds on "T", then "T 3", and gives "T 3.2".
    if (level > 1)
        return MString::concat(getParent()->getIDLabel(), level == 2 ? " " : ".", MString{getIndexInParent()});
    const auto problemSet = getProblemSet();
    return problemSet ? problemSet->getTitle() : MString{};
}

MRefPtr<MNode> MSectionNode::newSiblingNode() const {
    return dbNew<MSectionNode>("New section");
}

bool MSectionNode::acceptsChild(const MNode& node) const {
    const ClassID kind = node.getClassID();
    const bool showsQuestion =
        kind == ModelClass::BookNode || kind == ModelClass::ExamNode || kind == ModelClass::LibraryNode;
    // A question node whose content observable is null is refused too.
    return showsQuestion && node.getContentObservable() && getLevelsBelow() <= 1;
}

std::optional<DbValue> MSectionNode::getValue(DbTag tag) const {
    if (tag == NodeTag::Name) return name_.asText();
    return MNode::getValue(tag);
}

bool MSectionNode::setValue(DbTag tag, const DbValue& value) {
    if (tag != NodeTag::Name) return MNode::setValue(tag, value);
    setName(MString::fromMacRoman(dbValueAs<std::string>(value)));
    return true;
}

void MSectionNode::copyFrom(const CDbPersist& other) {
    MNode::copyFrom(other);
    name_ = static_cast<const MSectionNode&>(other).name_;
}

void MSectionNode::listFields(RecordFields& record) {
    MNode::listFields(record);
    record(name_);
}

} // namespace quillet
