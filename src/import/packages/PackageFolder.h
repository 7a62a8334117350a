#pragma once

#include "util/MString.h"

#include <cstdint>
#include <optional>

namespace quillet {

/// A zip package unpacked into a folder of its own inside the program's private temporary folder, never beside the
/// archive (which may lie on read-only media). The folder goes, with all it holds, when this object does.
///
/// An archive that says it unpacks to more than `kMostEntries` entries or `mostUnpackedBytes` is refused before a
/// byte is written; one that fails at any entry leaves no folder behind.
class PackageFolder {
public:
    enum class Problem { None, Unreadable, TooLarge };

    static constexpr std::size_t kMostEntries = 20000;
    /// At most this many times the archive's size, and never more than a fixed ceiling; but any archive may unpack to
    /// `kSmallPackageBytes`, since a small one of repetitive text packs far tighter than the ratio and fills nothing.
    static constexpr std::uint64_t kMostExpansion = 100;
    static constexpr std::uint64_t kSmallPackageBytes = std::uint64_t{16} << 20;
    static constexpr std::uint64_t kMostUnpackedBytes = std::uint64_t{1} << 30;
    [[nodiscard]] static std::uint64_t mostUnpackedBytes(std::uint64_t archiveSize);

    explicit PackageFolder(const MString& archive);
    ~PackageFolder();
    PackageFolder(const PackageFolder&) = delete;
    PackageFolder& operator=(const PackageFolder&) = delete;

    [[nodiscard]] Problem problem() const noexcept { return problem_; }
    /// Ends with '/'; empty unless the package was unpacked.
    [[nodiscard]] const MString& path() const noexcept { return path_; }
    /// The file that a reference written inside the package names, letter case ignored where the exact name is
    /// missing. Nothing when it leads outside the folder or names no file.
    [[nodiscard]] std::optional<MString> find(const MString& reference) const;

private:
    void unpack(const MString& archive);
    void remove();

    MString path_;
    Problem problem_ = Problem::None;
};

} // namespace quillet
