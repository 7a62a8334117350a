#pragma once

#include "platform/gfx/Picture.h"
#include "platform/os/Bytes.h"

#include <cstdint>
#include <string>
#include <string_view>

/// The desktop's clipboard. One copy is a `clear` and a `put` for each flavour; a `put` adds to what this program put
/// there before and replaces what another program did. A flavour that is absent reads as empty.
namespace quillet::gfx::clipboard {

void clear();

/// Bytes that only this program understands, under a four-character type.
void putPrivate(std::uint32_t type, ByteSpan data);
[[nodiscard]] bool hasPrivate(std::uint32_t type);
[[nodiscard]] Bytes privateData(std::uint32_t type);

void putRtf(ByteSpan data);
[[nodiscard]] bool hasRtf();
[[nodiscard]] Bytes rtf();

/// Paragraphs end in CR on our side and in LF (or CR LF) on the clipboard. Trailing null units are dropped.
void putText(std::u16string_view text);
[[nodiscard]] bool hasText();
[[nodiscard]] std::u16string text();

/// Other programs get and give images as PNG; one of theirs arrives at its true size.
void putPicture(const Picture& picture);
[[nodiscard]] bool hasPicture();
/// Throws `Failure` for a damaged image.
[[nodiscard]] Picture picture();

} // namespace quillet::gfx::clipboard
