#pragma once

#include "platform/gfx/Picture.h"
#include "platform/os/Bytes.h"
#include "richtext/metafile/MetaStream.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Enhanced metafiles made record by record, and how they come out when played.
namespace quillet::test {

/// What a metafile's header says of its device: the bounds in pixels (right and bottom included), the frame in
/// hundredths of a millimetre, and the device's size in pixels and millimetres.
struct Device {
    std::array<std::int32_t, 4> bounds{0, 0, 0, 0};
    std::array<std::int32_t, 4> frame{0, 0, 0, 0};
    std::array<std::int32_t, 4> size{0, 0, 0, 0};
};

/// A metafile made record by record. Without bounds or a frame in its header, device pixels are points, and so
/// are the logical units of the initial mapping.
class Emf {
public:
    explicit Emf(std::uint16_t handles = 10, const Device& device = {}) : bytes_(header(handles, 108, device)) {}
    static Emf after(Bytes header);

    static Bytes header(std::uint16_t handles, std::uint32_t size = 108, const Device& device = {},
                        std::uint32_t version = 0x10000);

    /// A record of 32-bit words.
    Emf& add(EmrType type, std::vector<std::int32_t> words);
    /// A record of words followed by bytes, padded to a whole word.
    Emf& add(EmrType type, std::vector<std::int32_t> words, ByteSpan tail);
    Emf& pen(int handle, std::uint32_t colour, int style = 0);
    Emf& brush(int handle, std::uint32_t colour, int style = 0);
    Emf& select(std::uint32_t handle);
    Emf& rectangle(int left, int top, int right, int bottom);
    /// A font `height` units high, at `handle`, selected; of no face, or of `face`.
    Emf& font(int handle, std::int32_t height, std::int32_t escapement = 0, std::u16string_view face = {});
    /// A bitmap record (EMR_BITBLT, EMR_STRETCHBLT or EMR_STRETCHDIBITS) that copies the bitmap of header and
    /// colours `info` and rows `bits` into `destination`, in logical units; a stretching one copies the part
    /// `source` of the bitmap, or a part as large as the destination.
    Emf& bitmap(EmrType type, const gfx::Rect& destination, ByteSpan info, ByteSpan bits,
                std::optional<gfx::Rect> source = {});

    /// The picture at one pixel per point, as text: '#' dark, '.' white, '+' any other colour; "none" when the
    /// metafile gives no picture.
    std::string drawn(gfx::Size size = {8, 4});
    /// The picture of that size, after an end-of-file record.
    gfx::Picture played(gfx::Size size);
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

/// A colour reference of the format, 0x00BBGGRR.
inline constexpr std::uint32_t kEmfRed = 0x0000FF;
inline constexpr std::uint32_t kEmfBlack = 0;
inline constexpr std::uint32_t kEmfWhite = 0xFFFFFF;
inline constexpr std::uint32_t kEmfStock = 0x80000000;
inline constexpr std::uint32_t kEmfNullBrush = kEmfStock | 5;
inline constexpr std::uint32_t kEmfNullPen = kEmfStock | 8;

/// The header of 40 bytes of a bitmap and its colours, given as 0x00RRGGBB.
[[nodiscard]] Bytes dibHeader(std::int32_t width, std::int32_t height, std::uint16_t bitCount,
                              std::uint32_t compression = 0, const std::vector<std::uint32_t>& colours = {});

/// The six numbers of a world transform, as the records hold them.
inline constexpr std::int32_t kEmfNullPenWord = static_cast<std::int32_t>(kEmfNullPen);

/// A metafile with a black brush and a red pen selected, then `records`, as text at one pixel per point.
[[nodiscard]] std::string drawnWith(const std::vector<std::pair<EmrType, std::vector<std::int32_t>>>& records,
                                    gfx::Size size = {8, 4});

/// Two 16-bit coordinates in one word, as the short forms of the records hold them.
constexpr std::int32_t xy(std::int16_t x, std::int16_t y) {
    return static_cast<std::int32_t>(static_cast<std::uint16_t>(x) | static_cast<std::uint32_t>(y) << 16);
}

[[nodiscard]] std::vector<std::int32_t> emfTransform(float m11, float m12, float m21, float m22, float dx, float dy);

} // namespace quillet::test
