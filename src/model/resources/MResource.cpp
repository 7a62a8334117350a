/*
 * Implements what all kinds of resource share: a unique name, a category, stamps for creation and
 * modification, and a count of uses. Derived classes extend isEquivalent, getValue, copyFrom and
 * listFields by calling these versions first or for what they do not handle themselves. Content
 * setters in those classes call markModified, while the copying paths keep the source's stamps.
 */
#include "model/resources/MResource.h"

#include "model/base/DateStamp.h"
#include "model/documents/MDocument.h"
#include "model/resources/MResourceManager.h"
#include "platform/os/Fixed.h"

namespace quillet {
namespace {

/// Files know no other platform code for a resource of this program.
constexpr const char16_t* kPlatformCode = u"MAC";

} // namespace

MString kindPrefixOf(const MString& uniqueName) {
    return uniqueName.substring(0, 2);
}

// Only the first two characters count, so a name starting with "Gr" matches the kind "Graphic". An
// empty name matches nothing, not even an empty kind.
bool hasKindPrefix(const MString& uniqueName, const MString& kind) {
    return !uniqueName.isEmpty() && kindPrefixOf(uniqueName) == kindPrefixOf(kind);
}

MResource::MResource(const MString& uniqueName, const MString& category) {
    uniqueName_ = uniqueName;
    category_ = category;
    creationTime_ = currentDateStamp();
    creationPlatform_ = kPlatformCode;
}

// An empty new name keeps the source's name. The creation stamp is the source's as well, but the
// use count is not taken over, since the uses belong to the original.
MResource::MResource(const MString& newName, const MResource& source) {
    copyStringsFrom(source);
    if (!newName.isEmpty()) uniqueName_ = newName;
}

void MResource::copyStringsFrom(const MResource& source) {
    // A string field added to the class must be listed here and in listFields, or copies will lack
    // it.
    for (const auto field :
         {&MResource::category_, &MResource::uniqueName_, &MResource::creationTime_, &MResource::modificationTime_,
          &MResource::creationPlatform_, &MResource::modificationPlatform_})
        this->*field = source.*field;
}

void MResource::setUniqueName(const MString& name) {
    // Renaming does not touch the modification stamp, unlike a change of category.
    changeIndexedValue([&] { uniqueName_ = name; });
}

void MResource::setCategory(const MString& category) {
    changeIndexedValue([&] { category_ = category; });
    markModified();
}

void MResource::markModified() {
    modificationTime_ = currentDateStamp();
    modificationPlatform_ = kPlatformCode;
}

std::int32_t MResource::addUse() {
    // Widened to 64 bits before adding, so a count of 2147483647 stays there instead of
    // overflowing.
    change(useCount_, saturate32(std::int64_t{useCount_} + 1));
    return useCount_;
}

std::int32_t MResource::removeUse() {
    change(useCount_, saturate32(std::int64_t{useCount_} - 1));
    return useCount_;
}

// Derived versions cast the other resource after this check, so the class comparison must stay.
// Unique names need only share their kind prefix.
bool MResource::isEquivalent(const MResource& other) const {
    return getClassID() == other.getClassID() && hasKindPrefix(uniqueName_, other.uniqueName_) &&
           getCategory() == other.getCategory();
}

MRefPtr<MObservable> MResource::getParentObservable() const {
    return MDocument::findResourceManager(getStore());
}

std::optional<DbValue> MResource::getValue(DbTag tag) const {
    switch (tag) {
    case ResourceTag::Description: return getDescription().getCString();
    case ResourceTag::UseCount: return useCount_;
    case ResourceTag::UniqueName: return uniqueName_.asText();
    case ResourceTag::Category: return category_.asText();
    case ResourceTag::ContentSize: return getContentSize();
    default: return Observed::getValue(tag);
    }
}

void MResource::copyFrom(const CDbPersist& other) {
    Observed::copyFrom(other);
    const auto& source = static_cast<const MResource&>(other);
    copyStringsFrom(source);
    // Unlike the copying constructor, this makes a full copy of the record, uses included.
    useCount_ = source.useCount_;
}

void MResource::listFields(RecordFields& record) {
    record(category_, uniqueName_, creationTime_, modificationTime_, creationPlatform_, modificationPlatform_,
           useCount_);
}

} // namespace quillet
