#pragma once

#include "model/text/MFormattedText.h"
#include "richtext/selection/Link.h"

#include <optional>

/// A link marks a range of a text and carries a rich text of its own. On a text that cannot be loaded, every operation
/// does nothing and answers 0, false or null.
namespace quillet {

/// Works on the engine document of another text, so that an editor's panel and the link operations see the same
/// links. A click on one of them is reported as `RtNotice::LinkClicked`. Never stored.
class LinkDocumentText final : public MFormattedText {
public:
    /// Null when `source` cannot be loaded.
    [[nodiscard]] static MRefPtr<LinkDocumentText> over(MFormattedText& source);

    bool importContent(ByteSpan data, TextFormat format) override;
    void markDirty() override;

private:
    explicit LinkDocumentText(FormattedTextAccess source);

    FormattedTextAccess source_;
};

/// One link's content and attributes, while it is edited. Never stored.
class LinkText final : public MFormattedText {
public:
    [[nodiscard]] std::int32_t getID() const { return id_; }
    void setID(std::int32_t id) { id_ = id; }
    [[nodiscard]] std::int32_t getType() const { return type_; }
    void setType(std::int32_t type) { type_ = type; }
    /// 0xRRGGBBxx.
    [[nodiscard]] std::uint32_t getColor() const { return color_; }
    void setColor(std::uint32_t color) { color_ = color; }

private:
    std::int32_t id_ = 0;
    std::uint32_t color_ = 0x00D1FFFF;
    std::int32_t type_ = 1;
};

[[nodiscard]] int countLinks(MFormattedText& text);
/// The n-th, from 1, that ends after `start`.
[[nodiscard]] std::optional<RtLink> getLinkAt(MFormattedText& text, int n, std::int32_t start = 0);
[[nodiscard]] std::optional<RtLink> findLinkByID(MFormattedText& text, std::int32_t id);

[[nodiscard]] MRefPtr<LinkText> makeLinkText(const RtLink& record);
/// The n-th link from the start of the selection, or of the text, if it overlaps that range.
[[nodiscard]] MRefPtr<LinkText> getLinkInRange(MFormattedText& text, int n, bool useSelection);
[[nodiscard]] MRefPtr<LinkText> getLinkAtSelection(MFormattedText& text);

/// A link is white when `Normal`, in its own colour when `Active`, and light green when `Visited`, as `except` becomes.
void setLinkStates(MFormattedText& text, RtLinkState state, const LinkText* except = nullptr, bool redraw = false);
void highlightLinks(MFormattedText& text, const LinkText* edited);

/// Writes the content, type and colour into the link with that ID; false when there is none.
bool applyLinkStyle(MFormattedText& text, LinkText& link);
/// Over the selection, under a new ID; false when nothing is selected.
bool insertLink(MFormattedText& text, LinkText& link);
/// Moves the first link at or after the start of the selection onto the selection.
void redefineLink(MFormattedText& text);
void removeLink(MFormattedText& text, const LinkText& link);

/// Both pairs use the one place that a text has for a name; a link's is kept in 8 bits.
void setDocumentName(MFormattedText& text, const MString& name);
[[nodiscard]] MString getDocumentName(MFormattedText& text);
void setLinkName(MFormattedText& text, const MString& name);
[[nodiscard]] MString getLinkName(MFormattedText& text);

} // namespace quillet
