#pragma once

#include "richtext/filters/rtf/RtfScanner.h"

#include <utility>

namespace quillet {

/// A control word and what it stands for.
template <class Meaning>
using RtfWord = std::pair<std::u16string_view, Meaning>;

/// The meaning that `table` gives to the word; null when it has none.
template <class Meaning, std::size_t N>
[[nodiscard]] const Meaning* rtfMeaning(const RtfWord<Meaning> (&table)[N], const RtfToken& word) {
    for (const auto& [name, meaning] : table)
        if (word.isWord(name)) return &meaning;
    return nullptr;
}

} // namespace quillet
