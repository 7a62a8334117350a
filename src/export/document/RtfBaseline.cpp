/*
 * Scans RTF text for groups that lower a picture below the baseline and answers the largest
 * lowering in half-points, or 0 when there is none.
 */
#include "export/document/RtfBaseline.h"

#include <algorithm>
#include <optional>

namespace quillet {
namespace {

constexpr std::u16string_view kPicture = u"{\\*\\shppict";
constexpr std::u16string_view kLowered = u"{\\dn";
/// Far beyond any descent, in half-points.
constexpr int kDeepest = 10'000;

/// The digits at `at`, and where they end.
std::optional<int> numberAt(std::u16string_view text, std::size_t& at) {
    const std::size_t start = at;
    int value = 0;
    // Stops once the value reaches the limit, so it cannot overflow: "123456" gives 12345 and
    // leaves `at` on the 6.
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9' && value < kDeepest)
        value = 10 * value + (text[at++] - u'0');
    return at > start ? std::optional{value} : std::nullopt;
}

} // namespace

int rtfDeepestLowering(const MString& body) {
    const std::u16string_view text = body.view();
    int deepest = 0;
    for (std::size_t at = text.find(kLowered); at != std::u16string_view::npos; at = text.find(kLowered, at + 1)) {
        std::size_t end = at + kLowered.size();
        const auto value = numberAt(text, end);
        // "{\dn6 {\*\shppict" counts as 6, while lowered text is passed over. The test for the
        // space must come first, as it guarantees that `end + 1` is still within the text.
        if (value && text.substr(end).starts_with(u" ") && text.substr(end + 1).starts_with(kPicture))
            deepest = std::max(deepest, *value);
    }
    return deepest;
}

} // namespace quillet
