/*
 * Checks the heading put above a mail message, first as plain text and then on the pages of a PDF.
 * The heading is built as one string with padded columns, and printMessage sets it before the
 * body. The printed pages are read back as text to see that the heading comes first and that no
 * line of a long body is lost.
 */
#include "delivery/mail/MessagePrinting.h"
#include "model/text/MFormattedText.h"
#include "platform/os/FileSystem.h"
#include "support/ModelFixture.h"
#include "support/PrintedPages.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

using testing::ContainsRegex;
using testing::HasSubstr;

class MessagePrintingTest : public test::ModelFixture {
protected:
    const MessageHeading heading_{.from = "Adams, Ann",
                                  .subject = "Fractions and decimals, once more from the top",
                                  .to = "Teacher, Ms",
                                  .date = "12/28/26",
                                  .course = "BIO",
                                  .section = "01"};
    test::TempFolder folder_;
};

// Values are padded or cut to a fixed width: 50 for From, 30 for Subj and Date, 25 for To. So
// "Adams, Ann", 10 characters, gets 40 blanks, the subject stops after 30 at "once m", and the
// date's 8 characters get 22. Two more blanks part the columns.
TEST_F(MessagePrintingTest, TheHeadingCutsEachFieldToItsColumn) {
    EXPECT_EQ(receivedMessageHeading(heading_),
              "From: Adams, Ann" + std::string(40, ' ') + "\n\nSubj: Fractions and decimals, once m  To: Teacher, Ms" +
                  std::string(14, ' ') + "\n\nDate: 12/28/26" + std::string(22, ' ') + "  Course/Sec: BIO-01\n\n");
    EXPECT_THAT(composedMessageHeading(heading_), testing::StartsWith("To: Teacher, Ms "));
    EXPECT_THAT(composedMessageHeading(heading_), HasSubstr("  From: Adams, Ann"));
}

TEST_F(MessagePrintingTest, APrintedMessageHasItsHeadingAboveTheTextOnItsPages) {
    auto body = dbNew<MFormattedText>();
    std::string lines;
    for (int line = 1; line <= 120; ++line) lines += "line" + std::to_string(line) + "\r";
    body->appendPlainText(MString::fromMacRoman(lines));
    // Taken before printing, to show at the end that the heading was not added to the caller's own
    // text.
    const std::int32_t length = body->getTextLength();

    const std::string pdf = os::joinPath(folder_.path(), "message.pdf");
    ASSERT_TRUE(printMessage(receivedMessageHeading(heading_), body, messagePageSetup(), PrintRequest::toPdf(pdf)));
    const std::vector<std::string> pages = test::pdfPages(pdf);
    ASSERT_GE(pages.size(), 2u);
    EXPECT_THAT(pages[0], ContainsRegex("From: Adams, Ann\\s+Subj: Fractions and decimals, once m\\s+To: Teacher, Ms"
                                        "\\s+Date: 12/28/26\\s+Course/Sec: BIO-01\\s+line1\\s"));
    EXPECT_THAT(pages.back(), HasSubstr("line120"));
    // The heading does not contain "line", so exactly 120 means that none was dropped or printed
    // twice at a page break.
    EXPECT_EQ(test::countOf(test::joined(pages), "line"), 120);
    EXPECT_EQ(body->getTextLength(), length) << "the window's text is left as it was";
}

} // namespace
} // namespace quillet
