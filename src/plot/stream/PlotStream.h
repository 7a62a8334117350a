#pragma once

#include "calc/expression/PlotValue.h"
#include "platform/os/Bytes.h"
#include "util/MString.h"

#include <cstdint>
#include <stdexcept>

/// The byte stream of a stored plot definition. Stored plots are always little-endian.
namespace quillet {

/// The version that every definition is written at, and the newest that can be read.
inline constexpr std::uint32_t kPlotStreamVersion = 6;

/// The version of the definition being read or written; every record consults it for its version gates. It keeps its
/// last value between definitions, so records mean something only inside one.
extern std::uint32_t plotStreamVersion;

/// Thrown when a definition is cut off or holds what no plot can (more components or points than there is room for,
/// or a text that never ends). Readers stop, and the plot shows as unreadable.
class PlotDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Reads the records of a definition from bytes that it does not own. Reading past the end throws `PlotDataError`.
class PlotStreamReader {
public:
    explicit PlotStreamReader(ByteSpan data) : reader_(data, ByteOrder::Little) {}

    std::int16_t i16();
    std::uint8_t u8();
    std::uint32_t u32();
    /// A single, widened.
    double f32();
    /// Status then single; the value is kept only for a finite status.
    PlotValue plotValue();
    /// The UTF-16 form behind its marker, or an older 8-bit Mac OS Roman form whose symbol bytes become the
    /// mathematical characters. Over-long texts are read to their end and cut.
    MString string();

    [[nodiscard]] std::size_t position() const { return reader_.position(); }
    [[nodiscard]] bool atEnd() const { return reader_.atEnd(); }

private:
    ByteReader reader_;
};

/// Lays the records of a definition down, little-endian.
class PlotStreamWriter {
public:
    PlotStreamWriter() : writer_(ByteOrder::Little) {}

    void i16(std::int32_t value) { writer_.i16(static_cast<std::int16_t>(value)); }
    void u8(std::uint8_t value) { writer_.u8(value); }
    void u32(std::uint32_t value) { writer_.u32(value); }
    void f32(double value) { writer_.f32(static_cast<float>(value)); }
    void plotValue(const PlotValue& value);
    /// Always the UTF-16 form.
    void string(const MString& text);

    [[nodiscard]] const Bytes& data() const { return writer_.data(); }
    Bytes take() { return writer_.take(); }

private:
    ByteWriter writer_;
};

/// The bytes that `PlotStreamWriter::string` writes for the text.
[[nodiscard]] std::uint32_t streamStringSize(const MString& text);
inline constexpr std::uint32_t kPlotValueSize = 6;

} // namespace quillet
