/*
 * Keeps a file's use counts for graphics and plots in step with the texts that name them, and
 * carries those resources along when a text moves between files. Everything starts from the embeds
 * found in the text, whose names are collected and compared or handed to a resource manager. A
 * `ResourceUseChange` must be created before the content is replaced, and one of its methods
 * called afterwards.
 */
#include "model/text/TextResources.h"

#include "model/documents/MDocument.h"

#include <algorithm>

namespace quillet {
namespace {

NameList resourceNamesOf(MFormattedText& text) {
    NameList names;
    text.collectResourceNames(names);
    return names;
}

} // namespace

std::vector<EmbedHandle> resourceReferencesOf(MFormattedText& text) {
    std::vector<EmbedHandle> references = collectGraphicEmbeds(text);
    std::ranges::move(collectPlotEmbeds(text), std::back_inserter(references));
    return references;
}

ResourceUseChange::ResourceUseChange(MFormattedText& text)
    : text_(text), manager_(MDocument::findResourceManager(text.getStore())), oldNames_(presentNames()) {}

NameList ResourceUseChange::presentNames() const {
    return manager_ ? resourceNamesOf(text_) : NameList{};
}

void ResourceUseChange::releaseAllOld() {
    // With A and B before, and new content that has counted B and C, removing A and B leaves one
    // use each for B and C.
    if (manager_) manager_->removeUses(oldNames_);
}

void ResourceUseChange::releaseThoseGone() {
    if (oldNames_.isEmpty()) return;
    const NameList present = presentNames();
    for (const MString& name : oldNames_) {
        if (!present.contains(name)) manager_->removeUse(name);
    }
}

// Names in both lists are not touched. Going from A and B to B and C adds a use of C and removes
// one of A.
void ResourceUseChange::countDifference() {
    for (const MString& name : presentNames()) {
        if (!oldNames_.contains(name)) manager_->addUse(name);
    }
    releaseThoseGone();
}

void MFormattedText::collectResourceNames(NameList& names) {
    // A text that is not loaded and has an empty blob can name nothing, so it is not searched.
    const bool neverWritten = !isLoaded() && getBlob().getLength() == 0;
    if (neverWritten) return;
    for (const EmbedHandle& reference : resourceReferencesOf(*this)) names.add(reference.getReferenceName());
}

void MFormattedText::releaseResourceUses() {
    ResourceUseChange{*this}.releaseAllOld();
}

void MFormattedText::renameResourceReferences(const MString& oldName, const MString& newName) {
    for (const EmbedHandle& reference : resourceReferencesOf(*this)) {
        if (reference.getReferenceName() != oldName) continue;
        reference.setReferenceName(newName);
        // Reached only for a matching reference, so a text that does not use the name stays
        // unchanged.
        markDirty();
    }
}

bool MFormattedText::hasListedReferences() {
    // False for a text without references, since `all_of` holds for an empty range.
    return !std::ranges::all_of(resourceReferencesOf(*this), &EmbedHandle::isInline);
}

void MFormattedText::copyResourcesInto(MDocument* from, MDocument* to) {
    const NameList names = from && to ? resourceNamesOf(*this) : NameList{};
    if (names.isEmpty()) return;
    const auto target = to->getResourceManager();
    target->importTextResources(names, *from->getResourceManager(), *this);
    // The names are collected again because the import is given the text and may rename its
    // references; the uses must be counted under the names the text has now.
    target->addUses(resourceNamesOf(*this));
}

void MFormattedText::copyResourcesOut(MDocument* from, MDocument* to) {
    const NameList names = from && to ? resourceNamesOf(*this) : NameList{};
    if (names.isEmpty()) return;
    const auto source = from->getResourceManager();
    const auto target = to->getResourceManager();
    for (const MString& name : names) {
        const auto resource = source->findResourceByUniqueName(name);
        // A resource already in the target under that name is kept and not imported a second time.
        if (resource && !target->findResourceByUniqueName(name)) target->importResource(*resource);
    }
    target->addUses(names);
}

} // namespace quillet
