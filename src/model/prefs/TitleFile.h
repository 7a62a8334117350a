#pragma once

#include "util/MString.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quillet {

struct PrefEntry;

/// The installation's title1.cfg. Its first line is the product's title. Each line, lower-cased, sets every value
/// whose keywords it holds anywhere; the first empty line ends the file.
class TitleFile {
public:
    /// Without a readable file every value is the built-in one.
    TitleFile();

    /// The last matching line decides a number, and the first with a quoted value a string.
    std::int32_t getNumber(const PrefEntry& entry) const;
    MString getString(const PrefEntry& entry) const;
    /// As `getString`, with the value as it is written rather than lower-cased: for codes.
    MString getWrittenString(const PrefEntry& entry) const;

    /// Reads this file in place of the one among the resources; an empty path goes back to that.
    static void setPath(const MString& path);

private:
    std::vector<MString> lines_;
};

/// The lines of a text file, empty ones included; nothing when it cannot be read. It is Mac OS Roman, or UTF-8 when
/// it begins with a byte-order mark.
std::optional<std::vector<MString>> readSettingsLines(const MString& path);

/// The text between the first two double quotes from `start`; empty without two.
MString getQuotedValue(const MString& line, int start = 0);
/// The text after the first '=', without its blanks.
MString getValueAfterEquals(const MString& line);

} // namespace quillet
