/*
 * Offers content to the desktop's clipboard in several formats and takes it back in the best one
 * present. The functions that put something go through `put`, which adds to what this program
 * already has there, so `clear` comes first when new content is to replace the old. Reads look at
 * whatever the clipboard holds at that moment, from this program or another. Line ends are "\n" on
 * the clipboard and "\r" inside the program.
 */
#include "platform/gfx/Clipboard.h"

#include "platform/gfx/ImageFile.h"
#include "platform/gfx/Screen.h"
#include "platform/gfx/qt/Application.h"
#include "platform/gfx/qt/QtBridge.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace quillet::gfx::clipboard {
namespace {

constexpr const char* kRtfTypes[] = {"text/rtf", "application/rtf", "text/richtext"};
// In order of preference for reading. `putPicture` stores its PNG under the first entry, so that
// one must remain PNG.
constexpr const char* kImageTypes[] = {"image/png", "image/tiff", "image/bmp", "image/jpeg", "image/gif"};
constexpr const char* kPictType = "image/x-pict";

/// What an image that states no resolution was most likely made at.
constexpr int kScreenDotsPerInch = 96;

QClipboard& desktopClipboard() {
    return *qt::ensureApplication().clipboard();
}

const QMimeData& content() {
    static const QMimeData nothing;
    const QMimeData* data = desktopClipboard().mimeData();
    // Stands in for a clipboard without data, so callers need no test for null.
    return data ? *data : nothing;
}

/// The clipboard deletes our data when anything else takes its place.
QPointer<QMimeData>& ourData() {
    static QPointer<QMimeData> data;
    return data;
}

template <class Add>
void put(Add add) {
    auto data = std::make_unique<QMimeData>();
    // The clipboard owns the earlier object and deletes it when the new one is set, so its formats
    // are copied over. RTF followed by text thus leaves both on offer. Once another program has
    // taken the clipboard, the pointer is null and nothing is carried along.
    if (const QMimeData* before = ourData()) {
        for (const QString& type : before->formats()) data->setData(type, before->data(type));
    }
    add(*data);
    // Noted before `release` gives the object up to the clipboard.
    ourData() = data.get();
    desktopClipboard().setMimeData(data.release());
}

QByteArray toQt(ByteSpan bytes) {
    return {asText(bytes).data(), static_cast<qsizetype>(bytes.size())};
}

Bytes dataOf(const QString& type) {
    const QByteArray bytes = content().data(type);
    return {bytes.begin(), bytes.end()};
}

/// The first of the types that the clipboard has; null when it has none.
const char* firstPresent(std::span<const char* const> types) {
    const auto found = std::ranges::find_if(types, [](const char* type) { return content().hasFormat(type); });
    return found == types.end() ? nullptr : *found;
}

QString privateType(std::uint32_t type) {
    // The number is written in hexadecimal: 255 gives "application/x-quillet-ff".
    return "application/x-quillet-" + QString::number(type, 16);
}

QString withoutTrailingNulls(QString text) {
    while (text.endsWith(QChar{})) text.chop(1);
    return text;
}

Picture atTrueSize(const Image& image) {
    const auto points = [](std::int32_t pixels, int stated) {
        const std::int64_t dotsPerInch = stated > 0 ? stated : kScreenDotsPerInch;
        // Adding half the divisor rounds to the nearest point, and a very small image still gets
        // one. With no resolution stated, 96 pixels make one inch, which is `kPointsPerInch`
        // points.
        return std::max(static_cast<std::int32_t>((pixels * kPointsPerInch + dotsPerInch / 2) / dotsPerInch), 1);
    };
    const Resolution resolution = image.resolution();
    // Each direction uses its own resolution, so an image with pixels that are not square keeps
    // its proportions.
    return {image, {0, 0, points(image.width(), resolution.horizontal), points(image.height(), resolution.vertical)}};
}

} // namespace

void clear() {
    ourData() = nullptr;
    desktopClipboard().clear();
}

void putPrivate(std::uint32_t type, ByteSpan data) {
    put([&](QMimeData& flavours) { flavours.setData(privateType(type), toQt(data)); });
}

bool hasPrivate(std::uint32_t type) {
    return content().hasFormat(privateType(type));
}

Bytes privateData(std::uint32_t type) {
    return dataOf(privateType(type));
}

void putRtf(ByteSpan data) {
    put([&](QMimeData& flavours) {
        for (const char* type : kRtfTypes) flavours.setData(type, toQt(data));
    });
}

bool hasRtf() {
    return firstPresent(kRtfTypes) != nullptr;
}

Bytes rtf() {
    const char* type = firstPresent(kRtfTypes);
    return type ? dataOf(type) : Bytes{};
}

void putText(std::u16string_view text) {
    // Pairs are replaced first; otherwise "\r\n" would become two line ends. "a\r\nb\rc" becomes
    // "a\nb\nc".
    const QString lines = withoutTrailingNulls(qt::toQt(text)).replace("\r\n", "\n").replace('\r', '\n');
    put([&](QMimeData& flavours) { flavours.setText(lines); });
}

bool hasText() {
    // An empty text counts as none, even if the clipboard offers the format.
    return content().hasText() && !content().text().isEmpty();
}

std::u16string text() {
    return withoutTrailingNulls(content().text()).replace("\r\n", "\r").replace('\n', '\r').toStdU16String();
}

void putPicture(const Picture& picture) {
    const Image image = picture.bestImage();
    // A picture that yields no image leaves the clipboard as it was.
    if (image.isEmpty()) return;
    put([&](QMimeData& flavours) {
        flavours.setData(kPictType, toQt(picture.pictBytes()));
        flavours.setData(kImageTypes[0], toQt(writeImage(image, ImageEncoding::Png)));
    });
}

bool hasPicture() {
    // Asks for the same sources as `picture`; a new one has to be added in both.
    return content().hasFormat(kPictType) || firstPresent(kImageTypes) || content().hasImage();
}

Picture picture() {
    // PICT data comes first and is not resized here. The other formats hold only pixels, so
    // `atTrueSize` works out their size.
    if (content().hasFormat(kPictType)) return Picture::fromPict(dataOf(kPictType));
    if (const char* type = firstPresent(kImageTypes)) return atTrueSize(readImage(dataOf(type)));
    // The last resort is the image as Qt decodes it, for types that the list above does not name.
    return atTrueSize(qt::fromQt(desktopClipboard().image()));
}

} // namespace quillet::gfx::clipboard
