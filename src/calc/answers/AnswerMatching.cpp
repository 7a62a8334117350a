/*
 * Checks a response by walking the key's segments from left to right. checkAnswer cuts the option
 * text off the key, and an AnswerMatcher made for that one response moves position_ on as each
 * segment takes its piece. Literals are compared as normalized text. Numeric pieces pass some text
 * checks and then go the way of expressions, which are converted to postfix and evaluated with the
 * test values. A segment keeps the first piece that matches, and there is no going back to try a
 * longer one.
 */
#include "calc/answers/AnswerMatching.h"

#include "calc/answers/AnswerForms.h"
#include "calc/answers/AnswerOptions.h"
#include "calc/expression/ExprMath.h"
#include "calc/expression/ExpressionCompiler.h"
#include "calc/expression/ExpressionHook.h"
#include "calc/expression/PlotValue.h"
#include "calc/expression/Postfix.h"
#include "platform/os/Unicode.h"
#include "util/Utf16.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillet {
namespace {

constexpr std::size_t kMostTestVariables = 10;
constexpr int kComparedDecimals = 10;
constexpr std::size_t kGroupLength = 3;
constexpr std::u16string_view kSegmentMarks = u"\x0C\x05\x0E";

struct Segment {
    AnswerSegment kind;
    MString text;
};

// Text before the first mark belongs to no segment and is dropped.
std::vector<Segment> segmentsOf(std::u16string_view body) {
    std::vector<Segment> segments;
    TextCursor text{body};
    for (text.takeUntilAnyOf(kSegmentMarks); !text.atEnd();) {
        const AnswerSegment kind{text.take()};
        segments.push_back({kind, text.takeUntilAnyOf(kSegmentMarks)});
    }
    return segments;
}

/// Nothing when a comma stands anywhere but between the thousands of a whole part.
std::optional<MString> removeThousandsCommas(const MString& piece) {
    MString number;
    bool inDecimals = false;
    for (TextCursor text{piece}; !text.atEnd();) {
        const char16_t unit = text.take();
        if (unit != u',') {
            // A point starts the decimals and anything but a digit ends them, so 1.5,000 is
            // refused while the comma in 1.5+2,000 is allowed.
            inDecimals = unit == u'.' || (inDecimals && isAsciiDigit(unit));
            number += unit;
        } else if (inDecimals || !isAsciiDigit(number[number.length() - 1]) ||
                   TextCursor{text}.takeDigits().size() < kGroupLength) {
            // The digits after the comma are counted on a copy of the cursor, so the loop can
            // still take them: 1,234 gives 1234, but 1,23 ends here.
            return std::nullopt;
        }
    }
    return number;
}

// Signs are taken only in front, so -12.5 passes, while 1/2 and 3-1 leave something over.
bool isPlainNumber(const MString& number) {
    TextCursor text{number};
    text.takeWhileAnyOf(u"+-");
    text.takeWhileAnyOf(u"0123456789.");
    return text.atEnd();
}

class AnswerMatcher {
public:
    AnswerMatcher(const MString& response, const MString& optionText)
        : response_(response), options_(readOptions(optionText)), sigDigits_(utf16ToLong(options_.sigDigits).value) {
        const auto isIncomplete = [](const TestVariable& variable) {
            return variable.name.isEmpty() || !variable.values.front();
        };
        // Complete variables after the first incomplete one go too. Every variable left has a
        // first value; without that, the first trial would pass with nothing compared.
        options_.variables.erase(std::ranges::find_if(options_.variables, isIncomplete), options_.variables.end());
        // A letter's place here must equal its variable's index, by which evaluateWith finds the
        // value.
        for (const TestVariable& variable : options_.variables) letters_ += utf16ToLower(variable.name[0]);
    }

    AnswerCheck matchSegments(const std::vector<Segment>& segments) {
        for (auto segment = segments.begin(); segment != segments.end(); ++segment) {
            const Segment* next = segment + 1 == segments.end() ? nullptr : &segment[1];
            const bool matched = segment->kind == AnswerSegment::Literal ? takeLiteral(segment->text, position_)
                                                                         : takeValue(*segment, next);
            if (!matched) return {false, error_};
            // Shorter pieces that failed may have left an error, which must not be reported for a
            // later segment.
            error_ = AnswerError::None;
        }
        return {position_ >= response_.length()};
    }

private:
    bool fail(AnswerError error) {
        error_ = error;
        return false;
    }

