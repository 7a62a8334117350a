#pragma once

#include <array>
#include <cstddef>

namespace quillet {

/// The parts of questions that a search or a spelling check walks, and the dictionaries that a check offers, in the
/// order in which they are kept.
enum class SearchPart : std::size_t {
    Titles,
    Instructions,
    Descriptors,
    Explanations,
    Questions,
    Answers,
    HeadersFooters,
    Variables,
    Notes,
    Comments,
    AmericanDictionary,
    ScienceDictionary,
    MedicalDictionary,
    LegalDictionary,
};
inline constexpr std::size_t kSearchPartCount = 14;

/// Which parts are on. By default all but headers and footers, variables and the special dictionaries.
class SearchOptions {
public:
    SearchOptions();

    [[nodiscard]] bool operator[](SearchPart part) const { return flags_[static_cast<std::size_t>(part)]; }
    void set(SearchPart part, bool on) { flags_[static_cast<std::size_t>(part)] = on; }

    /// A testbank has no notes of its own; a test's titles are not searched.
    void fitTestbank() { set(SearchPart::Notes, false); }
    void fitTest() { set(SearchPart::Titles, false); }

    friend bool operator==(const SearchOptions&, const SearchOptions&) = default;

private:
    std::array<bool, kSearchPartCount> flags_{};
};

} // namespace quillet
