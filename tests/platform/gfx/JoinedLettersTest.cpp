#include "platform/gfx/printing/JoinedLetters.h"

#include "platform/gfx/ImageFile.h"
#include "platform/gfx/qt/Application.h"
#include "platform/os/FileSystem.h"
#include "support/Pixels.h"
#include "support/Programs.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace quillet::gfx {
namespace {

using test::outputOf;

/// Words whose letters join, with a lam that takes the alef after it into one glyph and a beh in each of its four
/// forms.
const QString kWritten = QString::fromUtf16(u"\u0627\u0644\u0633\u0644\u0627\u0645 \u0628\u0628\u0628 \u0628");

/// A page as the PDF writer writes it, with `text` on it.
Bytes writtenPdf(const QString& text) {
    qt::ensureApplication();
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer{&file};
        writer.setPageSize(QPageSize{QSizeF{144, 48}, QPageSize::Point});
        writer.setPageMargins({});
        QPainter painter{&writer};
        painter.setFont(QFont{"DejaVu Sans", 14});
        painter.drawText(QRectF{painter.window()}, Qt::AlignCenter, text);
    }
    return {file.data().begin(), file.data().end()};
}

bool holdsPresentationForms(const QString& text) {
    return std::ranges::any_of(text, [](QChar c) { return c.unicode() >= 0xFB50 && c.unicode() <= 0xFEFE; });
}

class JoinedLettersTest : public testing::Test {
protected:
    QString textOf(const std::string& pdf) { return QString::fromStdString(outputOf("pdftotext", {pdf, "-"})); }
    Image pageOf(const std::string& pdf) {
        return readImage(asBytes(outputOf("pdftoppm", {"-png", "-r", "144", pdf})));
    }

    test::TempFolder folder;
    const std::string before = folder / "before.pdf";
    const std::string after = folder / "after.pdf";
};

TEST_F(JoinedLettersTest, AReaderReadsTheLettersThatWereWrittenAndThePageLooksAsItDid) {
    const Bytes written = writtenPdf(kWritten);
    os::writeFile(before, written);
    os::writeFile(after, withLettersOfJoinedForms(written));
    ASSERT_TRUE(holdsPresentationForms(textOf(before)));

    const QString read = textOf(after);
    EXPECT_TRUE(read.contains(kWritten)) << read.toStdString();
    EXPECT_FALSE(holdsPresentationForms(read)) << read.toStdString();
    outputOf("qpdf", {"--check", after});
    EXPECT_TRUE(test::sameImage(pageOf(after), pageOf(before)));
}

TEST_F(JoinedLettersTest, ADocumentWithoutJoinedFormsOrLaidOutOtherwiseComesBackAsItWas) {
    const Bytes arabic = writtenPdf(kWritten);
    const std::string_view text = asText(arabic);
    const auto cut = [&](std::string_view mark) {
        return Bytes{arabic.begin(), arabic.begin() + static_cast<std::ptrdiff_t>(text.rfind(mark))};
    };
    Bytes moved = arabic;
    moved[text.rfind("xref") + 1] = 'X';
    for (const Bytes& pdf : {writtenPdf("Caf\u00E9 12"), cut("startxref"), cut("trailer"), moved})
        EXPECT_EQ(withLettersOfJoinedForms(pdf), pdf);
}

} // namespace
} // namespace quillet::gfx
