#include "export/document/RtfBaseline.h"

#include "export/document/RtfHeader.h"
#include "platform/gfx/ImageFile.h"
#include "platform/os/Failure.h"
#include "translate/CRtfTranslator.h"

#include <algorithm>
#include <optional>

namespace quillet {
namespace {

constexpr std::u16string_view kPicture = u"{\\*\\shppict";
constexpr std::u16string_view kLowered = u"{\\dn";
constexpr std::u16string_view kRaised = u"{\\up";
constexpr std::u16string_view kJpegData = u"\\jpegblip ";
constexpr int kTwipsPerPoint = 20;
constexpr int kHalfPointsPerPoint = 2;
constexpr int kWholeScale = 100;
/// Far beyond any descent, in half-points.
constexpr int kDeepest = 10'000;

/// The digits at `at`, and where they end.
std::optional<int> numberAt(std::u16string_view text, std::size_t& at) {
    const std::size_t start = at;
    int value = 0;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9' && value < kDeepest)
        value = 10 * value + (text[at++] - u'0');
    return at > start ? std::optional{value} : std::nullopt;
}

/// The number of the control word `name` within `text`, when it is there.
std::optional<int> valueOf(std::u16string_view text, std::u16string_view name) {
    const std::u16string word = u"\\" + std::u16string{name};
    for (std::size_t at = text.find(word); at != std::u16string_view::npos; at = text.find(word, at + 1)) {
        std::size_t digits = at + word.size();
        if (const auto value = numberAt(text, digits)) return value;
    }
    return std::nullopt;
}

} // namespace

int rtfDeepestLowering(const MString& body) {
    const std::u16string_view text = body.view();
    int deepest = 0;
    for (std::size_t at = text.find(kLowered); at != std::u16string_view::npos; at = text.find(kLowered, at + 1)) {
        std::size_t end = at + kLowered.size();
        const auto value = numberAt(text, end);
        if (value && text.substr(end).starts_with(u" ") && text.substr(end + 1).starts_with(kPicture))
            deepest = std::max(deepest, *value);
    }
    return deepest;
}

namespace {

/// Raises every character by `halfPoints`, those set higher or lower by as much again.
MString raisedText(const MString& body, int halfPoints) {
    const auto raised = [](int by) { return by >= 0 ? rtfControlWord(u"up", by) : rtfControlWord(u"dn", -by); };
    return raised(halfPoints) + rewriteControlWords(body, [&](const RtfControlWord& word) -> std::optional<MString> {
               if (word.name == u"plain") return "\\plain" + raised(halfPoints);
               if (word.name == u"up") return raised(halfPoints + word.value.value_or(0));
               if (word.name == u"dn") return raised(halfPoints - word.value.value_or(0));
               return std::nullopt;
           });
}

/// The picture group with `points` of white below its drawing; as it is when its drawing cannot be read.
std::u16string paddedBelow(std::u16string_view picture, int points) {
    const auto width = valueOf(picture, u"picwgoal"), height = valueOf(picture, u"pichgoal");
    const bool wholeScale =
        valueOf(picture, u"picscalex") == kWholeScale && valueOf(picture, u"picscaley") == kWholeScale;
    const std::size_t data = picture.find(kJpegData);
    if (points <= 0 || !width || !height || !wholeScale || data == std::u16string_view::npos)
        return std::u16string{picture};
    const std::u16string_view hex = picture.substr(data + kJpegData.size());
    Bytes jpeg;
    const auto digit = [](char16_t unit) { return unit <= u'9' ? unit - u'0' : unit - u'a' + 10; };
    for (std::size_t at = 0; at + 1 < hex.size() && hex[at] != u'}'; at += 2)
        jpeg.push_back(static_cast<std::uint8_t>(digit(hex[at]) << 4 | digit(hex[at + 1])));

    gfx::Image image;
    try {
        image = gfx::readImage(jpeg);
    } catch (const Failure&) {
        return std::u16string{picture};
    }
    const gfx::Size shown{*width / kTwipsPerPoint, *height / kTwipsPerPoint};
    if (image.isEmpty() || shown.height <= 0) return std::u16string{picture};
    const int extra = (points * image.height() + shown.height / 2) / shown.height;
    gfx::Image padded{{image.width(), image.height() + extra}};
    for (std::int32_t y = 0; y < image.height(); ++y) std::ranges::copy(image.row(y), padded.writableRow(y).begin());
    return rtfJpegPicture(padded, {shown.width, shown.height + points}).str();
}

} // namespace

MString rtfOnTheBaseline(const MString& body, int depth) {
    if (depth <= 0) return body;
    const MString raised = raisedText(body, depth);
    const std::u16string_view text = raised.view();

    // A lowered picture's group now raises it by what its lowering falls short of the depth; an upright one is
    // raised with the text.
    std::u16string result;
    std::size_t copied = 0;
    for (std::size_t at = text.find(kPicture); at != std::u16string_view::npos; at = text.find(kPicture, at)) {
        std::size_t start = at;
        int shortfall = depth;
        if (const std::size_t wrapper = text.rfind(kRaised, at); wrapper != std::u16string_view::npos) {
            std::size_t end = wrapper + kRaised.size();
            const auto value = numberAt(text, end);
            if (value && end + 1 == at && text[end] == u' ') start = wrapper, shortfall = *value;
        }
        const auto groupEnd = [&](std::size_t from) {
            return static_cast<std::size_t>(groupEndAfter(raised, static_cast<int>(from)));
        };
        const std::size_t pictureEnd = groupEnd(at);
        const std::size_t end = start == at ? pictureEnd : groupEnd(start);
        result.append(text.substr(copied, start - copied)).append(u"{\\up0 ");
        result.append(paddedBelow(text.substr(at, pictureEnd - at), (shortfall + 1) / kHalfPointsPerPoint));
        result.append(u"}");
        copied = at = end;
    }
    result.append(text.substr(copied));
    return MString{std::move(result)};
}

} // namespace quillet
