/*
 * Frees memory by unloading texts first, and purges cached objects only if none went.
 */
#include "objectstore/MemoryShortage.h"

#include "objectstore/CDbStore.h"

namespace quillet {
namespace {

constexpr int kTextsUnloadedAtOnce = 25;
constexpr std::size_t kPurgeStep = 0x40000;

std::function<bool(int)> purgeLoadedTexts;

} // namespace

bool memoryShortageHandler(std::size_t bytesNeeded) {
    if (purgeLoadedTexts && purgeLoadedTexts(kTextsUnloadedAtOnce)) return true;
    // Asks for whole steps: 518144 bytes become 524288, and small requests still purge one step.
    return CDbStore::purgeCache(bytesNeeded <= kPurgeStep ? kPurgeStep : (bytesNeeded / kPurgeStep + 1) * kPurgeStep);
}

void setLoadedTextPurger(std::function<bool(int)> purger) {
    purgeLoadedTexts = std::move(purger);
}

} // namespace quillet
