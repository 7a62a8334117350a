/*
 * Sets up the object store for the program's documents and judges the age of a file. The
 * constructor sizes the object cache and the loaded texts by the machine's memory, registers the
 * persistent classes and then adds their indexes; the destructor puts the memory settings back.
 * makeFormat answers a format suited to a file's version, while the conversion tests registered
 * with the classes tell which stored versions they apply to. getDatabaseVersionStatus stands
 * apart: it reads only the version number of a store and sorts it.
 */
#include "model/documents/MStoreEnvironment.h"

#include "model/library/MLibrary.h"
#include "model/library/MRemoteNode.h"
#include "model/outline/MBookNode.h"
#include "model/outline/MExamNode.h"
#include "model/outline/MLevelFOrmat.h"
#include "model/outline/MRowNodes.h"
#include "model/outline/MSectionNode.h"
#include "model/prefs/MPreference.h"
#include "model/question/MAnswer.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/resources/MDescriptorList.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MFunctionPlotResource.h"
#include "model/resources/MGraphicResource.h"
#include "model/resources/MResourceManager.h"
#include "model/resources/MStringResource.h"
#include "model/search/MKeywordIndex.h"
#include "model/search/MPickingList.h"
#include "model/search/MSearchOptions.h"
#include "model/sets/MAdornment.h"
#include "model/sets/MBook.h"
#include "model/sets/MExam.h"
#include "model/sets/MLumenpraxisOptions.h"
#include "model/sets/MQuizOptions.h"
#include "model/text/MFormattedText.h"
#include "model/text/MRichText.h"
#include "model/text/MStyleRunStructure.h"
#include "objectstore/CDbClassInfo.h"
#include "objectstore/CDbStore.h"
#include "objectstore/MemoryShortage.h"
#include "platform/os/SystemMemory.h"
#include "util/files/FileChecks.h"

namespace quillet {
namespace {

/// The least budget of the object cache. Above it the cache, and the loaded texts beside it, may each take a share of
/// the machine's memory, so that one command can hold what a test of tens of thousands of questions shows and prints,
/// and a pass over a large testbank need not read its texts again for every check; the objects that the cache charges
/// take about as much again in the memory around them.
constexpr std::size_t kLeastCacheBudget = 32 << 20;
// One sixteenth: a machine with 8 GB gives 512 MB to the cache and sets the ceiling for texts at
// the same amount.
constexpr std::uint64_t kMemoryShareOfCache = 16;
// A file with a version above this counts as foreign, not as newer.
constexpr std::uint32_t kLastFileVersion = dbFileVersion(0x9999);

/// The indexes have been the same since version 7.
class MVersionFormat final : public CDbFormat {
public:
    MVersionFormat(std::uint32_t format, std::uint32_t file) : CDbFormat(format, file) {
        // Files before version 5 have 4 index slots for a class and later ones 16, so version 4
        // gets 4 and version 5 gets 16.
        indexSlotsPerClass = file < dbFileVersion(5) ? 4 : 16;
    }

