/*
 * Builds a cartesian FunctionPlot from a string of short plot codes. buildInlinePlot makes an
 * empty plot and hands it to PlotCodeReader, which reads the quoted settings for axes and
 * background and then takes one statement after another off the front of the remaining text.
 * convertPostfixFunction turns the postfix formula of a function into infix text by means of a
 * stack of terms. Errors are reported where they are found: one in the settings still lets the
 * statements be read, while one in a statement ends the reading and keeps the statements added
 * before it.
 */
#include "plot/LegacyPlotCode.h"

#include "plot/FunctionPlot.h"
#include "plot/statements/CurveStatement.h"
#include "plot/statements/SegmentStatement.h"
#include "plot/views/TwoAxisPlotView.h"
#include "util/Errors.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <optional>
#include <vector>

namespace quillet {
namespace {

constexpr int kFrameStart = 1;
constexpr int kFrameEnd = 200;
/// The pixels that one label step of an axis takes, shared among its grid ticks.
constexpr int kLabelPixels = 88;
constexpr int kLargestGridCount = 25;
constexpr std::size_t kLongestNumber = 32;
constexpr std::size_t kStackDepth = 9;
constexpr std::size_t kLongestTerm = 254;
constexpr std::size_t kLongestFormula = 256;
constexpr std::size_t kSkippedAfterSecondShading = 9;
constexpr std::string_view kFunctionStart = "o50\\v(";
constexpr std::string_view kVariableOpening = "\\v\\o";
constexpr std::string_view kVariableClosing = "\\v";
constexpr int kVariableX = 49;
constexpr std::string_view kSkippedBetweenStatements = ", \\)";
// Counts only where a statement or separator is expected and only in lower case. Inside a formula
// the same letter is a function name.
constexpr char kEndOfCode = 'j';

struct FunctionName {
    char letter;
    const char* name;
};

// Letter case matters here: 's' is sin and 'S' is arcsin. The statement letters in readStatement
// are read without regard to case.
constexpr FunctionName kFunctionNames[] = {
    {'s', "sin"},     {'c', "cos"},     {'t', "tan"},     {'b', "csc"},         {'j', "sec"},     {'h', "cot"},
    {'y', "sinh"},    {'T', "cosh"},    {'q', "tanh"},    {'N', "csch"},        {'k', "sech"},    {'u', "coth"},
    {'S', "arcsin"},  {'C', "arccos"},  {'a', "arctan"},  {'B', "arccosecant"}, {'J', "arcsec"},  {'H', "arccot"},
    {'Y', "arcsinh"}, {'R', "arccosh"}, {'Q', "arctanh"}, {'V', "arccsch"},     {'K', "arcsech"}, {'U', "arccoth"},
    {'L', "log"},     {'l', "ln"},      {'p', "abs"},     {'D', "squareroot"},
};

/// The message with each "%c", "%s" or "%S" in turn replaced by the next argument.
void report(std::string_view format, std::initializer_list<std::string_view> arguments) {
    std::string message;
    const auto* argument = arguments.begin();
    for (std::size_t at = 0; at < format.size(); ++at) {
        if (format[at] == '%' && at + 1 < format.size() && argument != arguments.end()) {
            message += *argument++;
            ++at;
        } else {
            message += format[at];
        }
    }
    reportErrorText(MString::fromUtf8(message));
}

bool isDigitOrPoint(char unit) {
    return std::isdigit(static_cast<unsigned char>(unit)) || unit == '.';
}

// Cuts the longest matching front part off the text and returns it as a view of the same
// characters. Callers that only want to skip something ignore the result.
std::string_view takeWhile(std::string_view& text, auto belongs) {
    std::size_t count = 0;
    while (count < text.size() && belongs(text[count])) ++count;
    const std::string_view taken = text.substr(0, count);
    text.remove_prefix(count);
    return taken;
}

std::string_view takeDigits(std::string_view& text) {
    return takeWhile(text, [](char unit) { return std::isdigit(static_cast<unsigned char>(unit)) != 0; });
}

/// A variable "\v\o12\v" at the start of `text`, or nothing with the error reported.
std::optional<int> takeVariable(std::string_view& text, std::string_view function) {
    if (!text.starts_with(kVariableOpening)) {
        report("CNTRL char is not a variable name in function %S", {function});
        return std::nullopt;
    }
    text.remove_prefix(kVariableOpening.size());
    const std::string_view digits = takeDigits(text);
    if (digits.empty() || !text.starts_with(kVariableClosing)) {
        report("no CTRLV after variable in function %S", {function});
        return std::nullopt;
    }
    text.remove_prefix(kVariableClosing.size());
    // Nine digits are at most 999999999, which fits an int, so std::stoi cannot overflow; further
    // digits are dropped.
    return std::stoi(std::string(digits.substr(0, 9)));
}

// Reads through a view, so the characters of the code must outlive the reader. Each method removes
// what it has read from rest_, and the order of the calls is therefore the order of the code.
class PlotCodeReader {
public:
    PlotCodeReader(std::string_view code, FunctionPlot& plot, CartesianPlot& view)
        : rest_(code), plot_(plot), view_(view) {}

