#include "util/StoredString.h"

#include "platform/os/Unicode.h"

namespace quillet {

Bytes encodeStoredString(const MString& text) {
    if (text.isEmpty()) return {};
    return ByteWriter().u16(MString::kMarker).utf16(text).u16(0).take();
}

MString decodeStoredString(ByteSpan block) {
    if (block.size() <= 2 || !startsWithStringMarker(block))
        return block.empty() ? MString() : decodeText(CodePage::Windows1252, asText(block.first(block.size() - 1)));
    ByteReader reader(block);
    if (reader.u16() == MString::kSwappedMarker) reader.setOrder(ByteOrder::Little);
    return reader.utf16(reader.remaining() / 2);
}

bool startsWithStringMarker(ByteSpan block) {
    if (block.size() < 2) return false;
    const char16_t first = ByteReader(block).u16();
    return first == MString::kMarker || first == MString::kSwappedMarker;
}

} // namespace quillet
