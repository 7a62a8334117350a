#pragma once

#include "richtext/stream/Medium.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Small services that the import and export filters share.
namespace quillet {

/// Whether the medium holds RTF, or something that looks like HTML, at `position`. What cannot be read is neither.
[[nodiscard]] bool rtCheckRtfFile(RtMedium& medium, std::int32_t position = 0);
[[nodiscard]] bool rtCheckHtmlFile(RtMedium& medium, std::int32_t position = 0);

/// Something named that a filter met while reading. The numbers mean what the filter wants them to.
struct RtFilterItem {
    static constexpr std::size_t kLongestName = 63;

    std::int32_t kind = 0;
    std::int32_t word1 = 0;
    std::int32_t word2 = 0;
    std::int32_t begin = 0;
    std::int32_t end = 0;
    std::u16string name{};
};

/// Appends `item` with its name cut to length; with `unique`, only when no item has that kind and name.
void rtAddFilterItem(std::vector<RtFilterItem>& items, RtFilterItem item, bool unique);

/// Whether two extensions differ at most in the case of ASCII letters.
[[nodiscard]] bool rtSameExtension(std::u16string_view a, std::u16string_view b);

/// Gives `name` the `extension` (with its full stop) and answers the length of what stands before it. With a list of
/// `known` extensions, written one after another, an extension that is not among them stays.
std::size_t rtReplaceExtension(std::u16string& name, std::u16string_view extension,
                               std::optional<std::u16string_view> known = {});

/// The replacement that `pattern` gives for the font `face`. "Name[Other]" matches that name alone, and
/// "Name*[Other]" every name that begins so.
[[nodiscard]] std::optional<std::u16string_view> rtMatchFontPattern(std::u16string_view face,
                                                                    std::u16string_view pattern);

} // namespace quillet