    void read() {
        const std::size_t quote = rest_.find('"');
        // Skips the quote and the one character after it, then everything up to the first letter.
        // Code without a quote leaves nothing to read: the axes get their defaults and no
        // statement is added.
        rest_.remove_prefix(quote == std::string_view::npos ? rest_.size() : std::min(rest_.size(), quote + 2));
        takeWhile(rest_, [](char unit) { return std::isalpha(static_cast<unsigned char>(unit)) == 0; });
        const std::size_t end = rest_.find('"');
        readSettings(rest_.substr(0, end));
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        while (readStatement()) {
        }
    }

private:
    void setAxes(int spacing, int count) {
        for (PlotAxis* axis : {&view_.horizontalAxis, &view_.verticalAxis}) {
            axis->pixelsPerTick = spacing;
            axis->labelSpacing = count;
        }
    }

    // Settings start with 't', a count, 'u', an optional letter, a number and a word. For
    // "t2ud5gn" the count 2 gives 88 / 2 = 44 pixels per tick and a label at every 2 ticks, 'd'
    // and 5 give the unit text "5/10", and the 'n' in "gn" chooses grid lines. What was set before
    // an error stays set.
    void readSettings(std::string_view settings) {
        if (settings.empty() || std::tolower(static_cast<unsigned char>(settings[0])) != 't')
            return setAxes(kLabelPixels, 1);
        settings.remove_prefix(1);
        const std::size_t unitAt = settings.find_first_of("uU");
        const std::string_view count = settings.substr(0, std::min(unitAt, settings.size()));
        // The 'u' may stand at index 2 at the latest, which limits the count to two digits. An
        // empty count is refused too, so std::stoi gets at least one digit.
        const bool countRead = unitAt != std::string_view::npos && unitAt <= 2 && !count.empty() &&
                               std::all_of(count.begin(), count.end(),
                                           [](char unit) { return std::isdigit(static_cast<unsigned char>(unit)); });
        const int gridCount = countRead ? std::stoi(std::string(count)) : 0;
        // A refused count leaves the axes as createPlot and layout made them, unlike settings
        // without a 't', which get one tick per label.
        if (gridCount < 1 || gridCount > kLargestGridCount) return report("UBT", {});
        setAxes(std::max(1, kLabelPixels / gridCount), gridCount);

        // A letter after the 'u' scales the step, and any letter other than 'd' or 'p' is an
        // error. The step stays an expression in text, such as "1*3.1415", and updateUnitValue is
        // called after the text is set.
        settings.remove_prefix(unitAt + 1);
        std::string_view suffix;
        if (!settings.empty() && std::isalpha(static_cast<unsigned char>(settings[0]))) {
            const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(settings[0])));
            if (letter == 'd')
                suffix = "/10";
            else if (letter == 'p')
                suffix = "*3.1415";
            else
                return report("UBT", {});
            settings.remove_prefix(1);
        }
        const std::string_view digits = takeDigits(settings);
        if (digits.empty()) return report("UBT", {});
        const MString step = MString::fromUtf8(std::string(digits) + std::string(suffix));
        for (PlotAxis* axis : {&view_.horizontalAxis, &view_.verticalAxis}) {
            axis->setUnitText(step);
            axis->updateUnitValue();
        }

