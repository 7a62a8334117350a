/*
 * Turns a file into one string and a table of its lines, so that a reader can find its tags by
 * offset and copy out ranges. Plain text is decoded and cleaned here; RTF is loaded into a
 * formatted text of the document, and the string is taken from that, so that the same offsets
 * serve both for searching and for copying with the formatting. That formatted text lives until
 * the destructor deletes it.
 */
#include "import/TaggedLines.h"

#include "model/documents/MDocument.h"
#include "model/text/TextFormat.h"
#include "platform/os/Unicode.h"
#include "richtext/document/Blocks.h"
#include "util/files/FileChecks.h"

namespace quillet {
namespace {

constexpr char16_t kLineEnd = u'\r';
constexpr char16_t kByteOrderMark = 0xFEFF;

/// UTF-16 after its mark, UTF-8 when it is that, and otherwise the code page that goes with the line ends.
std::u16string decode(std::string_view bytes) {
    if (std::optional<std::u16string> text = fromMarkedUtf16(bytes)) return std::move(*text);
    if (isValidUtf8(bytes)) return fromUtf8(bytes);
    // A file without any line feed is taken for Mac text. The choice matters for accents: byte 8E
    // is "é" in Mac Roman and "Ž" in Windows-1252.
    return decodeText(bytes.find('\n') == bytes.npos ? CodePage::MacRoman : CodePage::Windows1252, bytes);
}

/// With the engine's line ends, and without the control characters that mean something else to it.
std::u16string plainTextOf(ByteSpan file) {
    std::u16string text;
    char16_t previous = 0;
    for (const char16_t unit : decode(std::string(file.begin(), file.end()))) {
        // The line feed of a CR LF pair matches neither branch and is dropped, so "a\r\nb\nc"
        // becomes "a\rb\rc".
        if (unit == u'\r' || (unit == u'\n' && previous != u'\r'))
            text += kLineEnd;
        else if ((unit >= u' ' || unit == u'\t') && unit != kByteOrderMark && unit != MString::kMarker)
            text += unit;
        previous = unit;
    }
    return text;
}

} // namespace

TaggedLines::TaggedLines(ByteSpan file, TaggedForm form, MDocument& document) : document_(document) {
    if (form == TaggedForm::PlainText) {
        text_ = plainTextOf(file);
    } else {
        formatted_ = document.newFormattedText();
        // A failure leaves the string empty, and so the table of lines too.
        failure_ = formatted_->importContentTellingWhy(file, TextFormat::Rtf);
        if (failure_ == 0)
            if (const FormattedTextAccess doc{formatted_}) text_ = rtGetText(*doc);
    }
    // Ranges exclude the line end: "a\r\rb" gives 0-1, 2-2 and 3-4. A line end that closes the
    // text opens no further line.
    for (std::size_t start = 0; start < text_.size();) {
        const std::size_t end = std::min(text_.find(kLineEnd, start), text_.size());
        lines_.push_back({static_cast<std::int32_t>(start), static_cast<std::int32_t>(end)});
        start = end + 1;
    }
}

TaggedLines::~TaggedLines() {
    static_cast<void>(succeeds([this] { document_.deleteFormattedText(formatted_.get()); }));
}

TextRange TaggedLines::rangeOf(int first, int end) const {
    end = std::min(end, count());
    while (end > first && lines_[end - 1].isEmpty()) --end;
    return end > first ? TextRange{lines_[first].start, lines_[end - 1].end} : TextRange{};
}

// Makes each run of blanks and line ends one blank, with none at either end: " Ans:\r\r B "
// becomes "Ans: B". Tabs stay.
MString TaggedLines::normalised(TextRange range) const {
    std::u16string result;
    for (const char16_t unit : std::u16string_view{text_}.substr(range.start, range.end - range.start)) {
        if (unit != u' ' && unit != kLineEnd)
            result += unit;
        else if (!result.empty() && result.back() != u' ')
            result += u' ';
    }
    if (result.ends_with(u' ')) result.pop_back();
    return result;
}

// Leading blanks and line ends are passed over without counting as units: skipping 2 in "  A) x"
// leaves " x". The start never passes the range's end.
TextRange TaggedLines::skipping(TextRange range, int units) const {
    while (!range.isEmpty() && (text_[range.start] == u' ' || text_[range.start] == kLineEnd)) ++range.start;
    return {std::min(range.start + units, range.end), range.end};
}

MRefPtr<MFormattedText> TaggedLines::formattedCopyOf(TextRange range) const {
    const auto copy = dbNew<MFormattedText>();
    copy->copyRangeFrom(formatted_, range.start, range.end);
    return copy;
}

void TaggedLines::copyInto(MFormattedText& target, TextRange range, const MFont& style) const {
    if (formatted_ && !range.isEmpty()) return target.copyFrom(formattedCopyOf(range));
    // Plain text brings no font, so the style is set before the text goes in. Insertion at offset
    // 0 puts it ahead of what the target holds, on which prependTo relies for plain files.
    target.applyTextStyle(style);
    target.insertPlainText(text_.substr(range.start, range.end - range.start), 0);
}

void TaggedLines::prependTo(MFormattedText& target, TextRange range, const MFont& style) const {
    if (!formatted_ || range.isEmpty()) return copyInto(target, range, style);
    // The range is copied to a text of its own, joined there with the target's content, and the
    // result copied back.
    const auto joined = formattedCopyOf(range);
    joined->insertDocumentOf(&target);
    target.copyFrom(joined);
}

} // namespace quillet
