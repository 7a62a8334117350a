#pragma once

#include "model/documents/MPreferenceDocument.h"

#include <functional>
#include <optional>

namespace quillet {

/// Values under numeric keys above 0, in a file that is opened on first use and saved with each change.
/// The user is told once when it cannot be opened; every call fails from then on.
class SettingsFile {
public:
    /// Pass `SetAside` only for a file that the user has agreed to replace.
    explicit SettingsFile(MString path, IfUnreadable unreadable = IfUnreadable::Refuse);
    virtual ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    bool ensureOpen();
    /// The next call opens the file again.
    void close();

    /// For a key that was never set these give nothing, an empty text, and false with `text` emptied.
    std::optional<std::int32_t> getInt(std::int32_t key);
    MString getText(std::int32_t key);
    bool getFormattedText(std::int32_t key, MFormattedText& text);

    /// False, and the user is told, when the value did not reach the file.
    bool setInt(std::int32_t key, std::int32_t value);
    bool setText(std::int32_t key, const MString& text);
    bool setFormattedText(std::int32_t key, MFormattedText& text);

private:
    MRefPtr<MPreference> find(std::int32_t key);
    bool set(std::int32_t key, const std::function<void(MPreference&)>& change);

    MString path_;
    IfUnreadable unreadable_;
    MRefPtr<MPreferenceDocument> document_;
    bool failed_ = false;
};

/// The question editor's macros, in the preferences folder.
class MacroFile final : public SettingsFile {
public:
    MacroFile();
};

} // namespace quillet
