#pragma once

#include "richtext/document/Memory.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

struct RtDocument;
struct RtLink;

enum class RtLinkVerb : std::int16_t { Press = 0, DoubleClick = 1, Release = 2, Removed = 3 };

/// Told what happens to a link; `modifiers` are those of the click. A non-zero answer takes the click.
using RtLinkProc = std::int32_t (*)(RtDocument&, const RtLink&, RtLinkVerb, std::uint16_t modifiers);

enum class RtLinkState : std::int16_t { Normal = 0, Active = 1, Visited = 2 };

/// Sources are the references a reader clicks; targets are the named places they lead to.
enum class RtLinkList { Sources, Targets };

/// A hyperlink over the text [begin, end). A text's links are ordered, never overlap, and are closed by a sentinel
/// whose `begin` and `end` are the text size + 2.
struct RtLink {
    std::int32_t begin = 0;
    std::int32_t end = 0;
    /// What the link stands for: a name or address as big-endian UTF-16 (see `text`), or any bytes of its creator.
    RtBytes content;
    RtLinkProc proc = nullptr;
    std::int16_t currentStyle = 0; ///< The style sheet in force: one of the next three.
    std::int16_t normalStyle = 0;
    std::int16_t activeStyle = 0;
    std::int16_t visitedStyle = 0;
    std::int32_t id = 0; ///< Chosen by the link's creator, like the three values after it.
    std::int32_t value2 = 0;
    std::int32_t refCon = 0;
    std::int32_t value3 = 0;

    [[nodiscard]] static RtLink sentinel(std::int32_t textSize) {
        RtLink link;
        link.begin = link.end = textSize + 2;
        return link;
    }

    [[nodiscard]] bool covers(std::int32_t offset) const { return begin <= offset && offset < end; }

    /// `content` read as text, up to a terminating 0 if it has one.
    [[nodiscard]] std::u16string text() const;
    void setText(std::u16string_view text);

    bool operator==(const RtLink&) const = default;
};

} // namespace quillet
