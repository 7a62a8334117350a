#pragma once

#include "model/documents/MDocument.h"
#include "objectstore/CDbHost.h"

#include <cstddef>
#include <cstdint>

namespace quillet {

/// The program's side of the object store: its memory budget, its persistent classes with their indexes, and the
/// formats of its older files. One must live as long as any document does.
class MStoreEnvironment final : public CDbHost {
public:
    MStoreEnvironment();
    ~MStoreEnvironment() override;

private:
    std::unique_ptr<CDbFormat> makeFormat(std::uint32_t formatVersion, std::uint32_t fileVersion) const override;
};

/// The object cache's budget on a machine with this much memory: a share of it, and never less than 32 MB.
[[nodiscard]] std::size_t cacheBudgetFor(std::uint64_t physicalMemory);
/// The same share for the bytes of loaded texts, and never less than the 16 MB past which texts have always been
/// unloaded.
[[nodiscard]] std::size_t textMemoryCeilingFor(std::uint64_t physicalMemory);

/// The store need not be open. A file that cannot be read, or is too short for a database, is foreign.
VersionStatus getDatabaseVersionStatus(const CDbStore& store);

} // namespace quillet
