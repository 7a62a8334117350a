#pragma once

#include "model/text/MFormattedText.h"
#include "platform/gfx/Geometry.h"

namespace quillet {

struct RtCustomData;

/// The graphics and plots that are placed over the text being edited, rather than in its lines. Entries count from 0;
/// an index outside the list changes nothing and answers nothing. Changing the list marks the text changed.
class EmbedRefList {
public:
    explicit EmbedRefList(MFormattedText& text) : text_(text) {}

    [[nodiscard]] int count() const;
    [[nodiscard]] MString getName(int index) const;
    /// Cut to 31 characters.
    void setName(int index, const MString& name);
    /// In points from the text's top left corner. They are kept in 1/96 inch, and do not all come back the same.
    [[nodiscard]] gfx::Point getPosition(int index) const;
    void setPosition(int index, gfx::Point position);
    void remove(int index);
    /// At the top left corner.
    void appendEntry(const MString& name = {}, gfx::Size size = {});

private:
    RtCustomData* entry(int index) const;

    FormattedTextAccess text_;
};

/// The name of an entry of any text's `customData`.
[[nodiscard]] MString placedEntryName(const RtCustomData& entry);

/// Between points and 1/96 inch, to the nearest.
[[nodiscard]] constexpr std::int32_t unitsToPoints(std::int64_t units) {
    return static_cast<std::int32_t>((3 * units + (units < 0 ? -2 : 2)) / 4);
}
[[nodiscard]] constexpr std::int32_t pointsToUnits(std::int64_t points) {
    return static_cast<std::int32_t>(4 * points / 3 + points % 3 / 2);
}

} // namespace quillet
