#pragma once

#include "platform/gfx/Font.h"
#include "platform/gfx/fonts/ArabicForms.h"

#include <QChar>
#include <QRawFont>
#include <QStringList>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quillet::gfx {

/// A rectangle in ems, kept small because every glyph drawn on paper has one.
struct EmBox {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    [[nodiscard]] bool isNull() const { return left == right && top == bottom; }
};

/// One raw font at every size it is asked for, with the ink of its glyphs. Qt's fonts belong to the thread that made
/// them: one of these is used by one thread only.
class SizedFonts {
public:
    explicit SizedFonts(const QRawFont& font) : font_(font) {}

    [[nodiscard]] const QRawFont& font() const { return font_; }
    [[nodiscard]] const QRawFont& atPixelSize(double size);
    /// Down from the baseline, in ems; null for a glyph without ink. At any size, the box that Qt gives the glyph lies
    /// within a pixel of this one scaled to that size.
    [[nodiscard]] EmBox inkBox(std::uint32_t glyphIndex) {
        if (glyphIndex < inks_.size() && inks_[glyphIndex]) return *inks_[glyphIndex];
        return measureInk(glyphIndex);
    }

private:
    EmBox measureInk(std::uint32_t glyphIndex);

    QRawFont font_;
    std::map<double, QRawFont> sized_;
    std::vector<std::optional<EmBox>> inks_; ///< by glyph index
};

/// One installed font in one weight and slant. Sources live as long as the process and belong to the thread that
/// measures text; another thread reads only what they are (`reopen`), and draws with fonts of its own.
class GlyphSource {
public:
    /// How a source was found, so that another thread can find it again.
    struct Origin {
        QString family;
        Face face = kPlain;
        /// The character that the desktop was asked to show, for a font found that way; 0 for the family's own.
        char32_t shown = 0;
    };

    GlyphSource(const QRawFont& font, Origin origin) : own_(font), origin_(std::move(origin)) {}

    /// 0 when the font lacks the character.
    [[nodiscard]] std::uint32_t glyphIndex(char32_t character) const;
    /// In ems, as designed.
    [[nodiscard]] double advance(std::uint32_t glyphIndex) const;
    /// In ems.
    [[nodiscard]] FontMetrics metrics() const;
    [[nodiscard]] const QRawFont& atPixelSize(double size) const { return own_.atPixelSize(size); }
    /// See `SizedFonts::inkBox`.
    [[nodiscard]] EmBox inkBox(std::uint32_t glyphIndex) const { return own_.inkBox(glyphIndex); }

    /// The same font, made anew for the calling thread. Safe on any thread.
    [[nodiscard]] QRawFont reopen() const;

private:
    [[nodiscard]] const QRawFont& font() const { return own_.font(); }

    mutable SizedFonts own_;
    Origin origin_;
};

/// The fonts of glyph sources for a thread other than the one that measures text, made as they are first needed.
/// What one thread draws at a size looks the same as what another draws at that size.
class ThreadFonts {
public:
    ThreadFonts() = default;
    ThreadFonts(const ThreadFonts&) = delete;
    ThreadFonts& operator=(const ThreadFonts&) = delete;

    [[nodiscard]] SizedFonts& of(const GlyphSource& source) {
        if (last_ != nullptr && lastSource_ == &source) return *last_;
        auto found = fonts_.find(&source);
        if (found == fonts_.end()) found = fonts_.emplace(&source, std::make_unique<SizedFonts>(source.reopen())).first;
        lastSource_ = &source;
        return *(last_ = found->second.get());
    }

private:
    std::unordered_map<const GlyphSource*, std::unique_ptr<SizedFonts>> fonts_;
    const GlyphSource* lastSource_ = nullptr;
    SizedFonts* last_ = nullptr;
};

/// How one character shows.
struct Glyph {
    enum class Kind : std::uint8_t { Unknown, Invisible, FromFont, Drawn, Missing };

    double advance = 0; ///< in ems
    const GlyphSource* source = nullptr;
    std::uint32_t index = 0;
    Kind kind = Kind::Unknown;
};

/// A family in one weight and slant together with its fallbacks, at no particular size. Typefaces live as long as the
/// process and look each character up once.
///
/// Typefaces are made and characters looked up by the thread that measures text. Any thread may call `get` and
/// `glyph` for text that has been measured: what they answer then is only read.
class Typeface {
public:
    /// Only the bold and italic bits of `face` count.
    [[nodiscard]] static const Typeface& get(FontFamily family, Face face, std::span<const FontFamily> fallbacks);

