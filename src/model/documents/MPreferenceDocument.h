#pragma once

#include "model/documents/MDocument.h"

namespace quillet {

class MPreference;

/// What becomes of a settings file that is foreign, or that a newer version wrote.
enum class IfUnreadable {
    Refuse,   ///< It stays as it is, and opening fails.
    SetAside, ///< It is renamed, and an empty file takes its place.
};

/// A file of numbered values, edited in place: the preferences, an export profile or the macros.
class MPreferenceDocument final : public MDocument {
public:
    explicit MPreferenceDocument(const MString& path) : MDocument(path) {}

    /// Creates a missing file, and opens one that cannot be written for reading. With `SetAside`, a damaged file is set
    /// aside too.
    bool openPreferenceFile(IfUnreadable unreadable = IfUnreadable::SetAside);

    /// Numbers are above 0. Null when there is no record.
    MRefPtr<MPreference> findRecord(std::int32_t number) const;
    MRefPtr<MPreference> newRecord(std::int32_t number);
    MRefPtr<MPreference> findOrAddRecord(std::int32_t number);
};

/// Whether the document's file is there, but foreign or of a newer version.
bool isUnreadable(const MDocument& document);
/// Renames the file to "name.old" or, when that is taken, "name.old2", "name.old3" ...
bool setFileAside(const MString& path);

} // namespace quillet