    // Only this format's own file version decides, and the other format is not looked at. Version
    // 6 answers false and version 7 true.
    bool matchesFormat(const CDbFormat&) const override { return fileVersion > dbFileVersion(6); }
};

// A conversion test that includes its limit: with a limit of 8, a file of version 8 passes and one
// of version 9 does not.
template <std::uint16_t kVersion>
bool upTo(const CDbFormat& stored, const CDbFormat&) {
    return stored.fileVersion <= dbFileVersion(kVersion);
}

template <class Class>
void add(const char* name, ClassID parent, CDbClassInfo::ConversionTest converts = nullptr) {
    CDbClassInfo::registerClass<Class>(parent, name, converts);
}

void addAbstract(const char* name, ClassID id, ClassID parent, CDbClassInfo::ConversionTest converts = nullptr) {
    CDbClassInfo::registerClass(id, parent, name, nullptr, converts);
}

/// The parents are those that files record, which are not always the base classes.
void registerPersistentClasses() {
    using C = ModelClass;
    constexpr ClassID kRoot = DbClass::Persist;

    // A parent that is itself registered here comes before its children.
    addAbstract("MProblemSet", C::ProblemSet, kRoot, upTo<10>);
    add<MBook>("MBook", C::ProblemSet, upTo<10>);
    add<MLibrary>("MLibrary", C::ProblemSet, upTo<10>);
    add<MExam>("MExam", C::ProblemSet, upTo<10>);
    add<MPickingList>("MPickingList", C::ProblemSet, upTo<10>);

    addAbstract("MNode", C::Node, DbClass::PartMgr);
    add<MSectionNode>("MSectionNode", C::Node);
    add<MBookNode>("MBookNode", C::Node);
    add<MLibraryNode>("MLibraryNode", C::Node);
    add<MResourceNode>("MResourceNode", C::Node);
    add<MAnswerNode>("MAnswerNode", C::Node);
    add<MRemoteNode>("MRemoteNode", C::Node);
    add<MExamNode>("MExamNode", C::Node, upTo<8>);
    add<MQuestionNode>("MQuestionNode", C::Node);
    add<MPickingNode>("MPickingNode", C::Node);

    add<MQuestion>("MQuestion", kRoot, upTo<8>);
    add<MAnswer>("MAnswer", kRoot, upTo<8>);
    add<MCalcVariant>("MCalcVariant", kRoot);
    addAbstract("MRichText", C::RichText, DbClass::Blob, upTo<6>);
    add<MFormattedText>("MFormattedText", C::RichText, upTo<6>);
    add<MStyleRunStructure>("MStyleRunStructure", C::RichText, upTo<6>);

    add<MResourceManager>("MResourceManager", kRoot);
    addAbstract("MResource", C::Resource, kRoot);
    add<MGraphicResource>("MGraphicResource", C::Resource, upTo<3>);
    add<MFunctionPlotResource>("MFunctionPlotResource", C::Resource);
    add<MFormattedTextResource>("MFormattedTextResource", C::Resource);
    add<MInstructionResource>("MInstructionResource", C::Resource);
    add<MStringResource>("MStringResource", C::Resource);
    add<MNoteResource>("MNoteResource", C::Resource);
    add<MOutlineResource>("MOutlineResource", C::FormattedTextResource);

    add<MAdornment>("MAdornment", kRoot);
    add<MLevelFOrmat>("MLevelFOrmat", kRoot, upTo<2>);
    add<MPreference>("MPreference", kRoot);
    add<MQuizOptions>("MQuizOptions", kRoot, upTo<8>);
    add<MLumenpraxisOptions>("MLumenpraxisOptions", kRoot);
    add<MDescriptorList>("MDescriptorList", kRoot);

    add<MQuestionNodeFilter>("MQuestionNodeFilter", kRoot);
    add<MSearchOptions>("MSearchOptions", C::QuestionNodeFilter);
    add<MKeywordIndex>("MKeywordIndex", kRoot);
    add<MKeywordEntry>("MKeywordEntry", kRoot);
}

// One row of the table below: objects of the owner class are indexed by the value under key, as
// numbers or as strings according to kind.
struct Index {
    ClassID owner;
    ClassID kind;
    DbTag key;
    Subclasses subclasses = Subclasses::Excluded;
};

// The rows on Resource and Node include subclasses, because those two are registered as abstract
// and their objects belong to the classes below them. The rows on BookNode leave subclasses out by
// default.
constexpr Index kIndexes[] = {
    {ModelClass::Resource, DbClass::StringIndex, ResourceTag::UniqueName, Subclasses::Included},
    {ModelClass::Resource, DbClass::StringIndex, ResourceTag::Category, Subclasses::Included},
    {ModelClass::BookNode, DbClass::LongIndex, QuestionTag::Type},
    {ModelClass::BookNode, DbClass::LongIndex, QuestionTag::Difficulty},
    {ModelClass::BookNode, DbClass::StringIndex, QuestionTag::Topic},
    {ModelClass::BookNode, DbClass::StringIndex, QuestionTag::Skill},
    {ModelClass::BookNode, DbClass::StringIndex, QuestionTag::Objective},
    {ModelClass::BookNode, DbClass::StringIndex, QuestionTag::User1},
    {ModelClass::BookNode, DbClass::StringIndex, QuestionTag::User2},
    {ModelClass::BookNode, DbClass::LongIndex, QuestionTag::CreationDate},
    {ModelClass::BookNode, DbClass::LongIndex, QuestionTag::ModificationDate},
    {ModelClass::BookNode, DbClass::LongIndex, QuestionTag::LastUsedDate},
    {ModelClass::BookNode, DbClass::LongIndex, QuestionTag::VariantCount},
    {ModelClass::Node, DbClass::LongIndex, NodeTag::ParentID, Subclasses::Included},
    {ModelClass::GraphicResource, DbClass::StringIndex, ResourceTag::GraphicCategory},
    {ModelClass::KeywordEntry, DbClass::StringIndex, MKeywordEntry::kKeywordTag, Subclasses::Included},
};

} // namespace

MStoreEnvironment::MStoreEnvironment() {
    dbStoreSettings() = {.cacheLimit = cacheBudgetFor(os::physicalMemory()),
                         .progress = [] { currentProgress().step(); },
                         .memoryShortage = memoryShortageHandler,
                         .commitTrace = {}};
    MRichText::setMemoryCeiling(textMemoryCeilingFor(os::physicalMemory()));
    registerPersistentClasses();
    // This must follow the registration, because lookup has to find the owner and its answer is
    // used without a check. A class named as owner in the table must therefore be registered
    // above.
    for (const Index& index : kIndexes)
        CDbClassInfo::lookup(index.owner)->addIndex(index.kind, index.key, index.owner, index.subclasses);
}

// The callbacks and the cache limit go back to their defaults, but the classes and their indexes
// are not removed here.
MStoreEnvironment::~MStoreEnvironment() {
    dbStoreSettings() = {};
    MRichText::setMemoryCeiling(MRichText::kLeastMemoryCeiling);
}

std::unique_ptr<CDbFormat> MStoreEnvironment::makeFormat(std::uint32_t formatVersion, std::uint32_t fileVersion) const {
    // Null refuses a version between zero and 1. Zero itself gets a format, and
    // getDatabaseVersionStatus calls such a file unversioned.
    if (fileVersion != 0 && fileVersion < dbFileVersion(1)) return nullptr;
    return std::make_unique<MVersionFormat>(formatVersion, fileVersion);
}

// With 256 MB the share is 16 MB, so the cache gets its least of 32 MB; with 1 GB the share is 64
// MB and is used as it is. An amount of zero also answers the least.
std::size_t shareOfMemory(std::uint64_t physicalMemory, std::size_t least) {
    const std::uint64_t share = physicalMemory / kMemoryShareOfCache;
    return share > least ? static_cast<std::size_t>(share) : least;
}

std::size_t cacheBudgetFor(std::uint64_t physicalMemory) {
    return shareOfMemory(physicalMemory, kLeastCacheBudget);
}

std::size_t textMemoryCeilingFor(std::uint64_t physicalMemory) {
    return shareOfMemory(physicalMemory, MRichText::kLeastMemoryCeiling);
}

VersionStatus getDatabaseVersionStatus(const CDbStore& store) {
    if (!store.exists()) return VersionStatus::Unversioned;
    std::optional<std::uint32_t> version;
    // A failed read ends here, so a file that is unreadable or has no version to give answers
    // Foreign instead of passing the error on.
    if (!succeeds([&] { version = store.readFileVersion(); }) || !version) return VersionStatus::Foreign;
    // Zero must be tested before the range, which would call it foreign.
    if (*version == 0) return VersionStatus::Unversioned;
    if (*version < dbFileVersion(1) || *version > kLastFileVersion) return VersionStatus::Foreign;
    if (*version == kCurrentFileVersion) return VersionStatus::Current;
    return *version < kCurrentFileVersion ? VersionStatus::Older : VersionStatus::Newer;
}

} // namespace quillet