    /// Moves `at` past as much of the response as the literal stands for.
    bool takeLiteral(const MString& literal, int& at) const {
        const auto normalized = [this](const MString& text) {
            return normalizeAnswerText(text, !options_.matchSpace, !options_.matchCase);
        };
        const auto skipBlanks = [&] {
            while (!options_.matchSpace && response_[at] == u' ') ++at;
        };

        const MString wanted = normalized(literal);
        MString taken;
        // Unless spaces matter, blanks are passed over and not counted: for the literal ab, the
        // response "a b c" gives a and b, and at stops on c.
        for (skipBlanks(); taken.length() < wanted.length() && at < response_.length(); skipBlanks())
            taken += response_[at++];
        return normalized(taken) == wanted;
    }

    /// Tries ever longer pieces of the response, each ending where the next segment could begin.
    bool takeValue(const Segment& segment, const Segment* next) {
        const int start = position_;
        // The shortest piece has one unit, so a value segment fails when the response is used up.
        for (int end = start + 1; end <= response_.length(); ++end) {
            if (!couldBeginAt(next, end)) continue;
            const MString piece = response_.substring(start, end - start);
            if (segment.kind == AnswerSegment::Numeric ? matchNumericSegment(segment, piece)
                                                       : matchExpressionSegment(segment, piece)) {
                position_ = end;
                return true;
            }
        }
        return false;
    }

    // The position is a copy, so trying a literal here moves nothing. With no segment or an
    // expression next, the piece must run to the end of the response. Before a number, 3.14 may be
    // split ahead of the point or the 4, but not between the point and the 1.
    bool couldBeginAt(const Segment* next, int at) const {
        if (!next || next->kind == AnswerSegment::Expression) return at == response_.length();
        if (next->kind == AnswerSegment::Literal) return takeLiteral(next->text, at);
        if (response_[at] == u'.') return isAsciiDigit(response_[at + 1]);
        return isAsciiDigit(response_[at]) && response_[at - 1] != u'.';
    }

    bool matchNumericSegment(const Segment& segment, const MString& piece) {
        const auto number = removeThousandsCommas(normalizeAnswerText(piece, true, true));
        if (!number) return fail(AnswerError::IllegalComma);
        if (!isPlainNumber(*number)) return fail(AnswerError::NotNumeric);
        if (sigDigits_ > 0 && !hasSigDigits(*number, sigDigits_)) return false;
        if (matchExpressionSegment(segment, *number)) return true;
        // The shared path reports a key that cannot be converted as a syntax error; for a numeric
        // segment that becomes NotNumeric.
        return fail(error_ == AnswerError::Syntax ? AnswerError::NotNumeric : error_);
    }

    bool matchExpressionSegment(const Segment& segment, const MString& piece) {
        const std::optional<MString>& key = keyOf(segment);
        if (!key) return fail(AnswerError::Syntax);
        const auto response = expressionToEquation(piece, letters_);
        // A response that cannot be converted is merely wrong; the syntax error is kept for the
        // key.
        if (!response || (options_.reduced && !isReducedForm(*response))) return false;

        const MString& tolerance =
            segment.kind == AnswerSegment::Numeric ? options_.numericTolerance : options_.expressionTolerance;
        // Only the value test sees the rounded key. The form test gets the key as written, without
        // the added rounding step. A tolerance that is empty or has no finite value counts as 0.
        return compareOverTestValues(rounded(*key), *response, evaluateOptionNumber(tolerance).value_or(0)) &&
               (!options_.similarForm || isSimilarForm(*key, *response));
    }

    /// Converted once for all the pieces of the response that are tried against it, as are its values below.
    const std::optional<MString>& keyOf(const Segment& segment) {
        // Segments are told apart by address, so their vector must not change during matching. The
        // values in wanted_ belong to the former key and go with it.
        if (keySegment_ != &segment) {
            keySegment_ = &segment;
            key_ = expressionToEquation(segment.text, letters_);
            wanted_.clear();
        }
        return key_;
    }

    MString rounded(const MString& postfix) const {
        if (sigDigits_ <= 0) return postfix;
        // With 3 digits, the last unit of the text gives way to the separator, 3, the rounding
        // operator and a closing bracket.
        return MString::concat(postfix.substring(0, postfix.length() - 1), char16_t{ExprSeparator}, MString{sigDigits_},
                               char16_t{ExprSigDig}, ")");
    }

