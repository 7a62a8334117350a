#include "import/XmlFile.h"

#include "platform/os/Unicode.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <tinyxml2.h>

namespace quillet {
namespace {

/// The encoding that the file's XML declaration names, in lower case; empty without one.
std::string declaredEncoding(std::string_view file) {
    constexpr std::string_view kDeclaration = "<?xml", kEncoding = "encoding";
    if (!file.starts_with(kDeclaration)) return {};
    const std::string_view declaration = file.substr(0, file.find("?>"));
    std::size_t at = declaration.find(kEncoding);
    if (at == std::string_view::npos) return {};
    at = declaration.find_first_of("\"'", at + kEncoding.size());
    const std::size_t end = at == std::string_view::npos ? at : declaration.find(declaration[at], at + 1);
    if (end == std::string_view::npos) return {};
    std::string name{declaration.substr(at + 1, end - at - 1)};
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

/// The file in UTF-8 when it is in another encoding that can be read; nothing when it is UTF-8 already, or unknown.
std::optional<std::string> inUtf8(std::string_view file) {
    if (const std::optional<std::u16string> text = fromMarkedUtf16(file)) return toUtf8(*text);
    constexpr std::string_view kLatin[] = {"iso-8859-1", "iso_8859-1", "latin1", "l1", "windows-1252", "cp1252"};
    if (std::ranges::find(kLatin, declaredEncoding(file)) == std::end(kLatin) || isValidUtf8(file)) return std::nullopt;
    return toUtf8(decodeText(CodePage::Windows1252, file));
}

} // namespace

bool parseXmlFile(tinyxml2::XMLDocument& xml, ByteSpan file) {
    const std::string_view bytes{reinterpret_cast<const char*>(file.data()), file.size()};
    const std::optional<std::string> transcoded = inUtf8(bytes);
    const std::string_view text = transcoded ? std::string_view{*transcoded} : bytes;
    return xml.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS;
}

} // namespace quillet
