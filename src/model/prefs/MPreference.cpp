#include "model/prefs/MPreference.h"

#include "model/text/MFormattedText.h"
#include "util/Scrambler.h"
#include "util/StoredString.h"

#include <random>

namespace quillet {
namespace {

using enum MPreference::StringForm;

/// No value in the normal form goes on behind a 0.
constexpr std::string_view kProtectedMark{"\0P", 2};
constexpr std::size_t kProtectedHeader = kProtectedMark.size() + 2;

Bytes encodeNormal(const MString& text) {
    const std::string narrow = text.getCString();
    Bytes bytes(narrow.begin(), narrow.end());
    if (MString::fromMacRoman(narrow) != text || startsWithStringMarker(bytes)) return encodeStoredString(text);
    bytes.push_back(0);
    return bytes;
}

MString decodeNormal(ByteSpan bytes) {
    return startsWithStringMarker(bytes) ? decodeStoredString(bytes) : MString::fromMacRoman(asText(bytes));
}

/// Big-endian units of `width` bytes, and a 0 unit.
Bytes encodeUnits(const MString& text, std::size_t width) {
    Bytes bytes;
    for (const char16_t unit : text) {
        if (width == 2) bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
        bytes.push_back(static_cast<std::uint8_t>(unit));
    }
    bytes.insert(bytes.end(), width, 0);
    return bytes;
}

MString decodeUnits(ByteSpan bytes, std::size_t width) {
    std::u16string units;
    for (; bytes.size() >= width; bytes = bytes.subspan(width))
        units += static_cast<char16_t>(width == 2 ? bytes[0] << 8 | bytes[1] : bytes[0]);
    return units;
}

Bytes encodeProtected(const MString& text) {
    const auto key = static_cast<std::uint16_t>(std::random_device{}());
    const std::string plain =
        std::string{kProtectedMark} + static_cast<char>(key >> 8) + static_cast<char>(key) + text.toUtf8();
    Bytes bytes(plain.begin(), plain.end());
    scrambleBytes(std::span{bytes}.subspan(kProtectedHeader), key);
    return bytes;
}

MString decodeProtected(ByteSpan bytes) {
    if (bytes.size() < kProtectedHeader || !asText(bytes).starts_with(kProtectedMark)) return decodeNormal(bytes);
    Bytes text(bytes.begin() + kProtectedHeader, bytes.end());
    unscrambleBytes(text, bytes[kProtectedMark.size()] << 8 | bytes[kProtectedMark.size() + 1]);
    return MString::fromUtf8(asText(text));
}

} // namespace

MString MPreference::getString(StringForm form) const {
    const ByteSpan bytes = value_.getData();
    if (form == Raw || form == Wide) return decodeUnits(bytes, form == Wide ? 2 : 1);
    return form == Protected ? decodeProtected(bytes) : decodeNormal(bytes);
}

void MPreference::setString(const MString& text, StringForm form) {
    if (form == Raw || form == Wide)
        value_.setData(encodeUnits(text, form == Wide ? 2 : 1));
    else
        value_.setData(form == Protected ? encodeProtected(text) : encodeNormal(text));
}

void MPreference::getText(MFormattedText& text) const {
    text.clear();
    const ByteSpan stored = value_.getData();
    const Bytes bytes(stored.begin(), stored.end()); // Storing them may make the cache drop ours.
    text.setStoredBytes(bytes, PackMode{static_cast<std::int16_t>(number_)});
}

void MPreference::setText(MFormattedText& text) {
    value_.setDataCopy(text.getStoredBytes());
    setNumber(static_cast<std::int32_t>(text.getPackingMode()));
}

void MPreference::copyFrom(const CDbPersist& other) {
    MRecord::copyFrom(other);
    const auto& source = static_cast<const MPreference&>(other);
    value_.copyFrom(source.value_);
    setNumber(source.number_);
}

} // namespace quillet
