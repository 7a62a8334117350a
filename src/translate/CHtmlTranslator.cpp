/*
 * Writes a document as HTML, turning graphics, drawn equations and characters that browsers may
 * lack into picture files. Objects are sorted by type and by the markers in their template, and
 * what is not handled here goes to the base translators. The picture routes meet in writePicture,
 * which fills a template with the file's reference and size; they differ only in where the file
 * comes from, a resolved graphic or a drawn range of the document. The export context is shared
 * state: it sets how characters are written, the format of drawn pictures and the base name of the
 * next file.
 */
#include "translate/CHtmlTranslator.h"

#include "embed/EmbedTree.h"
#include "model/graphics/GraphicRef.h"
#include "platform/gfx/Characters.h"
#include "platform/os/Unicode.h"
#include "richtext/layout/query/RangeBounds.h"
#include "translate/ExportContext.h"
#include "translate/HtmlCleanup.h"
#include "translate/Translate.h"
#include "translate/templates/Markers.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr char32_t kLastByte = 0xFF;
// A character above this takes two UTF-16 units, and so two offsets in the document.
constexpr char32_t kLastUnit = 0xFFFF;

/// Sorted.
constexpr std::u32string_view kPictureCharacters =
    U"\u207A\u207B\u2110\u2112\u211B\u212F\u2135\u2196\u2197\u2198\u2199\u21CC\u21D0\u21D1\u21D2\u21D3\u21D4\u21D5"
    U"\u2200\u2203\u2205\u2207\u2208\u2209\u2213\u2217\u2218\u2220\u2223\u2225\u2227\u2228\u222A\u2234\u2245\u2250"
    U"\u2262\u226E\u226F\u2270\u2271\u2282\u2283\u2284\u2285\u2286\u2287\u2288\u2289\u2295\u2297\u2298\u2299\u22A5"
    U"\u25AD\u25B1\u25B3\u2713\u2921\u2922\u299C\u2AFD\uE001\uE002\uE003\uE004\uE005\uE006\uE007\uE008\uE009";

/// Names the next picture for as long as it lives.
class BaseNameScope {
public:
    // The old name is copied before the body sets the new one, so the destructor can put it back
    // on every way out of the block, exceptions included.
    explicit BaseNameScope(const MString& name) : before_(exportContext().pictureBaseName) { setPictureBaseName(name); }
    ~BaseNameScope() { setPictureBaseName(before_); }
    BaseNameScope(const BaseNameScope&) = delete;
    BaseNameScope& operator=(const BaseNameScope&) = delete;

private:
    MString before_;
};

/// A picture of one character can neither join its neighbours nor follow their reading order, and a mark in a picture
/// of its own has nothing to sit on: the browser is left to show those.
bool standsAsPicture(char32_t character) {
    return !gfx::isRightToLeftCharacter(character) && !gfx::isCombiningMark(character);
}

} // namespace

// The search relies on the list being in code point order; a character added out of place could be
// missed and written as text.
bool CHtmlTranslator::canWriteCharacter(char32_t character) const {
    return !std::ranges::binary_search(kPictureCharacters, character);
}

// The order of the tests decides. Markup characters never go out raw, even in AsTheyAre. U+00E9
// goes out as it is in that mode and through the base filter's entity in the others. U+2200 is in
// the picture list, so every mode draws it here. A Hebrew letter stays text even in Pictures mode,
// because standsAsPicture refuses it.
void CHtmlTranslator::writeEntity(char32_t character, RtOffset offset) {
    const ExportCharMode mode = exportContext().exportCharMode;
    const bool isMarkup = character == U'<' || character == U'>' || character == U'&';
    const bool fits = character <= kLastByte || hasFlag(RtFilterFlag::Unicode);
    std::u16string units;
    appendCodePoint(units, character);

    if (mode == ExportCharMode::AsTheyAre && !isMarkup && fits && canWriteCharacter(character))
        writeString(units);
    else if (character <= kLastByte)
        HtmlExportFilter::writeEntity(character, offset);
    else if ((mode != ExportCharMode::Pictures || !standsAsPicture(character)) && canWriteCharacter(character))
        writeString(rtEscapeHtml(units));
    else
        writeCharacterPicture(character, offset);
}

