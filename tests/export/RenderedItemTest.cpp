/*
 * Exports single bank questions as rendered text and checks the plain, MathML, HTML and markup
 * forms. A case adds a question to the fixture's bank and hands its node to one helper, which runs
 * the writer and returns UTF-8 text to search.
 */
#include "export/testbank/RenderedQuestionWriter.h"

#include "export/testbank/CTestbankExport.h"
#include "model/sets/MBook.h"
#include "render/context/ItemDisplayContext.h"
#include "support/Algorithmic.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "translate/ExportContext.h"
#include "util/files/LineFile.h"

#include <gmock/gmock.h>
#include <tinyxml2.h>

namespace quillet::test {
namespace {

using testing::HasSubstr;

class RenderedItemTest : public ModelFixture {
protected:
    // The settings are filled before the writer is built from them. With parts left empty, the
    // answer stays out of the text.
    std::string rendered(ExportTextKind kind, MNode& node, const MString& parts = {}) {
        CTestbankExport command{*bank.book, nullptr};
        command.getSettings().textKind = kind;
        command.getSettings().fieldLetters = parts;
        RenderedQuestionWriter writer{command.getSettings()};
        LineFile file;
        writer.writeQuestion(command, file, node);
        return file.getText().toUtf8();
    }

    TestBank bank{pathOf("Bank.BOK")};
    const ExportScope scope{MString::fromUtf8(folder.path()), pathOf("")};
};

TEST_F(RenderedItemTest, ATrueFalseAnswerIsOneWordAndTheExportChoosesTheParts) {
    const auto node = bank.add({.type = QuestionType::TrueFalse, .text = "Zero is even.", .isTrue = true});
    EXPECT_THAT(rendered(ExportTextKind::Plain, *node), testing::Not(HasSubstr("TRUE")));
    const std::string text = rendered(ExportTextKind::Plain, *node, MString{PartCode::Answer});
    EXPECT_THAT(text, HasSubstr("Zero is even."));
    EXPECT_THAT(text, HasSubstr("TRUE"));
    EXPECT_THAT(text, testing::Not(HasSubstr("FALSE")));
}

TEST_F(RenderedItemTest, XhtmlWithMathMLIsWellFormed) {
    const auto node = bank.add({.text = "Which is <prime>?", .answers = {"4", "*5 & 7"}});
    const std::string xhtml = rendered(ExportTextKind::MathML, *node);
    // A document needs a single root, so the fragment is wrapped in one that declares both
    // prefixes. For empty output, npos + 1 wraps to 0 and the substring is empty.
    const std::string page =
        "<item xmlns:xhtml=\"x\" xmlns:mathml=\"m\">" + xhtml.substr(0, xhtml.find_last_not_of("\r\n") + 1) + "</item>";
    tinyxml2::XMLDocument xml;
    EXPECT_EQ(xml.Parse(page.c_str()), tinyxml2::XML_SUCCESS) << xhtml;
    EXPECT_THAT(xhtml, HasSubstr("&lt;prime&gt;"));
    EXPECT_THAT(xhtml, HasSubstr("5 &amp; 7"));
}

TEST_F(RenderedItemTest, HtmlAndMarkupModesWriteTheTextItselfNotPicturesOfIt) {
    const auto node = bank.add({.text = "", .answers = {"*half", "a third"}});
    setMarkup(*node->getQuestion()->getText(), uR"(Is \dhalf\d of it \f\o1\x2\x\f?)");
    const std::string html = rendered(ExportTextKind::Html, *node);
    EXPECT_THAT(html, HasSubstr("Is <b>half</b> of it "));
    EXPECT_THAT(html, HasSubstr("a third"));
    // The question's own text has no angle brackets, so unequal counts would mean a broken tag.
    EXPECT_EQ(std::ranges::count(html, '<'), std::ranges::count(html, '>'));
    const std::string markup = rendered(ExportTextKind::Markup, *node);
    // The \d pair around "half" is dropped here, while the fraction's codes from \f to \f stay
    // exactly as they were set.
    EXPECT_THAT(markup, HasSubstr(R"(Is half of it \f\o1\x2\x\f?)"));
    EXPECT_THAT(markup, HasSubstr("a third"));
    EXPECT_THAT(markup, testing::Not(HasSubstr("<img")));
}

} // namespace
} // namespace quillet::test