        const std::string_view word = takeWhile(settings, [](char unit) { return !isDigitOrPoint(unit); });
        // The second character of the word decides, in either case. A word of fewer than two
        // characters falls through to the error.
        const char kind = word.size() < 2 ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(word[1])));
        if (kind == 't')
            view_.background = CartesianPlot::Dots;
        else if (kind == 'n')
            view_.background = CartesianPlot::GridLines;
        else if (kind == 'l' || kind == 'c')
            view_.background = CartesianPlot::NoBackground;
        else
            report("UBT", {});
    }

    /// False at the end of the code, or after an error.
    bool readStatement() {
        // Separators are skipped first, so the end mark is recognised after them as well. A single
        // leftover character cannot form a statement and also ends the reading.
        takeWhile(rest_, [](char unit) { return kSkippedBetweenStatements.find(unit) != std::string_view::npos; });
        if (rest_.size() < 2 || rest_[0] == kEndOfCode) return false;
        const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(rest_[0])));
        const char second = static_cast<char>(std::toupper(static_cast<unsigned char>(rest_[1])));
        // Kept as a view for the message in the default case, because the two letters are removed
        // next.
        const std::string_view pair = rest_.substr(0, 2);
        rest_.remove_prefix(2);
        switch (first) {
        case 'Q':
            if (second == 'O' || second == 'P')
                return readPoint(second == 'O' ? PointStatement::EmptyCircle : PointStatement::FilledCircle);
            if (second == 'L') return readSegment();
            if (second == 'S') return readShading();
            // An unknown second letter after 'Q' is passed over without an error, and reading goes
            // on behind the pair.
            return true;
        case 'L':
            if (second == 'S') {
                // Only a note for the next function, whose relation it makes strict; the
                // characters that follow are skipped unread, or as many of them as there are.
                secondShading_ = true;
                rest_.remove_prefix(std::min(rest_.size(), kSkippedAfterSecondShading));
                return true;
            }
            if (second == 'X') return readValue().has_value();
            return true;
        // The value is read only to get past it. If it cannot be read, the statement fails and
        // reading ends.
        case 'R': return readValue().has_value();
        case 'I': return second != 'N' || readValue(false).has_value();
        case 'V': return readFunction();
        default:
            report("Unknown parameter in function plot %c%c%s", {pair.substr(0, 1), pair.substr(1, 1), rest_});
            return false;
        }
    }

    /// A number or a variable, and the one character that follows it.
    std::optional<std::string> readValue(bool variables = true) {
        std::string value;
        if (variables && rest_.starts_with(kVariableOpening)) {
            // The second argument is a copy of the view, so the message can show the text as it
            // was before the variable was taken.
            const std::optional<int> number = takeVariable(rest_, rest_);
            if (!number) return std::nullopt;
            // The number is written anew, so leading zeros vanish: \v\o07\v becomes \v\o7\v.
            value = std::string(kVariableOpening) + std::to_string(*number) + std::string(kVariableClosing);
        } else {
            const bool negative = !rest_.empty() && rest_[0] == '-';
            // After a minus sign there has to be one more character, and it must be a digit or a
            // point; a negated variable is therefore an error.
            if (rest_.size() <= (negative ? 1U : 0U) || !isDigitOrPoint(rest_[negative ? 1 : 0])) {
                report("Not a number -> %s.", {rest_});
                return std::nullopt;
            }
            if (negative) rest_.remove_prefix(1);
            // All digits and points are removed from the code, but only the first 32 characters
            // are kept.
            value = (negative ? "-" : "") + std::string(takeWhile(rest_, isDigitOrPoint).substr(0, kLongestNumber));
        }
        // The end mark is left in place, or readStatement would miss it and read on.
        if (!rest_.empty() && rest_[0] != kEndOfCode) rest_.remove_prefix(1);
        return value;
    }

    template <class Statement>
    void add(std::unique_ptr<Statement> statement) {
        statement->shown = true;
        // The result is not used, so a statement is added whether or not it is complete. The list
        // takes ownership.
        statement->isComplete();
        (void)plot_.getStatementList()->addStatement(std::move(statement));
    }

    bool readPoint(std::int32_t marker) {
        const auto x = readValue();
        // The second value is tried only after the first was read, so a bad point reports one
        // error.
        const auto y = x ? readValue() : std::nullopt;
        if (!y) return false;
        auto point = std::make_unique<PointStatement>(StatementType::Point, 2);
        point->xText = MString::fromUtf8(*x);
        point->yText = MString::fromUtf8(*y);
        point->markerStyle = marker;
        add(std::move(point));
        return true;
    }

    bool readSegment() {
        std::optional<std::string> values[4];
        // The order is start x, start y, end x, end y. Nothing is added unless all four are read.
        for (auto& value : values)
            if (!(value = readValue())) return false;
        auto segment = std::make_unique<SegmentStatement>(StatementType::Segment, 2);
        segment->start().xText = MString::fromUtf8(*values[0]);
        segment->start().yText = MString::fromUtf8(*values[1]);
        segment->end().xText = MString::fromUtf8(*values[2]);
        segment->end().yText = MString::fromUtf8(*values[3]);
        add(std::move(segment));
        return true;
    }

    bool readShading() {
        // The sign must come before the next end mark. On failure nothing is removed, so the
        // message shows the whole remainder.
        const std::size_t side = rest_.find_first_of("<>");
        const std::size_t end = rest_.find(kEndOfCode);
        if (side == std::string_view::npos || (end != std::string_view::npos && end < side)) {
            report("invalid Quick Shade inside function %s", {rest_});
            return false;
        }
        // Adds no statement; the sign waits here for the next function, and a later sign replaces
        // it. The numbers and commas behind it are skipped.
        shading_ = rest_[side];
        rest_.remove_prefix(side + 1);
        takeWhile(rest_, [](char unit) {
            return std::isdigit(static_cast<unsigned char>(unit)) || unit == ',' || unit == '.' || unit == '-';
        });
        return true;
    }

    bool readFunction() {
        // Everything up to and including this marker is skipped; the formula starts right behind
        // it.
        const std::size_t start = rest_.find(kFunctionStart);
        if (start == std::string_view::npos) {
            report("fuction does not have y= string %s", {rest_});
            return false;
        }
        rest_.remove_prefix(start + kFunctionStart.size());
        std::string formula;
        if (!convertPostfixFunction(rest_, formula)) return false;

        auto function = std::make_unique<YEqualsStatement>(StatementType::YEquals);
        function->expressionText = MString::fromUtf8(formula);
        // '>' gives GreaterOrEqual, or Greater after a second shading; '<' works the same way.
        // Without a sign the relation is left as constructed.
        if (shading_ == '>')
            function->relation = secondShading_ ? Relation::Greater : Relation::GreaterOrEqual;
        else if (shading_ == '<')
            function->relation = secondShading_ ? Relation::Less : Relation::LessOrEqual;
        // Both notes are cleared so that the shading belongs to one function and does not carry
        // over to the next.
        shading_ = '\0';
        secondShading_ = false;
        add(std::move(function));
        return true;
    }

    std::string_view rest_;
    FunctionPlot& plot_;
    CartesianPlot& view_;
    char shading_ = '\0';
    bool secondShading_ = false;
};

} // namespace

