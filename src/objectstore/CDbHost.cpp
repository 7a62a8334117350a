/*
 * Tracks the current host, hands out format descriptors and runs deferred actions. Constructing a
 * host registers the store's classes and makes it current, so current() gets a working plain host
 * merely by creating one.
 */
#include "objectstore/CDbHost.h"

#include "objectstore/CDbClassInfo.h"
#include "objectstore/DbCache.h"

#include <algorithm>

namespace quillet {
namespace {

CDbHost* currentHost = nullptr;

bool isKnownLayout(std::uint32_t formatVersion) {
    constexpr std::uint32_t kLayouts[] = {DbLayout::Padded, DbLayout::Compact, DbLayout::Owners, DbLayout::Current};
    return std::ranges::find(kLayouts, formatVersion) != std::end(kLayouts);
}

} // namespace

CDbHost::CDbHost() {
    dbRegisterStoreClasses();
    dbInstallMemoryHandler();
    currentHost = this;
}

CDbHost::~CDbHost() {
    // A host that has been replaced leaves the registry alone, as its successor still needs it.
    if (currentHost != this) return;
    currentHost = nullptr;
    CDbClassInfo::clearRegistry();
}

CDbHost& CDbHost::current() {
    if (currentHost) return *currentHost;
    // Never destroyed, because a store that a static object holds may still use its descriptors.
    static CDbHost& plain = *new CDbHost;
    return plain;
}

const CDbFormat* CDbHost::getFormat(std::uint32_t formatVersion, std::uint32_t fileVersion) {
    if (!isKnownLayout(formatVersion) || fileVersion > getCurrentFileVersion()) return nullptr;
    // A new pair gets an empty entry, which makeFormat then fills; later calls return the same
    // descriptor.
    std::unique_ptr<CDbFormat>& format = formats_[{formatVersion, fileVersion}];
    if (!format) format = makeFormat(formatVersion, fileVersion);
    return format.get();
}

std::unique_ptr<CDbFormat> CDbHost::makeFormat(std::uint32_t formatVersion, std::uint32_t fileVersion) const {
    auto format = std::make_unique<CDbFormat>(formatVersion, fileVersion);
    // Layout 769, for example, keeps the member class but no key tag and has 4 slots per class;
    // 1024 keeps both and has 6.
    format->keepsMemberClass = formatVersion >= DbLayout::Owners;
    format->keepsKeyTag = formatVersion >= DbLayout::Current;
    format->indexSlotsPerClass = formatVersion >= DbLayout::Current ? 6 : 4;
    return format;
}

CDbHost::ActionID CDbHost::deferAction(std::function<void()> action) {
    deferred_.emplace_back(++lastAction_, std::move(action));
    return lastAction_;
}

void CDbHost::cancelAction(ActionID id) {
    std::erase_if(deferred_, [id](const auto& action) { return action.first == id; });
}

void CDbHost::runDeferredActions() {
    while (!deferred_.empty()) {
        // The action leaves the queue before it runs, because it may defer or cancel others and so
        // change the vector. Actions it adds run in this same loop.
        const std::function<void()> action = std::move(deferred_.back().second);
        deferred_.pop_back();
        action();
    }
}

} // namespace quillet
