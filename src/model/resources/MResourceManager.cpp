/*
 * Creates, finds, counts, removes and copies the resources of one store. Lookups run as queries on
 * the store, so the manager itself keeps no list of resources. Creating goes from `create` through
 * `makeUniqueName`, which moves a stored counter on and tests the new name against the store. The
 * imports that take names ask `findEquivalent` first and copy with `importResource` only when
 * nothing here can stand in, so the name in use here may differ from the source's. Uses are
 * counted apart from this, so a caller that creates or imports a resource has to count its
 * references itself.
 */
#include "model/resources/MResourceManager.h"

#include "model/documents/MDocument.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MFunctionPlotResource.h"
#include "model/resources/MGraphicResource.h"
#include "model/resources/MStringResource.h"
#include "model/sets/MProblemSet.h"
#include "model/text/MFormattedText.h"
#include "objectstore/CDbStore.h"
#include "objectstore/DbFailure.h"
#include "objectstore/query/CDbSelect.h"
#include "platform/os/Clock.h"
#include "util/Dates.h"
#include "util/Format.h"

namespace quillet {
namespace {

// `makeUniqueName` advances the counter before using it, so the first name of a new manager
// carries A1.
constexpr const char16_t* kFirstCounter = u"A0";
// 26 letters times 36 digits and letters give 936 counter values before one comes round again.
constexpr int kCounterCycle = 26 * 36;
// Keeps a name within 31 characters: 2 for the kind, 18 for the title, 2 for the counter, 7 for
// the time and 2 colons.
constexpr int kTitleLengthInNames = 18;
constexpr int kIndexedLength = 31;
constexpr int kSecondsPerMinute = 60;

/// A0 to A9, AA to AZ, B0 and so on to ZZ, then round again.
MString advanced(const MString& counter) {
    char16_t high = counter[0];
    char16_t low = counter[1] + 1;
    if (low < u'0' || low > u'Z') low = u'0';
    if (low > u'9' && low < u'A') low = u'A';
    // With a counter from this cycle, 0 can only come from a wrap, since 1 was added above: AZ
    // gives B0. The carry must come before the range check on the first character, which turns the
    // character after Z into A, so that ZZ gives A0.
    if (low == u'0') ++high;
    if (high < u'A' || high > u'Z') high = u'A';
    return MString::concat(high, low);
}

/// The day of the year from 0, the hour and the minute.
MString timeDigits(std::int64_t time) {
    const os::LocalTime now = os::toLocalTime(time);
    // Both day numbers are taken in the same year, so a leap day counts where there is one: 1
    // March gives 59, or 60 in a leap year. For 1 February at 09:05 the result is 0310905.
    const auto dayNumber = [&](int month, int day) {
        return dateTextToDays(formatText("%02d/%02d/%04d", month, day, now.year));
    };
    return formatText("%03d%02d%02d", dayNumber(now.month, now.day) - dayNumber(1, 1), now.hour, now.minute);
}

template <class Resource>
MRefArray<Resource> listed(DbObjects<Resource> found) {
    MRefArray<Resource> resources;
    for (const auto& resource : found) resources.append(resource);
    return resources;
}

CDbStringSelect selectText(DbTag tag, const MString& text) {
    return CDbStringSelect{tag, text.getCString(), DbMatch::Equal, CDbStringSelect::Case::IgnoredUnlessIndexed};
}

} // namespace

MResourceManager::MResourceManager(CDbStore& store, const MString& name) {
    name_ = name;
    nameCounter_ = kFirstCounter;
    setProblemSet(MProblemSet::findProblemSet(&store));
}

CDbStore& MResourceManager::store() const {
    return *dbFailNil(getHomeStore());
}

MRefPtr<MProblemSet> MResourceManager::getProblemSet() const {
    return follow<MProblemSet>(problemSet_);
}

// Only the ID is held, 0 for no problem set, and `getProblemSet` resolves it anew at each call.
void MResourceManager::setProblemSet(MRefPtr<MProblemSet> problemSet) {
    problemSet_.setID(problemSet ? problemSet->getID() : 0);
}

MRefPtr<MDocument> MResourceManager::getDocument() const {
    return MDocument::documentOf(this);
}

// The counter moves on even if the caller drops the name, so two calls in a row give different
// names without a resource being stored in between. The title falls back to the manager's own name
// when there is no problem set.
MString MResourceManager::makeUniqueName(const MString& kind) {
    const auto problemSet = getProblemSet();
    const MString title = (problemSet ? problemSet->getTitle() : name_.get()).substring(0, kTitleLengthInNames);
    // Within this object the naming time never runs back, even when the clock does, so the search
    // does not return to minutes whose names were used up.
    namingTime_ = std::max(namingTime_, os::currentTime());
    for (int attempt = 1;; ++attempt) {
        nameCounter_ = advanced(nameCounter_);
        const MString name = MString::concat(kind, ":", title, ":", nameCounter_.get(), timeDigits(namingTime_));
        if (!findResourceByUniqueName(name)) return name;
        // After 936 attempts each counter value has been tried with this minute, so the search
        // goes on with the next. The digits show no seconds, so a smaller step could give the same
        // names again.
        if (attempt % kCounterCycle == 0) namingTime_ += kSecondsPerMinute;
    }
}

// The name is made before the resource exists, so the lookup inside `makeUniqueName` cannot meet
// the new resource itself.
template <class Resource>
MRefPtr<Resource> MResourceManager::create(const MString& kind, const MString& category) {
    return store().add<Resource>(makeUniqueName(kind), category);
}

MRefPtr<MInstructionResource> MResourceManager::newInstructionResource(const MString& category) {
    return create<MInstructionResource>(ResourceKind::Instruction, category);
}

MRefPtr<MNoteResource> MResourceManager::newNoteResource(const MString& category) {
    return create<MNoteResource>(ResourceKind::Note, category);
}

MRefPtr<MStringResource> MResourceManager::newStringResource(const MString& category) {
    return create<MStringResource>(ResourceKind::String, category);
}

MRefPtr<MOutlineResource> MResourceManager::newOutlineResource(const MString& category) {
    return create<MOutlineResource>(ResourceKind::Outline, category);
}

MRefPtr<MFormattedTextResource> MResourceManager::newFormattedTextResource(const MString& category) {
    return create<MFormattedTextResource>(ResourceKind::FormattedText, category);
}

MRefPtr<MGraphicResource> MResourceManager::newGraphicResource(const MString& category) {
    return create<MGraphicResource>(ResourceKind::Graphic, category);
}

MRefPtr<MFunctionPlotResource> MResourceManager::newFunctionPlotResource(const MString& category) {
    return create<MFunctionPlotResource>(ResourceKind::FunctionPlot, category);
}

MRefPtr<MResource> MResourceManager::findResourceByUniqueName(const MString& name) const {
    return name.isEmpty() ? nullptr : store().find<MResource>(selectText(ResourceTag::UniqueName, name));
}

// The prefix is tested before the store is queried, and the cast then tests the class, so a name
// whose prefix and class disagree gives null.
template <class Resource>
MRefPtr<Resource> MResourceManager::findOfKind(const MString& kind, const MString& name) const {
    return hasKindPrefix(name, kind) ? findResourceByUniqueName(name).as<Resource>() : nullptr;
}

MRefPtr<MInstructionResource> MResourceManager::getInstruction(const MString& name) const {
    const auto instruction = findOfKind<MInstructionResource>(ResourceKind::Instruction, name);
    // This lookup may write to the store. An instruction filed elsewhere would be left out when
    // `findEquivalent` walks this category; a plain `findResourceByUniqueName` leaves the category
    // as it is.
    if (instruction && instruction->getCategory() != ResourceCategory::Instruction)
        instruction->setCategory(ResourceCategory::Instruction);
    return instruction;
}

MRefPtr<MNoteResource> MResourceManager::getNote(const MString& name) const {
    return findOfKind<MNoteResource>(ResourceKind::Note, name);
}

MRefPtr<MStringResource> MResourceManager::getStringResource(const MString& name) const {
    return findOfKind<MStringResource>(ResourceKind::String, name);
}

MRefPtr<MOutlineResource> MResourceManager::getOutline(const MString& name) const {
    return findOfKind<MOutlineResource>(ResourceKind::Outline, name);
}

MRefPtr<MGraphicResource> MResourceManager::getGraphic(const MString& name) const {
    return findOfKind<MGraphicResource>(ResourceKind::Graphic, name);
}

MRefPtr<MFunctionPlotResource> MResourceManager::getFunctionPlot(const MString& name) const {
    return findOfKind<MFunctionPlotResource>(ResourceKind::FunctionPlot, name);
}

MString MResourceManager::descriptionOf(const MString& name) const {
    const auto resource = findResourceByUniqueName(name);
    return resource ? resource->getDescription() : MString{};
}

// Values are compared with case, so "Easy" and "easy" become two resources. No use is counted,
// whether the string was found or made.
MRefPtr<MStringResource> MResourceManager::findOrAddString(const MString& category, const MString& value) {
    for (const auto& resource : iterateByCategory(category))
        if (const auto string = resource.as<MStringResource>(); string && string->getString() == value) return string;
    const auto string = newStringResource(category);
    string->setString(value);
    return string;
}

MRefArray<MResource> MResourceManager::iterateResources() const {
    return listed(store().each<MResource>());
}

MRefArray<MResource> MResourceManager::iterateByCategory(const MString& category) const {
    return listed(store().each<MResource>(selectText(ResourceTag::Category, category)));
}

MRefArray<MStringResource> MResourceManager::iterateStringResources() const {
    return listed(store().each<MStringResource>());
}

MRefArray<MGraphicResource> MResourceManager::iterateGraphics() const {
    return listed(store().each<MGraphicResource>());
}

MRefArray<MGraphicResource> MResourceManager::iterateGraphicsInCategory(const MString& category) const {
    return listed(store().each<MGraphicResource>(selectText(ResourceTag::GraphicCategory, category)));
}

MRefArray<MInstructionResource> MResourceManager::iterateInstructions() const {
    return listed(store().each<MInstructionResource>());
}

MRefArray<MFunctionPlotResource> MResourceManager::iterateFunctionPlots() const {
    return listed(store().each<MFunctionPlotResource>());
}

MRefArray<MNoteResource> MResourceManager::iterateNotes() const {
    return listed(store().each<MNoteResource>());
}

MRefArray<MOutlineResource> MResourceManager::iterateOutlineEntries(ObjectID parent) const {
    auto entries = listed(
        store().each<MOutlineResource>(CDbLongSelect{ResourceTag::OutlineParent, static_cast<std::int32_t>(parent)}));
    // Entries that share a position keep the order in which the store gave them.
    std::ranges::stable_sort(entries, {}, [](const auto& entry) { return entry->getPosition(); });
    return entries;
}

void MResourceManager::collectGraphicCategories(CategoryList& categories) const {
    std::vector<MString> names;
    for (const auto& graphic : store().each<MGraphicResource>()) names.push_back(graphic->getGraphicCategory());
    // Sorting by upper case puts "maps" next to "Maps", and both stay, because the list tells them
    // apart. Names are cut to 31 characters only afterwards, so two that differ further on are
    // listed once. Graphics without a category add nothing.
    std::ranges::stable_sort(names, {}, &MString::uppered);
    for (const MString& name : names) categories.add(name.substring(0, kIndexedLength));
}

void MResourceManager::addUse(const MString& name) {
    if (const auto resource = findResourceByUniqueName(name)) resource->addUse();
}

// A list holds a name once, so a resource that a text mentions three times gains one use per call.
// Calling `removeUses` with the same list takes that back.
void MResourceManager::addUses(const NameList& names) {
    for (const MString& name : names) addUse(name);
}

// Kinds other than function plots stay in the store when their count reaches 0; taking them out
// needs `removeResource`. A name without a resource changes nothing in either branch.
void MResourceManager::removeUse(const MString& name) {
    const auto resource = findResourceByUniqueName(name);
    if (hasKindPrefix(name, ResourceKind::FunctionPlot))
        removeResource(resource, Removal::Forced);
    else if (resource)
        resource->removeUse();
}

void MResourceManager::removeUses(const NameList& names) {
    for (const MString& name : names) removeUse(name);
}

// With 2 uses, `IfUnused` answers 2 and keeps the resource, while `Forced` removes it and answers
// 0. Null gives 0 too, so that answer does not prove a removal. A count below 0 is treated as
// unused.
std::int32_t MResourceManager::removeResource(MRefPtr<MResource> resource, Removal removal) {
    if (!resource) return 0;
    if (removal == Removal::IfUnused && resource->getUseCount() > 0) return resource->getUseCount();
    store().removeObject(*resource);
    return 0;
}

std::int32_t MResourceManager::removeResourceNamed(const MString& name, Removal removal) {
    return removeResource(findResourceByUniqueName(name), removal);
}

MString MResourceManager::findEquivalent(const MResourceManager& source, const MString& name) const {
    const auto wanted = source.findResourceByUniqueName(name);
    if (!wanted) return {};
    // The same name is tried first, so that references need no renaming where it fits. A namesake
    // with other content does not end the search.
    if (const auto namesake = findResourceByUniqueName(name); namesake && wanted->isEquivalent(*namesake)) return name;

    const auto isKind = [&](const MString& kind) { return hasKindPrefix(name, kind); };
    // Only these kinds can be matched under another name. An outline, graphic, plot or formatted
    // text matches under its own name alone, so a copy that was renamed on import is not
    // recognised the next time.
    if (isKind(ResourceKind::Instruction) || isKind(ResourceKind::Note) || isKind(ResourceKind::String)) {
        for (const auto& candidate : iterateByCategory(wanted->getCategory()))
            if (wanted->isEquivalent(*candidate)) return candidate->getUniqueName();
    }
    return {};
}

MRefPtr<MResource> MResourceManager::importResource(const MResource& resource) {
    // A new name must be free in the source too, or a reference renamed to it could be renamed once more.
    const auto source = MDocument::findResourceManager(resource.getStore());
    MString name = resource.getUniqueName();
    if (findResourceByUniqueName(name)) {
        // Each round moves the counter on, so a name refused because the source has it is not
        // offered again at once. The new name keeps the kind prefix, which the next round reads
        // from it.
        do name = makeUniqueName(kindPrefixOf(name));
        while (source && source->findResourceByUniqueName(name));
    }
    // `duplicate` answers a copy that is not yet stored, so its name is settled before `addObject`
    // makes it findable here. The manager must belong to a document by now.
    const auto copy = resource.duplicate(*dbFailNil(getDocument()), name);
    store().addObject(*copy);
    return copy;
}

// An empty answer means that the source has no such resource; `importTextResources` then leaves
// the reference as it is.
MString MResourceManager::importUnlessPresent(const MResourceManager& source, const MString& name) {
    if (const MString equivalent = findEquivalent(source, name); !equivalent.isEmpty()) return equivalent;
    const auto resource = source.findResourceByUniqueName(name);
    return resource ? importResource(*resource)->getUniqueName() : MString{};
}

void MResourceManager::importResources(const NameList& names, const MResourceManager& source) {
    for (const MString& name : names) importUnlessPresent(source, name);
}

void MResourceManager::importTextResources(const NameList& names, const MResourceManager& source,
                                           MFormattedText& text) {
    // References are renamed one name after the other. If the first name became the second, the
    // later renaming of the second would move both.
    for (const MString& name : names) {
        const MString ownName = importUnlessPresent(source, name);
        if (!ownName.isEmpty() && ownName != name) text.renameResourceReferences(name, ownName);
    }
}

void MResourceManager::importOutlineResources(const NameList& names, const MResourceManager& source,
                                              const CDbPersist& parent) {
    for (const MString& name : names) {
        // Names of other kinds give null here and are skipped. An entry with an equivalent is
        // neither copied nor moved under `parent`.
        const auto entry = source.getOutline(name);
        if (entry && findEquivalent(source, name).isEmpty())
            importResource(*entry).as<MOutlineResource>()->setParentID(parent.getID());
    }
}

std::map<MString, MString> MResourceManager::importQuestionResources(const NameList& names,
                                                                     const MResourceManager& source) {
    std::map<MString, MString> ownNames;
    for (const MString& name : names) {
        // The key is made even when nothing is found, so the answer covers the whole list. The
        // reference stays valid, as a map does not move its elements.
        MString& ownName = ownNames[name] = findEquivalent(source, name);
        const auto resource = ownName.isEmpty() ? source.findResourceByUniqueName(name) : nullptr;
        if (!resource) continue;

        ownName = importResource(*resource)->getUniqueName();
        if (!hasKindPrefix(name, ResourceKind::String)) continue;
        // A value of category Topic has its label under Class_Topic. The label comes along only
        // with a newly copied value, and passes the equivalence test so that a second value of
        // Topic need not copy it again.
        if (const auto label =
                source.iterateByCategory(ResourceCategory::LabelPrefix + resource->getCategory()).first())
            importUnlessPresent(source, label->getUniqueName());
    }
    return ownNames;
}

// A resource's parent is this manager, so the chain runs from resource to manager to document.
MRefPtr<MObservable> MResourceManager::getParentObservable() const {
    return getDocument();
}

// `other` must be a manager, as the cast does not check. The category last shown and the naming
// time are not copied and keep this object's values.
void MResourceManager::copyFrom(const CDbPersist& other) {
    Observed::copyFrom(other);
    const auto& source = static_cast<const MResourceManager&>(other);
    name_ = source.name_;
    nameCounter_ = source.nameCounter_;
    problemSet_.copyFrom(source.problemSet_);
}

} // namespace quillet