// Reads up to the closing ')' and leaves the code just behind it. "2 3+s)" pushes 2 and 3, joins
// them to "(2 + 3)", wraps that as "sin((2 + 3))" and stores it. On failure the error has been
// reported, the formula is unchanged and part of the code may be gone.
bool convertPostfixFunction(std::string_view& code, std::string& formula) {
    // A copy of the view that stays at the start of the formula, so that messages quote it from
    // there.
    const std::string_view function = code;
    std::vector<std::string> stack;
    const auto invalid = [&function] {
        report("Invalid function %S", {function});
        return false;
    };
    const auto push = [&stack](std::string term) {
        // A tenth term, or one longer than 254 characters, makes the whole formula invalid.
        if (stack.size() >= kStackDepth || term.size() > kLongestTerm) return false;
        stack.push_back(std::move(term));
        return true;
    };
    const auto pop = [&stack](std::string& term) {
        if (stack.empty()) return false;
        term = std::move(stack.back());
        stack.pop_back();
        return true;
    };

    while (!code.empty()) {
        const char unit = code[0];
        std::string a;
        std::string b;
        // Neighbouring digits form one number, so two operands need something between them: "2 3+"
        // works, while "23+" lacks an operand.
        if (isDigitOrPoint(unit)) {
            if (!push(std::string(takeWhile(code, isDigitOrPoint)))) return invalid();
            continue;
        }
        if (unit == '\\') {
            const std::optional<int> number = takeVariable(code, function);
            if (!number) return invalid();
            // Number 49 becomes a plain x. Other variables keep their coded form in the formula.
            const std::string term = *number == kVariableX ? std::string("x")
                                                           : std::string(kVariableOpening) + std::to_string(*number) +
                                                                 std::string(kVariableClosing);
            if (!push(term)) return invalid();
            continue;
        }
        code.remove_prefix(1);
        if (unit == ')') {
            if (!pop(a)) return invalid();
            // The top term is the result; terms still below it are dropped.
            formula = a.substr(0, kLongestFormula);
            return true;
        }
        if (unit == 'e' || unit == ' ') continue;
        if (std::string_view("+-*/^").find(unit) != std::string_view::npos) {
            // The right operand was pushed last and comes off first: "5 3-" gives "(5 - 3)". The
            // parentheses preserve the order of evaluation when the term goes into a larger one.
            if (!pop(b) || !pop(a) || !push("(" + a + " " + unit + " " + b + ")")) return invalid();
            continue;
        }
        if (unit == 'r') {
            report("reciprocal used in function %S", {function});
            return false;
        }
        // Looked up before the special letters are tested, but used only if the unit is neither
        // 'i' nor '!'.
        const auto name = std::find_if(std::begin(kFunctionNames), std::end(kFunctionNames),
                                       [unit](const FunctionName& entry) { return entry.letter == unit; });
        std::string term;
        if (unit == 'i')
            term = "-(";
        else if (unit == '!')
            term = "!(";
        else if (name != std::end(kFunctionNames))
            term = std::string(name->name) + "(";
        else {
            report("Unknown Opperator in function -> %S.", {function});
            return false;
        }
        if (!pop(a) || !push(term + a + ")")) return invalid();
    }
    // The code ran out before a closing ')'.
    return invalid();
}

// The result is never null. After an error it is a plot with whatever was read up to that point.
std::unique_ptr<FunctionPlot> buildInlinePlot(std::string_view code) {
    auto plot = std::make_unique<FunctionPlot>();
    plot->createPlot(PlotKind::Cartesian);
    // The cast relies on createPlot giving a CartesianPlot for this kind.
    auto& view = static_cast<CartesianPlot&>(*plot->getPlot());
    view.layout({kFrameStart, kFrameStart}, {kFrameEnd - kFrameStart, kFrameEnd - kFrameStart});
    view.horizontalAxis.axisLabel = "x";
    view.verticalAxis.axisLabel = "y";
    PlotCodeReader(code, *plot, view).read();
    return plot;
}

} // namespace quillet
