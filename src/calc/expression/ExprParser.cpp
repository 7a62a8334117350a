/*
 * Builds an expression tree by running postfix text on a stack: operands are pushed, and a
 * function or operator pops its operands and pushes the node that holds them. Conditionals leave
 * this scheme, since they are split as text and their parts parsed by the same parser. A failure
 * at whatever depth is thrown as a ParseError and ends in parseExpression as a null tree. Building
 * a variable or a statistic also sets the expression variable's value to 0, so parsing has an
 * effect outside the tree.
 */
#include "calc/expression/ExprParser.h"

#include "calc/expression/ExprMath.h"
#include "util/Utf16.h"

#include <algorithm>
#include <string>
#include <vector>

namespace quillet {
namespace {

/// Trees are walked by recursion, so their size bounds the stack. No calculation comes near it.
constexpr int kMostNodes = 2000;

// Each throw passes a string literal, so the pointer needs no owner.
struct ParseError {
    const char* reason;
};

class ExprStack {
public:
    void push(ExprTree node) {
        if (nodes_.size() == kOperandStackSize) throw ParseError{"Stack overflow."};
        nodes_.push_back(std::move(node));
    }

    ExprTree pop() {
        if (isEmpty()) throw ParseError{"Stack underflow."};
        ExprTree node = std::move(nodes_.back());
        nodes_.pop_back();
        return node;
    }

    bool isEmpty() const { return nodes_.empty(); }

private:
    std::vector<ExprTree> nodes_;
};

class Parser {
public:
    ExprTree parse(std::u16string_view postfix) {
        ExprStack stack;
        TextCursor text{postfix};
        for (PostfixToken token; !endsExpression((token = nextExprToken(text)).code);) {
            // A '(' starts a conditional only when an ExprIf follows somewhere in the text;
            // otherwise buildNode drops it. The conditional takes all that is left, hence the
            // break.
            if (token.code == u'(' && text.rest().find(ExprIf) != std::u16string_view::npos) {
                stack.push(buildConditional(text.rest()));
                break;
            }
            // A statistic finds its arguments in the text ahead, not on the stack, so it moves the
            // cursor itself.
            if (token.code == ExprStatistic) {
                stack.push(buildStatistic(text));
                continue;
            }
            if (ExprTree node = buildNode(token, stack)) stack.push(std::move(node));
        }
        // Exactly one tree may remain: an empty text fails in pop, and two operands that no
        // operator joins leave one behind.
        ExprTree root = stack.pop();
        if (!stack.isEmpty()) throw ParseError{"Stack error."};
        return root;
    }

private:
    /// Null for a token that stands for nothing.
    ExprTree buildNode(const PostfixToken& token, ExprStack& stack) {
        // Tested before the count, so that skipped units do not use up the node limit.
        if (std::u16string_view{u"eoO("}.find(token.code) != std::u16string_view::npos) return nullptr;
        if (++nodeCount_ > kMostNodes) throw ParseError{"Stack overflow."};

        switch (token.code) {
        case ExprNumber: return std::make_unique<ExprConstant>(Number::ofDecimal(token.digits).value_or(Number{}));
        case ExprPi: return std::make_unique<ExprConstant>(Number::pi());
        case ExprEuler: return std::make_unique<ExprConstant>(Number::euler());
        case ExprVariableMark: return buildVariable(token.digits);
        }

        const int operands = operandCount(token.code);
        if (operands == 0) throw ParseError{"Unknown operator."};
        // The top of the stack is the right operand: for 5 minus 3, the 3 was pushed last. It is
        // popped in a statement of its own because two pops among one call's arguments would have
        // no fixed order.
        ExprTree right = stack.pop();
        if (operands == 1) return makeExprFunction(token.code, std::move(right));
        return makeExprOperator(token.code, stack.pop(), std::move(right));
    }

    static ExprTree buildVariable(std::u16string_view digits) {
        const std::int32_t number = utf16ToLong(digits).value;
        if (number <= 0) throw ParseError{"Unknown variable."};
        setExprVariableValue(0);
        return std::make_unique<ExprVariable>(number);
    }

