#pragma once

#include "platform/os/Bytes.h"
#include "richtext/stream/KeyTable.h"
#include "richtext/stream/Medium.h"
#include "richtext/stream/Pack.h"

#include <cstdint>
#include <variant>

/// One record of the native stream: its framing, and what its key's handlers are given.
namespace quillet {

struct RtFontInfo;
struct RtParInfo;
struct RtReadState;
struct RtStyleInfo;

struct RtKeyHeader {
    static constexpr std::int32_t kSize = 20;

    RtKey key{};
    std::int32_t length = 0;
    std::int32_t element = 0; ///< A count, a text offset or a version, depending on the key.
};

/// Fails as not a stream unless the header is all hexadecimal digits and the medium holds its whole payload.
[[nodiscard]] RtKeyHeader rtReadKeyHeader(RtMedium& medium, std::int32_t position);

/// Answers the position after the record. An empty payload writes nothing.
std::int32_t rtWriteKeyRecord(RtMedium& medium, std::int32_t position, RtKey key, ByteSpan payload,
                              std::int32_t element = 0);

/// What an `AfterRead` handler is called for, in this order: the start, each font, each style, each paragraph format
/// and the end.
enum class RtAfterReadPhase : std::int32_t { Start = 0, Style = 1, Font = 2, Paragraph = 3, End = 4 };

struct RtReadRecord {
    RtKey key{};
    /// The header's element. For `Error`: the code, which the handler may clear. For `AfterRead`: the phase.
    std::int32_t element = 0;
    ByteSpan payload{};
    RtReadState* state = nullptr;
    /// A `NestedDocument` handler names here the document that the following records belong to.
    RtDocument* nested = nullptr;
    /// For `AfterRead`: the record that was read.
    std::variant<std::monostate, RtFontInfo*, RtStyleInfo*, RtParInfo*> subject{};
};

struct RtWriteRecord {
    RtKey key{};
    /// Goes into the header. For `Text` it comes set to the block's offset; for `Error` it is the code, which the
    /// handler may clear.
    std::int32_t element = 0;
    /// No record is written when the handler packs nothing.
    RtPacker packer{};
};

} // namespace quillet
