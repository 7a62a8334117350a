#pragma once

#include "model/prefs/Pref.h"

#include <array>
#include <span>

namespace quillet {

enum class PrefPlace { UserFile, DefaultTest, TitleFile };

/// How a line of the title file gives a setting its value, once it holds all the keywords.
enum class TitleValue {
    None,
    FirstLine,
    Quoted,
    AfterEquals,
    Always,    ///< 1
    IfTrue,    ///< 1 when the line holds "true".
    IfExam,    ///< 1 when it holds "exam".
    NotFalse,  ///< 1 unless it holds "false".
    Developer, ///< `kDeveloperMode` when it holds "developer".
};

/// A setting that is a number or a string.
struct PrefEntry {
    Pref id;
    PrefPlace place;
    std::int32_t number = 0;
    const char16_t* string = nullptr; ///< Null for a number.
    TitleValue titleValue = TitleValue::None;
    std::array<const char*, 3> keywords{};

    bool isNumber() const { return string == nullptr; }
};

/// With their built-in values. A string that is not listed is empty, and kept in the user's file.
std::span<const PrefEntry> getPrefTable();
/// Null for a setting that is not listed.
const PrefEntry* findPrefEntry(Pref preference);

} // namespace quillet
