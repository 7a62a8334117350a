#pragma once

#include "richtext/document/Document.h"

/// The values that hold for a document as a whole.
namespace quillet {

[[nodiscard]] inline RtOffset rtGetTextSize(const RtDocument& doc) {
    return doc.textSize;
}
[[nodiscard]] inline RtGlobals& rtGetDocGlobals(const RtDocument& doc) {
    return doc.globals;
}
[[nodiscard]] inline std::int32_t rtGetOwnerID(const RtDocument& doc) {
    return doc.ownerID;
}
[[nodiscard]] inline std::int32_t rtGetChangeCount(const RtDocument& doc) {
    return doc.changeCount;
}
inline void rtSetChangeCount(RtDocument& doc, std::int32_t count) {
    doc.changeCount = count;
}
inline void rtSetUserValue(RtDocument& doc, std::int32_t value) {
    doc.userValue = value;
}
[[nodiscard]] inline std::intptr_t rtGetDeviceValue(const RtDocument& doc) {
    return doc.device.value;
}
inline void rtSetDeviceValue(RtDocument& doc, std::intptr_t value) {
    doc.device.value = value;
}

[[nodiscard]] inline std::uint32_t rtGetAttributes(const RtDocument& doc) {
    return doc.attributes;
}
/// Stores the `RtAttr` word, in which `NoWrap` decides `NoWidthLimit` and `JoinLineFeed`, and brings layout and
/// selection in line with it. True when the word changed.
bool rtSetAttributes(RtDocument& doc, std::uint32_t attributes);

[[nodiscard]] inline const RtDocFormat& rtGetDocFormat(const RtDocument& doc) {
    return doc.format;
}
void rtSetDocFormat(RtDocument& doc, const RtDocFormat& format, bool invalidate,
                    RtDrawMode drawMode = RtDrawMode::None);

/// The record at `doc.defaultStyle`.
[[nodiscard]] RtStyleInfo rtGetDefaultStyle(const RtDocument& doc);
/// Overwrites that record, and so changes all text that uses it.
void rtSetDefaultStyle(RtDocument& doc, const RtStyleInfo& style, RtDrawMode drawMode = RtDrawMode::None);

/// The scale as it was last given.
[[nodiscard]] inline RtScale rtGetScale(const RtDocument& doc) {
    return {doc.scaleOrigin, doc.scaleAsGiven};
}
void rtSetScale(RtDocument& doc, const RtScale& scale, RtDrawMode drawMode = RtDrawMode::None);

/// The height of the root text as far as it is laid out; with `paginate`, all of it is laid out first.
[[nodiscard]] std::int32_t rtGetDocHeight(RtDocument& doc, bool paginate = true);

} // namespace quillet
