// Bytes of text in the code page of their font's character set.

#include "richtext/filters/rtf/RtfImportFilter.h"
#include "richtext/stream/legacy/LegacyTables.h"

namespace quillet {
namespace {

/// The longest character of any code page that a file may use, in bytes.
constexpr std::size_t kLongestCharacter = 4;
constexpr std::int32_t kWindowsLatin = 1252;
constexpr std::int32_t kMacRoman = 10000;

/// Character sets without a table of the engine's own, and their code pages.
struct CharsetCodePage {
    std::int32_t charset;
    std::int32_t codePage;
};
constexpr CharsetCodePage kCharsetCodePages[] = {
    {78, 10001}, {79, 10003}, {80, 10008}, {81, 10002}, {85, 10006}, {86, 10081}, {88, 10029}, {89, 10007},
    {128, 932},  {129, 949},  {130, 1361}, {134, 936},  {136, 950},  {222, 874},  {254, 437},  {255, 850},
};

} // namespace

std::int32_t RtfImportFilter::codePageOf(std::int32_t charset) const {
    if (charset == static_cast<std::int32_t>(RtCharset::Default) && fileCodePage_ != 0) {
        const std::int32_t own = platform == RtPlatform::Macintosh ? kMacRoman : kWindowsLatin;
        return fileCodePage_ != own ? fileCodePage_ : 0;
    }
    for (const auto& [set, codePage] : kCharsetCodePages)
        if (set == charset) return codePage;
    return 0;
}

void RtfImportFilter::addByte(char16_t byte) {
    const std::int32_t codePage = codePageOf(group_.font.charset);
    if (codePage == 0 || (pendingBytes_.empty() && byte < 0x80)) {
        const char16_t character = decode({RtfToken::Kind::Byte, byte}, group_.font.charset);
        return character != 0 ? addCharacter(character) : addUnreadable();
    }
    pendingBytes_.push_back(static_cast<char>(byte));
    const CodePageDecoder::Result result = decoderOf(codePage).decode(pendingBytes_);
    if (result.status == CodePageDecoder::Status::NeedsMore && pendingBytes_.size() < kLongestCharacter) return;
    if (result.status == CodePageDecoder::Status::Character) {
        pendingBytes_.clear();
        for (const char16_t unit : result.text) addCharacter(unit);
        return;
    }
    // Bytes that began a character and this one that cannot end it: they stand for nothing, and this one is read
    // again on its own.
    const bool readAgain = pendingBytes_.size() > 1;
    pendingBytes_.clear();
    addUnreadable();
    if (readAgain) addByte(byte);
}

const CodePageDecoder& RtfImportFilter::decoderOf(std::int32_t codePage) {
    auto decoder = decoders_.find(codePage);
    if (decoder == decoders_.end()) decoder = decoders_.emplace(codePage, CodePageDecoder{codePage}).first;
    return decoder->second;
}

std::u16string RtfImportFilter::nameCharacters(std::string& pendingBytes, const RtfToken& token, std::int32_t charset) {
    // A symbol font has a name in letters, not in its symbols.
    if (charset == static_cast<std::int32_t>(RtCharset::Symbol))
        charset = static_cast<std::int32_t>(RtCharset::Default);
    const std::int32_t codePage = token.kind == RtfToken::Kind::Byte ? codePageOf(charset) : 0;
    if (codePage == 0 || (pendingBytes.empty() && token.unit < 0x80)) {
        pendingBytes.clear();
        return {decode(token, charset)};
    }
    pendingBytes.push_back(static_cast<char>(token.unit));
    CodePageDecoder::Result result = decoderOf(codePage).decode(pendingBytes);
    if (result.status == CodePageDecoder::Status::NeedsMore && pendingBytes.size() < kLongestCharacter) return {};
    pendingBytes.clear();
    return result.status == CodePageDecoder::Status::Character ? std::move(result.text) : std::u16string{};
}

void RtfImportFilter::endPendingBytes() {
    if (pendingBytes_.empty()) return;
    pendingBytes_.clear();
    addUnreadable();
}

void RtfImportFilter::addUnreadable() {
    noteHere(RtNameRecord::Character);
    addCharacter(u'_');
}

} // namespace quillet
