#pragma once

#include <cstdint>

namespace quillet {

/// The version word of a file written by the program's file version `number`: 'QL' and the number.
constexpr std::uint32_t dbFileVersion(std::uint16_t number) {
    return 0x514C0000u + number;
}

inline constexpr std::uint32_t kCurrentFileVersion = dbFileVersion(11);

/// The versions of the store's own record layouts.
struct DbLayout {
    static constexpr std::uint32_t Padded = 512; ///< Index entries are followed by an unused word.
    static constexpr std::uint32_t Compact = 768;
    static constexpr std::uint32_t Owners = 769;   ///< Index slots name their owner, so a family can share a tree.
    static constexpr std::uint32_t Current = 1024; ///< Index slots name their key tag.
};

/// Tells the readers and writers of records which optional fields a file of some version carries.
/// Descriptors belong to the host (CDbHost::getFormat) and live as long as it does.
class CDbFormat {
public:
    enum class Comparison { Older = 1, Same = 2, Newer = 6 };

    CDbFormat(std::uint32_t format, std::uint32_t file) : fileVersion(file), formatVersion(format) {}
    virtual ~CDbFormat() = default;

    /// False when a file in this format needs its indexes reconciled on the way to `other`.
    [[nodiscard]] virtual bool matchesFormat(const CDbFormat& other) const {
        return compareFormat(other) == Comparison::Same;
    }

    [[nodiscard]] Comparison compareFormat(const CDbFormat& other) const {
        if (formatVersion > other.formatVersion || fileVersion > other.fileVersion) return Comparison::Newer;
        const bool same = formatVersion == other.formatVersion && fileVersion == other.fileVersion;
        return same ? Comparison::Same : Comparison::Older;
    }

    std::uint32_t fileVersion;   ///< The program's version of its own records; see dbFileVersion.
    std::uint32_t formatVersion; ///< One of DbLayout.
    bool keepsNodeClass = true;  ///< These three say which fields a part list stores.
    bool keepsKeyTag = true;
    bool keepsMemberClass = true;
    bool keepsVersions = true; ///< Every record carries a version stamp.
    std::uint32_t classesPerNode = 16;
    std::uint32_t indexSlotsPerClass = 6; ///< On average, over the classes of one class-index node.
};

} // namespace quillet
