#pragma once

#include "richtext/document/Types.h"

namespace quillet {

struct RtStyleWalker;

/// The RtCharClass bits in `mask` of `text[index]`, where `text` starts at the text offset `textBegin`. Moves the
/// walker to that character and asks its style.
[[nodiscard]] std::uint32_t rtClassAt(RtDocument& doc, RtStyleWalker& walker, std::u16string_view text,
                                      RtOffset textBegin, RtOffset index, std::uint32_t mask);

/// How far it is from the walker to the next place where the style or a link changes; at least 1.
[[nodiscard]] RtOffset rtDistanceToRunEnd(const RtStyleWalker& walker);

struct RtWordRun {
    RtRange word{};              ///< indexes into the text; empty when no word is left
    RtOffset next = 0;           ///< where to look for the following word
    std::uint32_t lastClass = 0; ///< of the character that ended the word
};

/// The first word in the part `range` of `text`, for underlining word by word.
[[nodiscard]] RtWordRun rtNextWordRun(RtDocument& doc, RtStyleWalker& walker, std::u16string_view text,
                                      RtOffset textBegin, RtRange range);

struct RtCaseRun {
    RtOffset length = 0;
    bool upperCase = false;
};

/// The leading characters of `text` that are all capitals or all something else, for small capitals. The text is
/// taken to be in the walker's style, and the walker stays where it is.
[[nodiscard]] RtCaseRun rtCaseRunLength(RtDocument& doc, RtStyleWalker& walker, std::u16string_view text,
                                        RtOffset textBegin);

} // namespace quillet