    bool compareOverTestValues(const MString& key, const MString& response, double tolerance) {
        const auto& variables = options_.variables;
        if (variables.size() > kMostTestVariables) return fail(AnswerError::TooManyVariables);

        // Without variables, a single trial with no values does the comparison.
        const std::size_t trials = variables.empty() ? 1 : variables.front().values.size();
        for (std::size_t trial = 0; trial < trials; ++trial) {
            std::vector<double> values;
            for (const TestVariable& variable : variables) {
                // A later trial that lacks a value ends the comparison with success, as the trials
                // before it have all agreed.
                if (!variable.values[trial]) return true;
                const auto value = evaluateOptionNumber(*variable.values[trial]);
                if (!value) return fail(AnswerError::UndefinedValue);
                values.push_back(*value);
            }
            if (!agreeFor(values, wantedFor(trial, values, key), response, tolerance)) return false;
        }
        return true;
    }

    /// The key's value for the test values of one trial; the key is that of the segment being matched.
    PlotValue wantedFor(std::size_t trial, const std::vector<double>& values, const MString& key) {
        if (trial >= wanted_.size()) wanted_.resize(trial + 1);
        if (!wanted_[trial]) wanted_[trial] = evaluateWith(values, key);
        return *wanted_[trial];
    }

    static PlotValue evaluateWith(const std::vector<double>& values, const MString& postfix) {
        // The hook must stay in scope until the evaluation is done, since it supplies the
        // variables' values. A number outside the list, or a value that is not finite, yields
        // nothing.
        const ExpressionHookScope hook{{.variableValue = [&](int number) -> std::optional<Number> {
            const int index = number - kFirstFreeVariable;
            if (index < 0 || index >= std::ssize(values) || !std::isfinite(values[index])) return std::nullopt;
            return Number::ofDouble(values[index]);
        }}};
        return evaluatePlotValue(postfix, false);
    }

    bool agreeFor(const std::vector<double>& values, const PlotValue& wanted, const MString& response,
                  double tolerance) {
        const PlotValue given = evaluateWith(values, response);
        if (wanted.status != PlotValue::Status::Finite || given.status != PlotValue::Status::Finite)
            return fail(AnswerError::UndefinedValue);

        // Compared as whole numbers, so that a difference of exactly the tolerance passes.
        const auto inPlaces = [](double x) { return std::floor(x * std::pow(10.0, kComparedDecimals) + 0.5); };
        // As doubles, 0.4 - 0.3 is slightly more than 0.1. Counted in tenth decimals both are
        // 1000000000, so a tolerance of 0.1 lets it pass. Even with tolerance 0, a difference of
        // 0.00000000004 passes.
        return std::abs(inPlaces(wanted.value - given.value)) <= inPlaces(tolerance);
    }

    // A reference, so the response must outlive the matcher.
    const MString& response_;
    AnswerOptions options_;
    // Must stay declared after options_, from which the constructor computes it.
    int sigDigits_;
    MString letters_;
    const Segment* keySegment_ = nullptr;
    std::optional<MString> key_;
    std::vector<std::optional<PlotValue>> wanted_; ///< By trial.
    int position_ = 0;
    AnswerError error_ = AnswerError::None;
};

} // namespace

AnswerCheck checkAnswer(const MString& response, const MString& key) {
    const std::size_t bodyLength =
        std::min(key.view().find(static_cast<char16_t>(AnswerSegment::Options)), key.view().size());
    // The option part keeps its leading mark, and is empty when the key has none. The temporary
    // segment list lasts until matchSegments returns, as keySegment_ needs.
    return AnswerMatcher{response, key.view().substr(bodyLength)}.matchSegments(
        segmentsOf(key.view().substr(0, bodyLength)));
}

MString answerErrorMessage(AnswerError error) {
    switch (error) {
    case AnswerError::Unknown: return "Unknown error.";
    case AnswerError::IllegalComma: return "Illegal use of comma.";
    case AnswerError::Syntax: return "Expression syntax error. Check for missing test variables.";
    case AnswerError::TooManyVariables: return "To many test variables.";
    case AnswerError::UndefinedValue: return "Undefined value.";
    case AnswerError::NotNumeric: return "Numeric mode must contain numbers and expressions only.";
    default: return {};
    }
}

MString normalizeAnswerText(MString text, bool removeBlanks, bool lowerCase) {
    // Every letter, not only those of ASCII: a student who writes ÉLAN has the élan of the key.
    if (lowerCase) {
        std::u16string units = text.str();
        // Works unit by unit, which keeps the length that takeLiteral counts by.
        std::ranges::transform(units, units.begin(), toLowerCase);
        text = MString{units};
    }
    if (removeBlanks) text.replace(" ", "");
    // isPlainNumber accepts only the hyphen, so a typed minus sign has to become one before that
    // test.
    text.replace(MString{kMinusSign}, "-");
    return text;
}

} // namespace quillet
