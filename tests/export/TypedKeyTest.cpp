#include "export/items/TypedKey.h"

#include "support/Algorithmic.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillet::test {
namespace {

class TypedKeyTest : public ModelFixture {
protected:
    std::string typed(const char* markup) {
        const auto text = quiz.exam->getDocument()->newFormattedText();
        setMarkup(*text, MString::fromUtf8(markup));
        return typedKeyText(*text).toUtf8();
    }

    TestExam quiz{pathOf("Quiz.tst")};
};

TEST_F(TypedKeyTest, AKeyIsWhatAStudentTypesForIt) {
    struct Case {
        const char* markup;
        const char* typed;
    };
    const Case cases[] = {
        {"2\\r2\\l \u00d7 3 \u00d7 7", "2^2 \u00d7 3 \u00d7 7"}, // not 22 x 3 x 7, another number
        {"4 g/cm\\r3\\l", "4 g/cm^3"},
        {"\\f\\o1\\x6\\x\\f", "1/6"},
        {"\\f\\o3.5\\xx\\x\\f", "3.5/x"},
        {"\\f\\ox\\x2a\\x\\f", "(x)/(2a)"}, // x/2a could be read as half of x, times a
        {"10\\r-3\\l", "10^(-3)"},
        {"f(x) = (2)", "f(x) = (2)"}, // the teacher's own brackets stay
        {"R&D <b>", "R&D <b>"},       // characters stay characters; escaping is the writer's
        {"\u2212135", "-135"},        // the minus sign that a drawn value prints is typed as a hyphen
        {"10\\r\u22123\\l", "10^(-3)"},
        {"363,168", "363168"}, // a student types no grouping
        {"$25,986.50", "$25986.50"},
        {"\u221290,321", "-90321"},
        {"1,000,000 g", "1000000 g"},
        {"1,2,3 and 12,34", "1,2,3 and 12,34"}, // a list is no grouped number
        {"3,1415", "3,1415"},
        {"6.5853984176e+10", "65853984176"}, // a whole number too long for its digits to print
        {"\u22121.25e-3 m", "-0.00125 m"},
        {"2.50E+2", "250"},
        {"1.5e+300", "1.5e+300"}, // no student types three hundred digits
        {"e+10 and x2e+3", "e+10 and x2e+3"},
    };
    for (const Case& c : cases) EXPECT_EQ(typed(c.markup), c.typed) << c.markup;
}

TEST_F(TypedKeyTest, ATargetThatTakesSeveralKeysTakesEveryFormThatAStudentTypes) {
    struct Case {
        const char* markup;
        std::vector<std::string> forms;
    };
    const Case cases[] = {
        {"2\\r2\\l \u00d7 3 \u00d7 7", {"2^2 \u00d7 3 \u00d7 7", "2^2 x 3 x 7", "2^2\u00d73\u00d77", "2^2x3x7"}},
        {"\u221290,321", {"-90321", "-90,321"}}, // and as printed
        {"12,000 \u00d7 3",
         {"12000 \u00d7 3", "12000 x 3", "12000\u00d73", "12000x3", "12,000 \u00d7 3", "12,000 x 3", "12,000\u00d73",
          "12,000x3"}},
        {"4 g/cm\\r3\\l", {"4 g/cm^3"}}, // blanks between words stay
        {"x*y", {"x*y"}},
    };
    for (const Case& c : cases) {
        const auto text = quiz.exam->getDocument()->newFormattedText();
        setMarkup(*text, MString::fromUtf8(c.markup));
        std::vector<std::string> forms;
        for (const MString& form : typedKeyForms(*text)) forms.push_back(form.toUtf8());
        EXPECT_EQ(forms, c.forms) << c.markup;
    }
    EXPECT_EQ(withoutWildcards("x*y**").toUtf8(), "x\\*y\\*\\*");
}

TEST_F(TypedKeyTest, ADrawnNegativeValueIsTypedWithTheKeyboardsMinus) {
    const auto node = quiz.add({.type = QuestionType::ShortAnswer, .text = "x", .answers = {"*\\v\\o2\\v"}});
    makeAlgorithmic(*node, "\\v1(-50,-10)", "\\v2(\\v1 3 *)");
    const auto key = node->getQuestion()->getAnswer(1)->getText();
    const std::string shown = key->getPlainText().toUtf8();
    ASSERT_TRUE(shown.starts_with("\u2212")) << shown;
    EXPECT_EQ(typedKeyText(*key).toUtf8(), "-" + shown.substr(std::string_view{"\u2212"}.size()));
}

// 68,101,328 × 967 prints in exponent form, but a student types its digits, grouped or not.
TEST_F(TypedKeyTest, ADrawnKeyThatPrintsWithAnExponentIsTypedInItsDigits) {
    const auto node = quiz.add({.type = QuestionType::ShortAnswer, .text = "x", .answers = {"*\\v\\o2\\v"}});
    makeAlgorithmic(*node, "\\v1(68101328,68101328)", "\\v2(\\v1 967 *)");
    const auto key = node->getQuestion()->getAnswer(1)->getText();
    ASSERT_EQ(key->getPlainText().toUtf8(), "6.5853984176e+10");
    std::vector<std::string> forms;
    for (const MString& form : typedKeyForms(*key)) forms.push_back(form.toUtf8());
    EXPECT_EQ(forms, (std::vector<std::string>{"65853984176", "65,853,984,176"}));
}

TEST_F(TypedKeyTest, OnlyAPictureOrACharacterReferenceKeepsAKeyFromBeingTyped) {
    const auto text = quiz.exam->getDocument()->newFormattedText();
    text->insertPlainText("pi");
    EXPECT_TRUE(whyKeyCannotBeTyped("pi", text.get()).isEmpty());
    EXPECT_TRUE(whyKeyCannotBeTyped("R&D department; x", text.get()).isEmpty()) << "the ; is too far for a reference";
    EXPECT_TRUE(whyKeyCannotBeTyped("AT&T; ltd", text.get()).contains("\"&T;\""));
    addInlinePicture(*quiz.exam, *text);
    EXPECT_TRUE(whyKeyCannotBeTyped("pi", text.get()).contains("picture"));
}

} // namespace
} // namespace quillet::test
