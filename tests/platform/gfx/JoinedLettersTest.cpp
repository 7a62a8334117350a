/*
 * Puts PDFs through withLettersOfJoinedForms and checks that the text reads as ordinary Arabic
 * letters while the page keeps its look. The first tests let Qt write a real page, then have
 * external PDF tools extract its text and render it before and after. The layout tests build small
 * PDFs by hand: one group has maps that must be rewritten, the other has layouts that must come
 * back byte for byte with one line in the maintenance log. That log writer is shared by the
 * process, so LoggedLines swaps it for one case and puts it back.
 */
#include "platform/gfx/printing/JoinedLetters.h"

#include "platform/gfx/ImageFile.h"
#include "platform/gfx/qt/Application.h"
#include "platform/os/FileSystem.h"
#include "platform/os/MaintenanceLog.h"
#include "support/HandMadePdf.h"
#include "support/Pixels.h"
#include "support/Programs.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <string>
#include <vector>

namespace quillet::gfx {
namespace {

using test::outputOf;

/// Words whose letters join, with a lam that takes the alef after it into one glyph and a beh in each of its four
/// forms.
const QString kWritten = QString::fromUtf16(u"\u0627\u0644\u0633\u0644\u0627\u0645 \u0628\u0628\u0628 \u0628");

/// A page as the PDF writer writes it, with `text` on it.
Bytes writtenPdf(const QString& text) {
    // Fonts and text painting in Qt need the application object, so it has to exist before the
    // painter does.
    qt::ensureApplication();
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    {
        // Leaving this block ends the painter first and then the writer, which completes the file
        // in the buffer. Bytes taken from the buffer inside the block would be an unfinished PDF.
        QPdfWriter writer{&file};
        writer.setPageSize(QPageSize{QSizeF{144, 48}, QPageSize::Point});
        writer.setPageMargins({});
        QPainter painter{&writer};
        painter.setFont(QFont{"DejaVu Sans", 14});
        painter.drawText(QRectF{painter.window()}, Qt::AlignCenter, text);
    }
    return {file.data().begin(), file.data().end()};
}

// The range runs from the start of Arabic Presentation Forms-A and stops one short of U+FEFF, the
// byte order mark, so that a mark in extracted text does not count as a joined form.
bool holdsPresentationForms(const QString& text) {
    return std::ranges::any_of(text, [](QChar c) { return c.unicode() >= 0xFB50 && c.unicode() <= 0xFEFE; });
}

class JoinedLettersTest : public testing::Test {
protected:
    QString textOf(const std::string& pdf) { return QString::fromStdString(outputOf("pdftotext", {pdf, "-"})); }
    // At 144 dots an inch a page of 144 by 48 points becomes 288 by 96 pixels. With no output name
    // given, pdftoppm writes the PNG to standard output.
    Image pageOf(const std::string& pdf) {
        return readImage(asBytes(outputOf("pdftoppm", {"-png", "-r", "144", pdf})));
    }

    // Stands before the two paths because members are initialised in order of declaration and both
    // paths are made from it.
    test::TempFolder folder;
    const std::string before = folder / "before.pdf";
    const std::string after = folder / "after.pdf";
};

TEST_F(JoinedLettersTest, AReaderReadsTheLettersThatWereWrittenAndThePageLooksAsItDid) {
    const Bytes written = writtenPdf(kWritten);
    os::writeFile(before, written);
    os::writeFile(after, withLettersOfJoinedForms(written));
    // Establishes the premise: if the untouched file already read as plain letters, the checks
    // below would pass without any conversion.
    ASSERT_TRUE(holdsPresentationForms(textOf(before)));

    const QString read = textOf(after);
    EXPECT_TRUE(read.contains(kWritten)) << read.toStdString();
    EXPECT_FALSE(holdsPresentationForms(read)) << read.toStdString();
    outputOf("qpdf", {"--check", after});
    EXPECT_TRUE(test::sameImage(pageOf(after), pageOf(before)));
}

TEST_F(JoinedLettersTest, ADocumentWithoutJoinedFormsComesBackAsItWas) {
    const Bytes latin = writtenPdf("Caf\u00E9 12");
    EXPECT_EQ(withLettersOfJoinedForms(latin), latin);
}

/// The maintenance log's lines while it lives.
class LoggedLines {
public:
    // The lambda captures nothing and reaches the collected lines through the static function.
    // They outlive each LoggedLines, hence the clearing here, which makes every new one start
    // empty.
    LoggedLines() : previous_(os::setMaintenanceLogWriter([](std::string_view line) { lines().emplace_back(line); })) {
        lines().clear();
    }
    ~LoggedLines() { os::setMaintenanceLogWriter(previous_); }
    // A copy would put the previous writer back when the first of the two ended, while the other
    // was still collecting.
    LoggedLines(const LoggedLines&) = delete;
    LoggedLines& operator=(const LoggedLines&) = delete;

