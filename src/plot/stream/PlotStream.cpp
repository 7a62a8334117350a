/*
 * Reads and writes the basic fields that plot records are made of: numbers, values with a status,
 * and zero-terminated texts. The numeric reads pass through one guard that turns a failure of the
 * byte reader into PlotDataError, and the composite reads build on them, so the definition reader
 * has a single type to catch.
 */
#include "plot/stream/PlotStream.h"

#include "platform/os/Failure.h"

#include <algorithm>
#include <array>
#include <string>

namespace quillet {

std::uint32_t plotStreamVersion = kPlotStreamVersion;

namespace {

constexpr std::size_t kMostStringBytes = 1023;
constexpr std::size_t kMostStringUnits = 1022;
constexpr std::uint8_t kMarkerFirst = 0xFF;
constexpr std::uint8_t kMarkerSecond = 0xFE;

/// Old 8-bit texts kept these symbols as bytes of the symbol font.
struct SymbolByte {
    std::uint8_t byte;
    char16_t unit;
};
constexpr std::array kSymbolBytes{
    SymbolByte{0x97, u'\u03C0'}, SymbolByte{0xB8, u'\u03C0'}, SymbolByte{0xF0, u'\u212F'}, SymbolByte{0xCD, u'\u212F'},
    SymbolByte{0xCE, u'\u03B8'}, SymbolByte{0xC4, u'\u221E'}, SymbolByte{0x9A, u'\u00B1'},
};

template <class Read>
auto guarded(Read read) {
    try {
        return read();
    } catch (const Failure&) {
        throw PlotDataError("The plot's data end too early.");
    }
}

// The lookup uses the stored byte, not the converted character, so position i must mean the same
// in both strings; Mac Roman gives one character per byte.
MString eightBitText(const std::string& bytes) {
    MString text = MString::fromMacRoman(bytes);
    for (int i = 0; i < text.length(); ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]);
        const auto symbol = std::ranges::find(kSymbolBytes, byte, &SymbolByte::byte);
        if (symbol != kSymbolBytes.end()) text.setCharAt(i, symbol->unit);
    }
    return text;
}

} // namespace

std::int16_t PlotStreamReader::i16() {
    return guarded([&] { return reader_.i16(); });
}

std::uint8_t PlotStreamReader::u8() {
    return guarded([&] { return reader_.u8(); });
}

std::uint32_t PlotStreamReader::u32() {
    return guarded([&] { return reader_.u32(); });
}

double PlotStreamReader::f32() {
    return guarded([&] { return static_cast<double>(reader_.f32()); });
}

PlotValue PlotStreamReader::plotValue() {
    // Both parts are read whatever the status is, so the stream moves on by 2 + 4 = 6 bytes, which
    // is kPlotValueSize.
    const auto status = i16();
    const double value = f32();
    switch (status) {
    case 0: return {PlotValue::Status::MinusInfinity};
    case 1: return PlotValue::finite(value);
    case 2: return {PlotValue::Status::PlusInfinity};
    default: return {};
    }
}

MString PlotStreamReader::string() {
    const std::uint8_t first = u8();
    if (first == 0) return {};
    const std::uint8_t second = u8();
    if (first == kMarkerFirst && second == kMarkerSecond) {
        std::u16string units;
        // Units beyond the limit are still consumed, so the next field starts after the
        // terminator.
        for (std::uint16_t unit = static_cast<std::uint16_t>(i16()); unit != 0;
             unit = static_cast<std::uint16_t>(i16()))
            if (units.size() < kMostStringUnits) units += static_cast<char16_t>(unit);
        return MString(std::move(units));
    }
    std::string bytes(1, static_cast<char>(first));
    // A text of one byte has its terminator in second already, so the loop does not run.
    for (std::uint8_t byte = second; byte != 0; byte = u8())
        if (bytes.size() < kMostStringBytes) bytes += static_cast<char>(byte);
    return eightBitText(bytes);
}

void PlotStreamWriter::plotValue(const PlotValue& value) {
    // The enumerator's number is the stored form. The reader expects 0, 1 and 2 for minus
    // infinity, finite and plus infinity, so reordering the enum would change the format.
    i16(static_cast<std::int32_t>(value.status));
    f32(value.isFinite() ? value.value : 0);
}

void PlotStreamWriter::string(const MString& text) {
    writer_.u8(kMarkerFirst).u8(kMarkerSecond);
    for (const char16_t unit : text) writer_.u16(unit);
    writer_.u16(0);
}

std::uint32_t streamStringSize(const MString& text) {
    // Two marker bytes, two per unit and two for the terminator: a single character takes 6 bytes.
    return text.isEmpty() ? 4 : 2 * static_cast<std::uint32_t>(text.length()) + 4;
}

} // namespace quillet
