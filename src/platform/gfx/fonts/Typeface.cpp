#include "platform/gfx/fonts/Typeface.h"

#include "platform/gfx/MissingCharacters.h"
#include "platform/gfx/fonts/DrawnGlyphs.h"
#include "platform/gfx/fonts/InstalledFamily.h"

#include <QGlyphRun>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_set>
#include <utility>

namespace quillet::gfx {
namespace {

/// Large enough that Qt's 1/64 pixels tell design units apart, small enough that its 16-bit advances hold any glyph.
constexpr int kMeasuringSize = 128;
constexpr std::size_t kMaxCachedSizes = 32;

/// Tried after a font's own fallbacks, so that symbols look alike on every machine.
constexpr const char* kSymbolFamilies[] = {"STIXGeneral", "DejaVu Sans", "STIX Math", "DejaVu Math TeX Gyre"};

/// Private characters of old symbol fonts, and the standard characters that show them.
constexpr std::pair<char32_t, char32_t> kStandIns[] = {
    {0xF8E5, 0x203E}, // radical extender
    {0xF8E6, 0x23D0}, // vertical arrow extender
    {0xF8FF, 0x2318}, // maker's mark
    {0x3008, 0x27E8}, // angle brackets, which only East Asian fonts have under these numbers
    {0x3009, 0x27E9},
};

/// Qt's fonts must not be destroyed after the application, as static objects would be; these are simply kept.
struct Cache {
    std::map<std::tuple<QString, QString, Face>, GlyphSource> sources;
    std::unordered_map<int, std::vector<std::unique_ptr<Typeface>>> typefaces;
};

Cache& cache() {
    static auto* const kept = new Cache;
    return *kept;
}

QFont unhintedFont(const QString& family, Face face) {
    QFont font{family};
    font.setPixelSize(kMeasuringSize);
    font.setBold((face & kBold) != 0);
    font.setItalic((face & kItalic) != 0);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    return font;
}

const GlyphSource& sourceOf(const QString& family, Face face) {
    const auto key = std::tuple{family, QString{}, face};
    auto found = cache().sources.find(key);
    if (found == cache().sources.end()) {
        found = cache()
                    .sources
                    .try_emplace(key, QRawFont::fromFont(unhintedFont(family, face)), GlyphSource::Origin{family, face})
                    .first;
    }
    return found->second;
}

/// The font that the desktop would show the character in, if any.
std::optional<QRawFont> desktopFontFor(char32_t character, const QString& family, Face face) {
    QTextLayout layout{QString::fromUcs4(&character, 1), unhintedFont(family, face)};
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty()) return std::nullopt;
    QRawFont font = runs.first().rawFont();
    // With no font for it at all, Qt draws boxes from a stand-in that has no name: asking for it would crash.
    if (font.fontTable("name").isEmpty()) return std::nullopt;
    return font;
}

const GlyphSource* anySourceOf(char32_t character, const QString& family, Face face) {
    const std::optional<QRawFont> font = desktopFontFor(character, family, face);
    if (!font) return nullptr;
    return &cache()
                .sources
                .try_emplace({font->familyName(), font->styleName(), face}, *font,
                             GlyphSource::Origin{family, face, character})
                .first->second;
}

/// Guards making typefaces and finding them, which measuring does on one thread while drawing may on another.
std::mutex& typefacesLock() {
    static auto* const lock = new std::mutex;
    return *lock;
}

bool isInvisible(char32_t character) {
    constexpr char32_t kSoftHyphen = 0xAD; // a format character, but also the mark that shows optional hyphens
    const QChar::Category category = QChar::category(character);
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph || (category == QChar::Other_Format && character != kSoftHyphen);
}

char32_t standInFor(char32_t character) {
    const auto* found = std::ranges::find(kStandIns, character, &std::pair<char32_t, char32_t>::first);
    return found == std::end(kStandIns) ? character : found->second;
}

Glyph glyphFrom(const GlyphSource& source, std::uint32_t index) {
    return {source.advance(index), &source, index, index != 0 ? Glyph::Kind::FromFont : Glyph::Kind::Missing};
}

/// The box that shows a character that no font has: the family's own, or, from a font that draws an empty one,
/// the default family's.
Glyph missingGlyph(const QString& family, Face face) {
    const GlyphSource& own = sourceOf(family, face);
    if (!own.inkBox(0).isNull()) return glyphFrom(own, 0);
    return glyphFrom(sourceOf(installedFamilyOf(defaultFontFamily()), face), 0);
}

struct MissingCharacters {
    std::mutex lock;
    MissingCharacterNotice notice;
    std::unordered_set<char32_t> told;
};

MissingCharacters& missingCharacters() {
    static auto* const kept = new MissingCharacters;
    return *kept;
}

/// The joined forms of Arabic letters are asked for in turn by every letter that joins, and stand back for the letter
/// itself when the fonts lack them: their absence is nothing to tell.
bool isArabicPresentationForm(char32_t character) {
    return (character >= 0xFB50 && character <= 0xFDFF) || (character >= 0xFE70 && character <= 0xFEFF);
}

void tellOfMissing(char32_t character) {
    MissingCharacters& missing = missingCharacters();
    MissingCharacterNotice notice;
    {
        const std::lock_guard locked{missing.lock};
        if (!missing.notice || isArabicPresentationForm(character) || !missing.told.insert(character).second) return;
        notice = missing.notice;
    }
    notice(character);
}

} // namespace