    static std::vector<std::string>& lines() {
        static std::vector<std::string> theLines;
        return theLines;
    }

private:
    os::MaintenanceLogWriter previous_;
};

/// A lam-alef ligature, which reads as alef and lam.
const std::string kLigatureMap = test::HandMadePdf::characterMap("1 beginbfchar\n<0001> <FEFB>\nendbfchar");
// The two letters as UTF-16 in hexadecimal, four digits each: U+0627, then U+0644.
const std::string kLigatureLetters = "<06270644>";
const std::string kFont = "<< /Type /Font /ToUnicode 4 0 R >>";

test::HandMadePdf withMap(const std::string& map, const std::string& entries = {}) {
    return test::HandMadePdf{}.object(3, kFont).object(4, test::HandMadePdf::stream(map, entries));
}

// Replaces the last occurrence only, since the parts to be altered stand at the end of the file.
// Text without `from` comes back unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.rfind(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(JoinedLettersLayoutTest, AMapInTheWritersLayoutGetsItsLettersAndTheTableItsNewOffsets) {
    // Codes 1, 2 and 3 stand for U+FE8D, U+FE8E and U+FE8F. Their letters are U+0627, U+0627 and
    // U+0628, which no longer count up by one, so the range needs a list instead of a single
    // start.
    const std::string consecutive = test::HandMadePdf::characterMap("1 beginbfrange\n<0001> <0003> <FE8D>\nendbfrange");
    for (const auto& [map, letters] : {std::pair{kLigatureMap, kLigatureLetters},
                                       // Two forms of alef and an isolated beh, as the writer writes a run of glyphs.
                                       std::pair{consecutive, std::string{"<0001> <0003> [<0627> <0627> <0628> ]"}}}) {
        // Object 5 follows the map, so its offset moves when the map changes length and the table
        // has to follow.
        const Bytes pdf = withMap(map).object(5, "<< /After true >>").bytes();
        test::TempFolder folder;
        const std::string path = folder / "letters.pdf";
        os::writeFile(path, withLettersOfJoinedForms(pdf));
        const std::string after{asText(os::readFile(path))};
        EXPECT_NE(after.find(letters), std::string::npos) << after;
        // Every object still stands where the table says it does.
        test::outputOf("qpdf", {"--check", path});
    }
}

struct Layout {
    const char* why; ///< What the log says of it.
    std::string pdf;
};

std::string text(const test::HandMadePdf& pdf) {
    const Bytes bytes = pdf.bytes();
    return std::string{asText(bytes)};
}

std::vector<Layout> layoutsOtherThanTheWriters() {
    const std::string written = text(withMap(kLigatureMap));
    // Ten characters are the nine of the keyword and its line break, so this begins with the
    // digits of the offset and runs to the end of the file.
    const std::string tableAt = written.substr(written.rfind("startxref") + 10);
    // A complete object, placed inside the stream of object 4 in the last case, so that the map of
    // object 5 lies within another map.
    const std::string inner = "5 0 obj\n" + test::HandMadePdf::stream(kLigatureMap) + "\nendobj";
    return {
        {"it has no startxref", written.substr(0, written.rfind("startxref"))},
        {"its startxref leads to no cross-reference table",
         replaced(written, "startxref\n" + tableAt, "startxref\n9\n%%EOF\n")},
        {"it was added to (/Prev)", text(withMap(kLigatureMap).trailer("/Prev 9 "))},
        {"an entry of its cross-reference table cannot be read",
         replaced(written, "00000 n \ntrailer", "00000 x \ntrailer")},
        {"an object stands after its cross-reference table", text(withMap(kLigatureMap).afterTable(6, "<< >>"))},
        {"a map is compressed (/Filter)", text(withMap(kLigatureMap, " /Filter /FlateDecode"))},
        {"a map's /Length is kept in an object of its own",
         text(withMap(kLigatureMap, "/Length 6 0 R").object(6, std::to_string(kLigatureMap.size())))},
        {"a map's dictionary holds another", text(withMap(kLigatureMap, " /DecodeParms << >>"))},
        {"two of its maps overlap", text(test::HandMadePdf{}
                                             .object(3, "<< /Type /Font /ToUnicode 4 0 R /ToUnicode 5 0 R >>")
                                             .object(4, test::HandMadePdf::stream(kLigatureMap + "\n" + inner + "\n"))
                                             .listed(5))},
    };
}

TEST(JoinedLettersLayoutTest, AFileLaidOutOtherwiseComesBackAsItWasAndTheLogSaysWhy) {
    for (const Layout& layout : layoutsOtherThanTheWriters()) {
        SCOPED_TRACE(layout.why);
        const LoggedLines logged;
        const Bytes pdf{layout.pdf.begin(), layout.pdf.end()};
        EXPECT_EQ(withLettersOfJoinedForms(pdf), pdf);
        // Must stop the case on failure, because front() on an empty list is undefined.
        ASSERT_EQ(LoggedLines::lines().size(), 1U);
        EXPECT_THAT(LoggedLines::lines().front(), testing::EndsWith(layout.why));
    }
}

} // namespace
} // namespace quillet::gfx