void CHtmlTranslator::writeCharacterPicture(char32_t character, RtOffset offset) {
    // The name holds the code in decimal, so U+2200 gives "U8704". A base name that ends in "_r"
    // passes that ending on to the character's file.
    const MString name = "U" + MString(static_cast<long>(character));
    const BaseNameScope named{exportContext().pictureBaseName.endsWith("_r") ? name + "_r" : name};
    const RtRange range{offset, offset + (character > kLastUnit ? 2 : 1)};
    writePicture(writeTextPicture(document(), range, exportContext().exportGraphicsFormat), findTemplate(u"~graphic"),
                 name);
}

void CHtmlTranslator::translateObject(RtSubref& object, RtOffset offset) {
    const TemplateCode type = getEmbedType(&object);
    if (isResourceCode(type))
        return writeGraphic(resolveGraphic(object), TextFormat::Jpeg, withFences(object, findTemplate(u"~graphic")));

    // The template is looked at before the kind of object, so a field whose template has a picture
    // marker is drawn and not written as text. A derived class that overrides getTemplate takes
    // part in this choice.
    const MString pattern = getTemplate(object);
    if (pattern.contains("~giff") || pattern.contains("~jpeg"))
        writeEquationPicture(offset, pattern);
    else if (pattern.contains("~mml"))
        writeMathML(offset, pattern);
    else if (isFieldEmbed(type))
        writeString(expandEmbed(object));
    else
        CTemplateTranslator::translateObject(object, offset);
}

MString CHtmlTranslator::translateEmbedText(RtSubref& object) {
    return extractBody(CTemplateTranslator::translateEmbedText(object), tagPrefix);
}

void CHtmlTranslator::writeGraphic(const GraphicRef& graphic, TextFormat format, const MString& pattern) {
    writePicture(writeGraphicPicture(graphic, format), pattern, graphic.getFileSafeName());
}

void CHtmlTranslator::writeEquationPicture(RtOffset offset, const MString& pattern) {
    writePicture(writeTextPicture(document(), RtRange{offset, offset + 1}, exportContext().exportGraphicsFormat),
                 pattern, "equation");
}

void CHtmlTranslator::writePicture(const std::optional<PictureFile>& file, const MString& pattern,
                                   const MString& subject) {
    // No file leaves a message in the page, while a file with an empty reference leaves nothing at
    // all.
    if (!file) return writeString(u"Could not convert image:" + rtEscapeHtml(subject));
    if (file->reference.isEmpty()) return;
    const MString reference = rtEscapeHtml(file->reference);
    // Three markers take the same reference, so a template may use whichever it has.
    writeString(fillTemplate(pattern, {{u"~%1", reference},
                                       {u"~giff", reference},
                                       {u"~jpeg", reference},
                                       {u"~%width", MString(file->size.width)},
                                       {u"~%height", MString(file->size.height)}}));
}

void CHtmlTranslator::writeMathML(RtOffset offset, const MString& pattern) {
    const RtRange range{offset, offset + 1};
    const MString translated = translateToString(document(), TextFormat::MathML, {.range = range});
    if (translated.isEmpty()) return;
    // Both the file and this page have one byte for a character.
    MString math;
    // nextCodePoint moves `next` on, past both halves of a surrogate pair, so such a character
    // becomes one reference and not two. A minus sign, U+2212, becomes "&#8722;".
    for (std::size_t next = 0; next < translated.view().size();) {
        const char32_t character = nextCodePoint(translated, next);
        math += character < 0x80 ? MString(static_cast<char16_t>(character))
                                 : "&#" + MString(static_cast<long>(character)) + ";";
    }

    // This text stays in the page when the template names neither way of passing the mathematics,
    // or when the file cannot be written.
    MString source = "error-mml-script-error";
    if (pattern.contains("SRC")) {
        const MString line = math + u'\n';
        // The loop above left only units below 0x80, so narrowing each one to a byte loses
        // nothing.
        source = rtEscapeHtml(writeExportFile(Bytes(line.begin(), line.end()), "mml").value_or(source));
    } else if (pattern.contains("MMLDATA")) {
        source = math;
    }
    const gfx::Rect bounds = rtGetRangeBounds(document(), range).rect;
    writeString(fillTemplate(pattern, {{u"~mml", source},
                                       {u"WIDTH=\"##\"", "WIDTH=\"" + MString(bounds.width()) + u'"'},
                                       {u"HEIGHT=\"##\"", "HEIGHT=\"" + MString(bounds.height()) + u'"'}}));
}

} // namespace quillet