    /// Reads "k(first,last)" as the formula engine does: the statistic's unit, then the two variables, each behind
    /// one unit, and the closing parenthesis. A conditional's branch comes without the parentheses.
    ExprTree buildStatistic(TextCursor& text) {
        if (++nodeCount_ > kMostNodes) throw ParseError{"Stack overflow."};
        const char16_t statistic = text.take();
        const auto variableNumber = [&text] {
            // Skips the '(' or ',' in front of a variable, unless the variable starts right here,
            // as the first one does once a conditional has lost its parentheses.
            if (!text.isAt(kVariableCode) && text.peek() != ExprVariableMark) text.skip();
            const PostfixToken token = nextExprToken(text);
            if (token.code != ExprVariableMark) throw ParseError{"Unknown variable."};
            return utf16ToLong(token.digits).value;
        };
        // Both calls move the same cursor, so they must stay separate statements in this order.
        const std::int32_t first = variableNumber();
        const std::int32_t last = variableNumber();
        text.accept(u")");
        setExprVariableValue(0);
        return std::make_unique<ExprRangeStatistic>(statistic, first, last);
    }

    ExprTree buildConditional(std::u16string_view rest) {
        std::u16string bare{rest};
        // Postfix needs no parentheses, and without them '?' and ':' alone divide the parts. A
        // branch has no '(' left either, so it is never taken for another conditional.
        std::erase_if(bare, [](char16_t unit) { return unit == u' ' || unit == u'(' || unit == u')'; });

        TextCursor text{bare};
        ExprTree condition = buildConditionChain(text.takeUntilAnyOf(u"?"));
        text.skip();
        ExprTree thenBranch = parse(text.takeUntilAnyOf(u":"));
        text.skip();
        return std::make_unique<ExprConditional>(std::move(condition), std::move(thenBranch), parse(text.rest()));
    }

    /// The connectives group from the left, with no priority among them.
    ExprTree buildConditionChain(std::u16string_view conditionText) {
        constexpr std::u16string_view kConnectives = u"&|!";
        TextCursor text{conditionText};
        ExprTree chain = buildComparison(text.takeUntilAnyOf(kConnectives));
        while (!text.atEnd()) {
            // The position plus one is the Connective, so the order of kConnectives must match
            // that type: '&' gives 1, '|' 2 and '!' 3. "a&b|c" is built as (a&b)|c.
            const auto kind = static_cast<Connective>(kConnectives.find(text.take()) + 1);
            chain = std::make_unique<ExprConnective>(kind, std::move(chain),
                                                     buildComparison(text.takeUntilAnyOf(kConnectives)));
        }
        return chain;
    }

    /// The operator is read as calculations read it, so that a tree shows and exports what was calculated.
    ExprTree buildComparison(std::u16string_view text) {
        const std::size_t at = std::ranges::find_if(text, isRelationUnit) - text.begin();
        if (at == 0 || at == text.size()) throw ParseError{"Unknown operator."};
        const char16_t second = at + 1 < text.size() ? text[at + 1] : u'\0';
        const Relation relation = *relationNamedBy(text[at], second);
        // The left side gets the whole text and relies on `endsExpression` to stop at the
        // relation. The right side starts behind it: a relation of two units at index 3 puts it at
        // 5.
        ExprTree left = parse(text);
        const std::size_t length = isRelationUnit(second) ? 2 : 1;
        return std::make_unique<ExprComparison>(relation, std::move(left), parse(text.substr(at + length)));
    }

    // Runs on through the nested parses, so the parts of a conditional share one limit.
    int nodeCount_ = 0;
};

} // namespace

ExprTree parseExpression(std::u16string_view postfix, MString* fault) {
    try {
        return Parser{}.parse(postfix);
    } catch (const ParseError& error) {
        if (fault) *fault = error.reason;
        return nullptr;
    }
}

} // namespace quillet