    Typeface(FontFamily family, Face face, std::span<const FontFamily> fallbacks);

    [[nodiscard]] FontFamily family() const { return family_; }
    [[nodiscard]] Face face() const { return face_; }
    [[nodiscard]] std::span<const FontFamily> fallbacks() const { return fallbacks_; }
    /// In ems.
    [[nodiscard]] const FontMetrics& metrics() const { return metrics_; }

    [[nodiscard]] const Glyph& glyph(char32_t character) const {
        if (character >= common_.size()) return other(character);
        const Glyph& known = common_[character];
        return known.kind != Glyph::Kind::Unknown ? known : learnCommon(character);
    }

private:
    [[nodiscard]] Glyph lookUp(char32_t character) const;
    /// The first time a common character is asked for.
    [[nodiscard]] const Glyph& learnCommon(char32_t character) const;
    /// Drawing may set a bracket of right-to-left text facing the other way, on a thread that must find the mirrored
    /// glyph already known: it is learnt with the bracket's own, on the thread that measures.
    void learnMirrorOf(char32_t character) const;
    /// Beyond the common characters, where a look-up may move what another thread reads.
    [[nodiscard]] const Glyph& other(char32_t character) const;

    FontFamily family_;
    Face face_;
    std::vector<FontFamily> fallbacks_;
    QStringList searchOrder_;
    FontMetrics metrics_;
    mutable std::array<Glyph, 0x400> common_; // Latin and Greek
    mutable std::mutex othersLock_;
    mutable std::unordered_map<char32_t, Glyph> others_; ///< under `othersLock_`; its nodes never move
};

/// Whether a character has a mirror image for right-to-left text: brackets, angles and the like.
inline bool isMirrored(char32_t character) {
    // Those of ASCII, in two words of bits: ( ) < > and [ ] { }.
    constexpr std::uint64_t kBelow64 = (1ULL << '(') | (1ULL << ')') | (1ULL << '<') | (1ULL << '>');
    constexpr std::uint64_t kBelow128 =
        (1ULL << ('[' - 64)) | (1ULL << (']' - 64)) | (1ULL << ('{' - 64)) | (1ULL << ('}' - 64));
    if (character < 64) return (kBelow64 >> character) & 1;
    if (character < 128) return (kBelow128 >> (character - 64)) & 1;
    return QChar::hasMirrored(character);
}

inline constexpr char32_t kFirstArabicLetter = 0x0621;
inline constexpr char32_t kLastArabicLetter = 0x064A;

/// Walks a run character by character. Measuring and drawing both go through here, so they cannot disagree. Arabic
/// letters take the shapes that join them to their neighbours in the run.
///
/// Calls `visit(character, glyph, units, advance)`, the advance in points.
template <class Visit>
void walkRun(const Font& font, std::u16string_view text, TextSpacing spacing, Visit visit) {
    constexpr double kCondensedEms = -0.04;
    constexpr double kExtendedEms = 0.08;
    const Typeface& typeface = font.typeface();
    const double size = font.size();
    const double tracking =
        size * (((font.face() & kCondense) ? kCondensedEms : 0) + ((font.face() & kExtend) ? kExtendedEms : 0));

    for (std::size_t i = 0; i < text.size();) {
        char32_t character = text[i];
        std::size_t units = 1;
        if (QChar::isHighSurrogate(character) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1])) {
            character = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        const Glyph* glyph = &typeface.glyph(character);
        if (character >= kFirstArabicLetter && character <= kLastArabicLetter) {
            static constexpr Glyph kNone{.kind = Glyph::Kind::Invisible};
            const char32_t form = joinedForm(text, i);
            // An alef shows in the lam's ligature, when the fonts have one.
            const char32_t shown = form == kJoinedIntoLigature ? joinedForm(text, i - 1) : form;
            const Glyph& joined = typeface.glyph(shown);
            if (joined.kind != Glyph::Kind::Missing) glyph = form == kJoinedIntoLigature ? &kNone : &joined;
        }
        double advance = 0;
        if (glyph->advance > 0) {
            advance = glyph->advance * size + tracking + (character == U' ' ? spacing.perSpace : spacing.perCharacter);
        }
        visit(character, *glyph, units, advance);
        i += units;
    }
}

} // namespace quillet::gfx
