#pragma once

#include "richtext/document/Types.h"
#include "richtext/selection/Link.h"
#include "richtext/selection/SelectPoint.h"

#include <optional>
#include <string_view>

/// The hyperlinks of the current text. Operations that name no list work on the sources.
namespace quillet {

[[nodiscard]] RtArray<RtLink>& rtLinkList(RtDocument& doc, RtLinkList list);

/// Index of the first link that ends after `offset`; the sentinel's when there is none.
[[nodiscard]] std::int32_t rtFindLinkIndex(const RtArray<RtLink>& links, RtOffset offset);

/// What a new or changed link is to be. Whatever is left out takes its default, or stays as it is.
struct RtLinkSettings {
    std::optional<RtRange> range{}; ///< For a new link, the default is the selection.
    std::optional<std::u16string_view> text{};
    std::u16string_view textToInsert{}; ///< Put into the document to become the link's range.
    RtLinkProc proc = nullptr;
    std::int32_t refCon = 0; ///< New links only, like `id`.
    std::int32_t id = 0;
    std::int16_t normalStyle = 0;
    std::int16_t activeStyle = 0;
    std::int16_t visitedStyle = 0;
};

/// Answers the link's ID.
std::int32_t rtNewLink(RtDocument& doc, const RtLinkSettings& settings, bool redraw = false);
/// Changes the link that covers `offset`, if there is one. A text to insert replaces the text it covers.
void rtChangeLink(RtDocument& doc, RtOffset offset, const RtLinkSettings& settings, bool redraw = false);
void rtDeleteLink(RtDocument& doc, RtOffset offset, bool redraw = false);
/// Overwrites the link with the given non-zero `id`, or else the one that covers `offset`.
void rtReplaceLink(RtDocument& doc, RtOffset offset, std::int32_t id, const RtLink& link);

/// Adds `link` over `range` (by default the selection), absorbing every link that overlaps or touches it.
void rtInsertLink(RtDocument& doc, RtLinkList list, std::optional<RtRange> range, RtLink link,
                  std::u16string_view textToInsert = {}, bool redraw = false);

/// Keeps a list, sentinel included, in step with an insertion (`length` > 0) or deletion (< 0) at `offset`.
void rtAdjustLinks(RtDocument& doc, RtArray<RtLink>& links, RtOffset offset, std::int32_t length);

inline constexpr RtOffset kRtAllLinks = -1;

/// Shows the link that covers `offset`, or `kRtAllLinks`, in the style of `state`.
void rtSetListLinkState(RtDocument& doc, RtLinkList list, RtOffset offset, RtLinkState state, bool redraw = false);
void rtSetLinkState(RtDocument& doc, RtOffset offset, RtLinkState state, bool redraw = false);

/// The link with the given non-zero `id`; or else the one that covers `offset` or, with `next`, follows it.
[[nodiscard]] std::optional<RtLink> rtGetLinkInfo(RtDocument& doc, RtOffset offset, std::int32_t id = 0,
                                                  bool next = false);

struct RtLinkQuery {
    RtOffset start = 0;
    std::int32_t id = 0; ///< Matches when not 0.
    std::optional<std::u16string_view> name{};
    bool ignoreCase = false;
    bool scrollIntoView = false;
};

/// The first link that begins at or after the query's start and has its ID or its name.
std::optional<RtLink> rtFindLink(RtDocument& doc, RtLinkList list, const RtLinkQuery& query);

/// Where the link under a window point begins.
[[nodiscard]] std::optional<RtOffset> rtLinkAtPoint(RtDocument& doc, RtLinkList list, RtPoint point);

/// Offers a click to the link at the start of the selection. Answers what its procedure answers, or 0.
std::int32_t rtClickLink(RtDocument& doc, RtLinkList list, RtLinkVerb verb, RtModifiers modifiers);

/// Gives every link of the document and its sub-documents these procedures; null stands for the default.
void rtSetLinkProcs(RtDocument& doc, RtLinkProc sourceProc, RtLinkProc targetProc);

/// A number that no link of that list has, in the document or its sub-documents.
[[nodiscard]] std::int32_t rtNewLinkID(RtDocument& doc, RtLinkList list);
[[nodiscard]] std::int32_t rtNewLinkIDInList(const RtArray<RtLink>& links);

/// A link without range or text that has the default styles and procedure of its kind.
[[nodiscard]] RtLink rtInitSourceLink(RtDocument& doc);
[[nodiscard]] RtLink rtInitTargetLink(RtDocument& doc);

/// The number of a style sheet, found or made, with these style bits and this text (or background) colour.
std::int16_t rtMakeLinkStyle(RtDocument& doc, RtColor color, std::uint32_t styleBits, bool background = false);

/// On a press, shows that link as active and all others as normal.
std::int32_t rtDefaultSourceLinkProc(RtDocument& doc, const RtLink& link, RtLinkVerb verb, RtModifiers modifiers);
std::int32_t rtDefaultTargetLinkProc(RtDocument& doc, const RtLink& link, RtLinkVerb verb, RtModifiers modifiers);

/// Scrolls the character at `offset` to just below the top of the visible area.
void rtScrollToOffset(RtDocument& doc, RtOffset offset);

} // namespace quillet
