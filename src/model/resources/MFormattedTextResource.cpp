/*
 * Keeps a titled rich text as a resource that holds only a reference to its text, which is an
 * object of its own in the store. Reading follows that reference, and the two setters also stamp
 * the resource as modified. Duplicating passes through the copying constructor, which puts a
 * separate text into the target document, whereas copyFrom takes over the reference itself. The
 * instruction and note kinds differ from the base only in the class they create, while the outline
 * kind adds a parent and a position.
 */
#include "model/resources/MFormattedTextResource.h"

#include "model/documents/MDocument.h"
#include "model/question/TextLinks.h"
#include "model/text/MFormattedText.h"

namespace quillet {

// Uses link rather than setText, so the modification stamp copied from the source survives. A
// source without a text gives the copy a new text made by the target instead of a null one.
MFormattedTextResource::MFormattedTextResource(const MString& newName, const MFormattedTextResource& source,
                                               MDocument& target)
    : MResource(newName, source) {
    title_ = source.title_;
    const auto text = source.getText();
    link(text_, text ? copyTextInto(target, *text, MDocument::documentOf(&source).get()) : target.newFormattedText());
}

MRefPtr<MFormattedText> MFormattedTextResource::getText() const {
    return follow<MFormattedText>(text_);
}

void MFormattedTextResource::setText(MRefPtr<MFormattedText> text) {
    link(text_, text);
    markModified();
}

void MFormattedTextResource::setDescription(const MString& title) {
    title_ = title;
    markModified();
}

std::int32_t MFormattedTextResource::getContentSize() const {
    const auto text = getText();
    return text ? static_cast<std::int32_t>(text->getStoredBytes().size()) : 0;
}

// The base check must come first: it compares class IDs, and the cast below relies on that. Two
// resources that both lack a text do not count as equivalent.
bool MFormattedTextResource::isEquivalent(const MResource& other) const {
    if (!MResource::isEquivalent(other) || getDescription() != other.getDescription()) return false;
    const auto text = getText();
    const auto otherText = static_cast<const MFormattedTextResource&>(other).getText();
    return text && otherText && text->contentEquals(otherText);
}

MRefPtr<MResource> MFormattedTextResource::duplicate(MDocument& target, const MString& newName) const {
    return dbNew<MFormattedTextResource>(newName, *this, target);
}

void MFormattedTextResource::copyFrom(const CDbPersist& other) {
    MResource::copyFrom(other);
    const auto& source = static_cast<const MFormattedTextResource&>(other);
    title_ = source.title_;
    text_.copyFrom(source.text_);
}

void MFormattedTextResource::listFields(RecordFields& record) {
    MResource::listFields(record);
    record(title_, text_);
}

MRefPtr<MResource> MInstructionResource::duplicate(MDocument& target, const MString& newName) const {
    return dbNew<MInstructionResource>(newName, *this, target);
}

MRefPtr<MResource> MNoteResource::duplicate(MDocument& target, const MString& newName) const {
    return dbNew<MNoteResource>(newName, *this, target);
}

// The inherited constructor knows only the fields of the base class, so the parent and position
// have to be carried over here. A field added to the outline kind needs a line here, in copyFrom
// and in listFields.
MRefPtr<MResource> MOutlineResource::duplicate(MDocument& target, const MString& newName) const {
    const auto copy = dbNew<MOutlineResource>(newName, *this, target);
    copy->parentID_ = parentID_;
    copy->position_ = position_;
    return copy;
}

std::optional<DbValue> MOutlineResource::getValue(DbTag tag) const {
    if (tag == ResourceTag::OutlineParent) return static_cast<std::int32_t>(parentID_);
    if (tag == ResourceTag::OutlinePosition) return position_;
    return MFormattedTextResource::getValue(tag);
}

void MOutlineResource::copyFrom(const CDbPersist& other) {
    MFormattedTextResource::copyFrom(other);
    const auto& source = static_cast<const MOutlineResource&>(other);
    parentID_ = source.parentID_;
    position_ = source.position_;
}

void MOutlineResource::listFields(RecordFields& record) {
    MFormattedTextResource::listFields(record);
    record(parentID_, position_);
}

} // namespace quillet
