#include "util/MemoryBlock.h"

namespace quillet {

void MemoryBlock::setData(ByteSpan bytes, PackMode mode) {
    bytes_ = std::vector(bytes.begin(), bytes.end());
    mode_ = mode;
}

void MemoryBlock::pack(PackMode mode) {
    if (mode_ != PackMode::Raw) return;
    PackedData packed = packData(bytes_, mode);
    bytes_ = std::move(packed.bytes);
    mode_ = packed.mode;
}

bool MemoryBlock::unpack() {
    if (mode_ == PackMode::Raw) return true;
    auto plain = unpackData(bytes_, mode_);
    if (!plain) return false;
    bytes_ = std::move(*plain);
    mode_ = PackMode::Raw;
    return true;
}

} // namespace quillet
