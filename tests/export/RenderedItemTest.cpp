#include "export/testbank/RenderedQuestionWriter.h"

#include "export/testbank/CTestbankExport.h"
#include "model/sets/MBook.h"
#include "render/context/ItemDisplayContext.h"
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
    const std::string page =
        "<item xmlns:xhtml=\"x\" xmlns:mathml=\"m\">" + xhtml.substr(0, xhtml.find_last_not_of("\r\n") + 1) + "</item>";
    tinyxml2::XMLDocument xml;
    EXPECT_EQ(xml.Parse(page.c_str()), tinyxml2::XML_SUCCESS) << xhtml;
    EXPECT_THAT(xhtml, HasSubstr("&lt;prime&gt;"));
    EXPECT_THAT(xhtml, HasSubstr("5 &amp; 7"));
}

} // namespace
} // namespace quillet::test
