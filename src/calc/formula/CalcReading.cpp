#include "calc/formula/CalcReading.h"

#include "calc/expression/Postfix.h"
#include "calc/expression/TextCursor.h"
#include "util/Utf16.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <list>
#include <unordered_map>
#include <utility>

namespace quillet {
namespace {

/// Reads tokens as the evaluator takes them: spaces in front, and nothing at the unit that ends the expression, which
/// stays unread but for a backslash in front of it.
class ExpressionReader {
public:
    ExpressionReader(std::u16string_view text, std::size_t start) : text_(text), cursor_(text.substr(start)) {}

    CalcExpression read() {
        CalcExpression expression;
        std::vector<std::size_t> statisticsFrom; ///< Behind the code of each statistic, in the order of the steps.
        while (const auto token = nextToken(cursor_)) {
            if (isNothing(token->code)) continue;
            if (token->code == ExprStatistic) statisticsFrom.push_back(offset(cursor_));
            expression.steps.push_back(stepFor(*token));
        }
        expression.end = offset(cursor_);
        expression.resumeAfterFault = passOver(cursor_);
        noteWhereFaultsResume(expression, statisticsFrom);
        return expression;
    }

private:
    /// Passing over what is left of a failed expression reads its tokens one by one: as the expression itself up to
    /// the next statistic, whose bracketed variables it reads as tokens too. So every step before a statistic resumes
    /// where passing over from behind that statistic's code ends, and the steps after the last one where the expression
    /// ends.
    void noteWhereFaultsResume(CalcExpression& expression, std::vector<std::size_t>& statisticsFrom) const {
        std::size_t resume = expression.end;
        for (auto step = expression.steps.rbegin(); step != expression.steps.rend(); ++step) {
            step->resumeAfterFault = resume;
            if (step->kind != CalcStep::Kind::Statistic) continue;
            resume = passOver(TextCursor{text_.substr(statisticsFrom.back())});
            statisticsFrom.pop_back();
        }
    }

    static std::optional<PostfixToken> nextToken(TextCursor& cursor) {
        cursor.skipSpaces();
        TextCursor ahead = cursor;
        const PostfixToken token = nextExprToken(ahead);
        if (!endsExpression(token.code)) {
            cursor = ahead;
            return token;
        }
        cursor.accept(u"\\");
        return std::nullopt;
    }

    /// Where a failed expression leaves the text: every token up to its end passed over as it stands, those of a
    /// statistic too.
    std::size_t passOver(TextCursor cursor) const {
        while (nextToken(cursor)) continue;
        return offset(cursor);
    }

    static bool isNothing(char16_t code) {
        return code == ExprSeparator || code == ExprPlusMinus || code == u'o' || code == u'O';
    }

    CalcStep stepFor(const PostfixToken& token) {
        using Kind = CalcStep::Kind;
        CalcStep step{.code = token.code};
        switch (token.code) {
        case ExprSeparator:
        case ExprPlusMinus:
        case u'o':
        case u'O': return step;
        case ExprNumber:
            step.kind = Kind::Constant;
            step.constant = Number::ofDecimal(token.digits).value_or(Number{-1});
            return step;
        case ExprVariableMark:
            step.kind = Kind::Variable;
            step.number = utf16ToLong(token.digits).value;
            step.beforeStringLength = cursor_.isAtAnyOf(u"oO");
            return step;
        case ExprPi:
        case ExprCapitalPi:
            step.kind = Kind::Constant;
            step.constant = Number::pi();
            return step;
        case ExprEuler:
            step.kind = Kind::Constant;
            step.constant = Number::euler();
            return step;
        case ExprStatistic: return readStatistic(step);
        case ExprExchange: step.kind = Kind::Exchange; return step;
        }
        if ((step.function = findCalcFunction(token.code)))
            step.kind = Kind::Function;
        else if ((step.operation = findCalcOperation(token.code)))
            step.kind = Kind::Operation;
        return step;
    }

    /// Reads "k(first,last)".
    CalcStep& readStatistic(CalcStep& step) {
        step.kind = CalcStep::Kind::Statistic;
        step.statistic = cursor_.take();
        const auto readVariableNumber = [&] {
            cursor_.skip();
            return utf16ToLong(nextExprToken(cursor_).digits).value;
        };
        step.number = readVariableNumber();
        step.last = std::min(readVariableNumber(), kLastVariable);
        cursor_.skip();
        return step;
    }

    std::size_t offset(const TextCursor& cursor) const { return text_.size() - cursor.rest().size(); }

    std::u16string_view text_;
    TextCursor cursor_;
};

/// Eight bytes at a time, for the texts of a bank are many and short; texts that hash alike are told apart by their
/// units.
struct TextHash {
    std::size_t operator()(std::u16string_view text) const noexcept {
        constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;
        constexpr int kRotation = 29;
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        const std::size_t size = text.size() * sizeof(char16_t);
        std::uint64_t hash = size;
        std::size_t at = 0;
        for (std::uint64_t word = 0; at + sizeof word <= size; at += sizeof word) {
            std::memcpy(&word, bytes + at, sizeof word);
            hash = std::rotl((hash ^ word) * kMultiplier, kRotation);
        }
        std::uint64_t tail = 0;
        if (at < size) std::memcpy(&tail, bytes + at, size - at);
        return static_cast<std::size_t>(std::rotl((hash ^ tail) * kMultiplier, kRotation) * kMultiplier);
    }
};

/// Byte for byte, where comparing units one by one would take longer than finding the text.
struct TextEqual {
    bool operator()(std::u16string_view a, std::u16string_view b) const noexcept {
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0);
    }
};

/// The readings of the texts used last, the latest first.
class KeptReadings {
public:
    std::shared_ptr<const CalcTextReading> find(std::u16string_view text) {
        if (const auto found = index_.find(text); found != index_.end()) {
            order_.splice(order_.begin(), order_, found->second);
            return *found->second;
        }
        if (order_.size() == kMostKeptReadings) {
            index_.erase(order_.back()->text());
            order_.pop_back();
        }
        order_.push_front(std::make_shared<const CalcTextReading>(text));
        index_.emplace(order_.front()->text(), order_.begin());
        return order_.front();
    }

private:
    using Order = std::list<std::shared_ptr<const CalcTextReading>>;
    Order order_;
    /// Keyed by the text that each reading holds.
    std::unordered_map<std::u16string_view, Order::iterator, TextHash, TextEqual> index_;
};

} // namespace

CalcExpression readCalcExpression(std::u16string_view text, std::size_t start) {
    return ExpressionReader{text, start}.read();
}

const CalcExpression& CalcTextReading::expressionAt(std::size_t start) const {
    return expressions_.at(start, text_.size(), [&] { return readCalcExpression(text_, start); });
}

const CalcNumberText& CalcTextReading::numberAt(std::size_t start) const {
    return numbers_.at(start, text_.size(), [&] {
        TextCursor text{std::u16string_view{text_}.substr(start)};
        return readCalcNumberText(text);
    });
}

bool parseReadNumber(const CalcTextReading& reading, std::u16string_view text, TextCursor& cursor, CalcEngine& engine) {
    const CalcNumberText& number = reading.numberAt(text.size() - cursor.rest().size());
    cursor.skip(number.length);
    return loadCalcNumber(number, engine);
}

std::shared_ptr<const CalcTextReading> calcTextReading(std::u16string_view text) {
    thread_local KeptReadings kept;
    return kept.find(text);
}

} // namespace quillet
