#pragma once

#include "richtext/document/Memory.h"

#include <cstdint>
#include <memory>
#include <span>

namespace quillet {

namespace os {
class File;
}

/// Where a stream's bytes lie. Positions count from the medium's start. Failures throw `RtFailure` with one of the
/// engine's file codes.
class RtMedium {
public:
    virtual ~RtMedium() = default;

    /// Fills `bytes` from `position`; fails with the end-of-file code when the medium ends before they do.
    virtual void read(std::int32_t position, std::span<std::uint8_t> bytes) = 0;
    /// Answers the position after what was written. A medium that transforms its bytes may write more or fewer.
    virtual std::int32_t write(std::int32_t position, std::span<const std::uint8_t> bytes) = 0;
    [[nodiscard]] virtual std::int32_t size() = 0;
    virtual void setSize(std::int32_t size) = 0;
};

/// Appends `bytes`, which may be some of `to`'s own, in one copy: the array's allocator would copy them one at a time.
void rtAppendBytes(RtBytes& to, std::span<const std::uint8_t> bytes);

/// A medium over the caller's bytes, which grow as they are written.
class RtMemoryMedium final : public RtMedium {
public:
    explicit RtMemoryMedium(RtBytes& bytes) : bytes_(bytes) {}

    void read(std::int32_t position, std::span<std::uint8_t> bytes) override;
    std::int32_t write(std::int32_t position, std::span<const std::uint8_t> bytes) override;
    [[nodiscard]] std::int32_t size() override { return bytes_.count(); }
    void setSize(std::int32_t size) override;

private:
    RtBytes& bytes_;
};

/// A medium over the caller's open file.
class RtFileMedium final : public RtMedium {
public:
    explicit RtFileMedium(os::File& file) : file_(file) {}

    void read(std::int32_t position, std::span<std::uint8_t> bytes) override;
    std::int32_t write(std::int32_t position, std::span<const std::uint8_t> bytes) override;
    [[nodiscard]] std::int32_t size() override;
    void setSize(std::int32_t size) override;

private:
    os::File& file_;
};

} // namespace quillet
