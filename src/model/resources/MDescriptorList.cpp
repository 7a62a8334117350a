/*
 * Keeps the names of the five descriptors and finds the labels shown for them. Names are held in
 * the list itself, while a label is a string resource filed under a category built from the
 * descriptor's name. Reading a label falls back to the name; setting one creates the resource if
 * needed.
 */
#include "model/resources/MDescriptorList.h"

#include "model/documents/MDocument.h"
#include "model/resources/MResourceManager.h"
#include "model/resources/MStringResource.h"

namespace quillet {
namespace {

// Returned as if it were a name, so a bad descriptor shows up as text instead of raising an error.
constexpr const char16_t* kOutOfRange = u"Index out of range.";

// Descriptors count from 1 and the arrays from 0: Topic gives 0, User2 gives 4, and a cast value
// such as 6 gives nothing.
std::optional<std::size_t> indexOf(Descriptor descriptor) {
    if (descriptor < Descriptor::Topic || descriptor > Descriptor::User2) return std::nullopt;
    return static_cast<std::size_t>(descriptor) - 1;
}

} // namespace

MString MDescriptorList::defaultName(Descriptor descriptor) {
    // Must stay in the order of the Descriptor values, which index it.
    constexpr const char16_t* kNames[] = {u"Topic", u"Skill", u"Objective", u"User1", u"User2"};
    const auto index = indexOf(descriptor);
    return index ? kNames[*index] : kOutOfRange;
}

MString MDescriptorList::getName(Descriptor descriptor) const {
    const auto index = indexOf(descriptor);
    return index ? names_[*index].get() : kOutOfRange;
}

void MDescriptorList::setName(Descriptor descriptor, const MString& name) {
    if (const auto index = indexOf(descriptor)) names_[*index] = name;
}

MString MDescriptorList::getLabel(Descriptor descriptor) const {
    const auto label = findLabelResource(descriptor, false);
    return label ? label->getString() : getName(descriptor);
}

void MDescriptorList::setLabel(Descriptor descriptor, const MString& label) {
    // Does nothing when no resource manager can be found.
    if (const auto resource = findLabelResource(descriptor, true)) resource->setString(label);
}

MRefPtr<MStringResource> MDescriptorList::findLabelResource(Descriptor descriptor, bool create) const {
    const auto document = create ? MDocument::documentOf(this) : nullptr;
    const auto resources = document ? document->getResourceManager() : MDocument::findResourceManager(getStore());
    if (!resources) return nullptr;

    // The category follows the current name, so a label is looked up under the name the descriptor
    // has now, not one it had earlier.
    const MString category = ResourceCategory::LabelPrefix + getName(descriptor);
    const auto label = resources->iterateByCategory(category).first().as<MStringResource>();
    return label || !create ? label : resources->findOrAddString(category, getName(descriptor));
}

void MDescriptorList::copyFrom(const CDbPersist& other) {
    MRecord::copyFrom(other);
    // Copies the names alone; labels live in the resource manager. The cast is unchecked, so other
    // has to be a descriptor list.
    names_ = static_cast<const MDescriptorList&>(other).names_;
}

} // namespace quillet
