/*
 * Checks typed responses against answer keys, and the options text that can be part of a key. A
 * key is one string of segments, which the helpers build and the tests join with +, putting the
 * options segment last. The result of checkAnswer serves as a yes or no and also carries an error
 * that says why a comparison was impossible. The last two tests leave keys aside and cover how
 * options are written, read back and checked.
 */
#include "calc/answers/AnswerMatching.h"
#include "calc/answers/AnswerOptions.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

using testing::ElementsAre;

MString segment(AnswerSegment kind, const MString& text) {
    // The kind becomes a single leading character and nothing marks the end of a segment, so a key
    // is formed by plain concatenation.
    return MString{static_cast<char16_t>(kind)} + text;
}
MString literal(const MString& text) {
    return segment(AnswerSegment::Literal, text);
}
MString numeric(const MString& text) {
    return segment(AnswerSegment::Numeric, text);
}
MString expression(const MString& text) {
    return segment(AnswerSegment::Expression, text);
}
MString with(const AnswerOptions& options) {
    return segment(AnswerSegment::Options, writeOptions(options));
}

void expectVerdicts(const MString& key, std::initializer_list<MString> right, std::initializer_list<MString> wrong) {
    for (const MString& response : right) EXPECT_TRUE(checkAnswer(response, key)) << response << " for " << key;
    for (const MString& response : wrong) EXPECT_FALSE(checkAnswer(response, key)) << response << " for " << key;
}

const TestVariable kX{"x", {"2", "-3", "1/2"}};

// For 2, -3 and 1/2 the key x^2-1 gives 3, 8 and -3/4. Both 2x-1 and x|x|-1 also give 3 at 2, and
// only the other values expose them: at -3 they give -7 and -10.
TEST(AnswerMatchingTest, ExpressionsMustAgreeForEveryTestValue) {
    const MString key = expression("x^2-1");
    expectVerdicts(key + with({.variables = {kX}}), {"(x-1)(x+1)", "X*x - 1"}, {"x^2+1", "2x-1", "x|x|-1", "y", ""});
    // With similarForm an equal value is not enough: reordered terms pass, the factored form does
    // not.
    expectVerdicts(key + with({.similarForm = true, .variables = {kX}}), {"-1+x^2"}, {"(x-1)(x+1)"});
    // At Y = 0 the response x equals x-y, so it takes the values 5 and 7 to refuse it. The
    // variable is declared as Y and used as y, so case does not separate them.
    expectVerdicts(expression("x-y") + with({.variables = {kX, {"Y", {"0", "5", "7"}}}}), {"-y+x"}, {"y-x", "x"});
}

TEST(AnswerMatchingTest, LiteralsAndNumbersShareAResponse) {
    const MString key = literal("x = ") + numeric("5");
    // The tolerance includes its bounds: 5.01 and 4.99 are exactly 1/100 away and pass, 5.02 does
    // not.
    expectVerdicts(key + with({.numericTolerance = "1/100"}), {"x = 5", "X=5.01", "x=4.99"}, {"x = 5.02", "x = 5 cm"});
    expectVerdicts(key + with({.matchSpace = true}), {"x = 5"}, {"x=5"});
    expectVerdicts(key + with({.matchCase = true}), {"x=5"}, {"X=5"});
    expectVerdicts(literal(u"\u00C9lan ") + numeric("5"), {u"\u00E9LAN 5", u"\u00C9LAN5"}, {"elan 5"});
    expectVerdicts(literal(u"\u00C9lan") + with({.matchCase = true}), {u"\u00C9lan"}, {u"\u00E9lan"});
    // In the second response the first comma is the literal and the next one groups thousands, so
    // the split has to yield -1 and 1,000.
    expectVerdicts(literal("(") + numeric("-1") + literal(",") + numeric("1000") + literal(")"),
                   {"(-1, 1000)", u"(\u22121,1,000)"}, {"(-1, 1000", "(1, 1000)"});
    expectVerdicts(expression("x") + numeric("0.5") + with({.variables = {kX}}), {"x .5", "1x 0.5"}, {"x .6", "x"});
    expectVerdicts("no segments", {""}, {"no segments"});
    // Every place where the next segment may begin is tried, however long the response.
    expectVerdicts(numeric("12") + numeric("345"), {"12345", "12 345"}, {"1234", "123456"});
    expectVerdicts(numeric("2") + literal("1"), {"21"}, {MString{std::u16string(3000, u'1')}});
}