MissingCharacterNotice setMissingCharacterNotice(MissingCharacterNotice notice) {
    MissingCharacters& missing = missingCharacters();
    const std::lock_guard locked{missing.lock};
    return std::exchange(missing.notice, std::move(notice));
}

std::uint32_t GlyphSource::glyphIndex(char32_t character) const {
    const QList<quint32> indexes = font().glyphIndexesForString(QString::fromUcs4(&character, 1));
    return indexes.isEmpty() ? 0 : indexes.first();
}

double GlyphSource::advance(std::uint32_t glyphIndex) const {
    QPointF advance;
    const QRawFont& font = this->font();
    if (!font.advancesForGlyphIndexes(&glyphIndex, &advance, 1, QRawFont::UseDesignMetrics)) return 0;
    const double unitsPerEm = std::max(font.unitsPerEm(), 1.0);
    return std::round(advance.x() / font.pixelSize() * unitsPerEm) / unitsPerEm;
}

FontMetrics GlyphSource::metrics() const {
    const QRawFont& font = this->font();
    if (!font.isValid()) return {.ascent = 0.8, .descent = 0.2, .leading = 0, .maxWidth = 1};
    const double size = font.pixelSize();
    return {font.ascent() / size, font.descent() / size, std::max(font.leading(), 0.0) / size,
            font.maxCharWidth() / size};
}

QRawFont GlyphSource::reopen() const {
    if (origin_.shown == 0) return QRawFont::fromFont(unhintedFont(origin_.family, origin_.face));
    return desktopFontFor(origin_.shown, origin_.family, origin_.face).value_or(QRawFont{});
}

EmBox SizedFonts::measureInk(std::uint32_t glyphIndex) {
    if (glyphIndex >= inks_.size()) inks_.resize(glyphIndex + 1);
    // Qt rounds a glyph's box outwards to whole pixels, at this size as at any other.
    const double size = font_.pixelSize();
    const QRectF box = font_.boundingRect(glyphIndex);
    const auto ems = [&](double length) { return static_cast<float>(length / size); };
    return inks_[glyphIndex].emplace(
        box.isNull() ? EmBox{} : EmBox{ems(box.left()), ems(box.top()), ems(box.right()), ems(box.bottom())});
}

const QRawFont& SizedFonts::atPixelSize(double size) {
    if (const auto found = sized_.find(size); found != sized_.end()) return found->second;
    if (sized_.size() >= kMaxCachedSizes) sized_.clear();
    QRawFont& sized = sized_[size] = font_;
    sized.setPixelSize(size);
    return sized;
}

const Typeface& Typeface::get(FontFamily family, Face face, std::span<const FontFamily> fallbacks) {
    face &= kBold | kItalic;
    const std::lock_guard locked{typefacesLock()};
    auto& variants = cache().typefaces[family * 4 + face];
    for (const auto& typeface : variants) {
        if (std::ranges::equal(typeface->fallbacks_, fallbacks)) return *typeface;
    }
    return *variants.emplace_back(std::make_unique<Typeface>(family, face, fallbacks));
}

Typeface::Typeface(FontFamily family, Face face, std::span<const FontFamily> fallbacks)
    : family_(family), face_(face),
      fallbacks_(fallbacks.begin(), fallbacks.end()), searchOrder_{installedFamilyOf(family)},
      metrics_(sourceOf(searchOrder_.first(), face).metrics()) {
    for (const FontFamily fallback : fallbacks) searchOrder_.append(installedFamilyOf(fallback));
    for (const char* name : kSymbolFamilies) {
        if (isInstalled(QString::fromLatin1(name))) searchOrder_.append(QString::fromLatin1(name));
    }
    searchOrder_.removeDuplicates();
}

const Glyph& Typeface::other(char32_t character) const {
    std::unique_lock locked{othersLock_};
    Glyph& known = others_[character];
    if (known.kind != Glyph::Kind::Unknown) return known;
    known = lookUp(character);
    locked.unlock();
    learnMirrorOf(character);
    return known;
}

const Glyph& Typeface::learnCommon(char32_t character) const {
    Glyph& known = common_[character];
    known = lookUp(character);
    learnMirrorOf(character);
    return known;
}

void Typeface::learnMirrorOf(char32_t character) const {
    if (isMirrored(character)) (void)glyph(QChar::mirroredChar(character));
}

Glyph Typeface::lookUp(char32_t character) const {
    if (isInvisible(character)) return {.kind = Glyph::Kind::Invisible};
    if (isDrawnCharacter(character)) return {.advance = drawnAdvance(character), .kind = Glyph::Kind::Drawn};
    if (QChar::isSurrogate(character)) return missingGlyph(searchOrder_.first(), face_);

    character = standInFor(character);
    // Bold and italic fonts cover less than their regular ones, and an upright symbol is better than none.
    for (const Face face : {face_, kPlain}) {
        for (const QString& family : searchOrder_) {
            const GlyphSource& source = sourceOf(family, face);
            if (const std::uint32_t index = source.glyphIndex(character)) return glyphFrom(source, index);
        }
    }
    if (const GlyphSource* source = anySourceOf(character, searchOrder_.first(), face_)) {
        if (const std::uint32_t index = source->glyphIndex(character)) return glyphFrom(*source, index);
    }
    tellOfMissing(character);
    return missingGlyph(searchOrder_.first(), face_);
}

} // namespace quillet::gfx
