#include "platform/os/CodePages.h"

#include "platform/os/Unicode.h"

#include <cerrno>
#include <iconv.h>
#include <string>
#include <utility>

namespace quillet {
namespace {

const auto kNoConverter = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));

/// Macintosh code pages by the names under which the library knows them or their nearest relatives.
struct CodePageName {
    std::int32_t codePage;
    const char* name;
};
constexpr CodePageName kNamedCodePages[] = {
    {10000, "MACINTOSH"},   {10001, "SHIFT_JIS"},    {10002, "BIG5"},   {10003, "EUC-KR"},
    {10006, "MAC-GREEK"},   {10007, "MAC-CYRILLIC"}, {10008, "GB2312"}, {10029, "MAC-CENTRALEUROPE"},
    {10081, "MAC-TURKISH"}, {20932, "EUC-JP"},
};

void* open(std::int32_t codePage) {
    if (codePage <= 0) return kNoConverter;
    for (const auto& [number, name] : kNamedCodePages) {
        if (number != codePage) continue;
        if (iconv_t named = iconv_open("UTF-16LE", name); named != iconv_t(-1)) return named;
    }
    return iconv_open("UTF-16LE", ("CP" + std::to_string(codePage)).c_str());
}

} // namespace

CodePageDecoder::CodePageDecoder(std::int32_t codePage) : converter_(open(codePage)) {}

CodePageDecoder::~CodePageDecoder() {
    if (isKnown()) iconv_close(static_cast<iconv_t>(converter_));
}

CodePageDecoder::CodePageDecoder(CodePageDecoder&& other) noexcept
    : converter_(std::exchange(other.converter_, kNoConverter)) {}

CodePageDecoder& CodePageDecoder::operator=(CodePageDecoder&& other) noexcept {
    std::swap(converter_, other.converter_);
    return *this;
}

bool CodePageDecoder::isKnown() const {
    return converter_ != kNoConverter;
}

CodePageDecoder::Result CodePageDecoder::decode(std::string_view bytes) const {
    if (!isKnown() || bytes.empty()) return {};
    const auto converter = static_cast<iconv_t>(converter_);
    iconv(converter, nullptr, nullptr, nullptr, nullptr);

    std::string input{bytes};
    char* in = input.data();
    std::size_t inLeft = input.size();
    char output[16];
    char* out = output;
    std::size_t outLeft = sizeof output;
    const std::size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
    if (done == static_cast<std::size_t>(-1) && errno == EINVAL) return {.status = Status::NeedsMore};
    if (done == static_cast<std::size_t>(-1) || inLeft != 0) return {};
    // Some converters hold a character back in case a combining mark follows.
    iconv(converter, nullptr, nullptr, &out, &outLeft);
    std::u16string text;
    for (const char* unit = output; unit + 1 < out; unit += 2)
        text.push_back(
            static_cast<char16_t>(static_cast<unsigned char>(unit[0]) | static_cast<unsigned char>(unit[1]) << 8));
    if (text.empty()) return {};
    // More than one character came from these bytes: the caller meant one.
    if (text.size() > 2 || (text.size() == 2 && !isHighSurrogate(text[0]))) return {};
    return {.status = Status::Character, .text = std::move(text)};
}

} // namespace quillet