TEST(AnswerMatchingTest, DigitsAndFractionsMustHaveTheFormAskedFor) {
    // The key is rounded to three digits and the response must show exactly three: 1201 becomes
    // 1200, and 0.01204 becomes 0.0120, whose last zero may not be dropped.
    const MString three = with({.sigDigits = "3"});
    expectVerdicts(numeric("1201") + three, {"1200", "1,200."}, {"1201", "1200.0"});
    expectVerdicts(numeric("0.01204") + three, {"0.0120", ".0120"}, {"0.012", "0.01200"});
    // -24690/14 has the same value but still holds the factor 2. The mixed form passes because
    // 1763 × 7 + 4 = 12345.
    expectVerdicts(expression("-12345/7") + with({.reduced = true}), {"-12345/7", "-1763 4/7"},
                   {"-24690/14", "(-12344-1)/7"});
}

TEST(AnswerMatchingTest, SaysWhyItCannotCompare) {
    EXPECT_EQ(checkAnswer("1,00", numeric("100")).error, AnswerError::IllegalComma);
    EXPECT_EQ(checkAnswer("1.000,500", numeric("1")).error, AnswerError::IllegalComma);
    EXPECT_EQ(checkAnswer("5e3", numeric("5000")).error, AnswerError::NotNumeric);
    EXPECT_EQ(checkAnswer("5", numeric("x")).error, AnswerError::NotNumeric);
    EXPECT_EQ(checkAnswer("x", expression("x")).error, AnswerError::Syntax);
    // The response repeats the key, yet ln(x) has no value at the test value -3, so there is
    // nothing to compare.
    EXPECT_EQ(checkAnswer("ln(x)", expression("ln(x)") + with({.variables = {kX}})).error, AnswerError::UndefinedValue);
    EXPECT_EQ(checkAnswer("x", expression("x") + with({.variables = std::vector(11, kX)})).error,
              AnswerError::TooManyVariables);
    // A response that is merely wrong carries no error.
    EXPECT_EQ(checkAnswer("4", numeric("5")).error, AnswerError::None);
}

TEST(AnswerOptionsTest, KeepTheirStoredLayout) {
    const AnswerOptions options{.matchSpace = true, .sigDigits = "3", .expressionTolerance = ".5", .variables = {kX}};
    // The variables element opens inside the answer tag, before that tag is closed, which is why
    // three brackets stand together at the end. Unset options are written too, an empty one as an
    // empty attribute.
    MString text = R"(<answer matchcase="false" matchspace="true" reduced="false" sigdigits="3" numerictolerance="")"
                   R"( similarform="false" expressiontolerance=".5"<variables )"
                   R"( <variable name="x" value1="2" value2="-3" value3="1/2">>>)";
    EXPECT_EQ(writeOptions(options), text);
    EXPECT_EQ(readOptions(text), options);
    EXPECT_EQ(readOptions(""), AnswerOptions{});

    replaceAttributeValue(text, "value2", "10");
    EXPECT_EQ(readOptions(text).variables.at(0), (TestVariable{"x", {"2", "10", "1/2"}}));
}

TEST(AnswerOptionsTest, TheFirstFaultIsNamed) {
    const auto says = [](const char* words) { return testing::Property(&MString::toUtf8, testing::HasSubstr(words)); };
    EXPECT_THAT(findOptionFaults({.sigDigits = "9", .numericTolerance = "999", .variables = {kX}}), ElementsAre());
    // Both options are out of range, but only the first is reported. A gap between test values,
    // further down, does yield two messages.
    EXPECT_THAT(findOptionFaults({.sigDigits = "0", .numericTolerance = "-1"}), ElementsAre(says("Significant")));
    EXPECT_THAT(findOptionFaults({.expressionTolerance = "999.5"}), ElementsAre(says("Tolerance")));
    EXPECT_THAT(findOptionFaults({.variables = {{"7", kX.values}}}), ElementsAre(says("Illegal variable name.")));
    EXPECT_THAT(findOptionFaults({.variables = {{"x", {"1", "2"}}}}), ElementsAre(says("Invalid")));
    EXPECT_THAT(findOptionFaults({.variables = {{"x", {"1", "", "3"}}}}),
                ElementsAre(says("Missing test value for variable x."), says("Invalid")));
}

} // namespace
} // namespace quillet
