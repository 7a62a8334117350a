#pragma once

#include "calc/expression/Postfix.h"
#include "calc/expression/Relation.h"
#include "calc/number/Number.h"
#include "util/MString.h"

#include <cstdint>
#include <memory>

namespace quillet {

/// What went wrong in evaluating. Evaluation only ever sets these; a node with a domain error counts as 0.
enum ExprStatus : std::uint16_t {
    ExprDomainError = 1,
    ExprPlusInfinity = 2,
    ExprMinusInfinity = 4,
    ExprRangeError = 8,
};

std::uint16_t exprMathStatus();
void clearExprMathStatus();

/// Answers `value`, a tree's value as a plot takes it, having noted in the status whatever is wrong with it.
double exprCheckResult(double value);

/// While this is not 0 it is the value of every variable; otherwise the `ExpressionHook` is asked. Parsing an
/// expression that has a variable sets it to 0. A plot sets it to each of its points in turn.
void setExprVariableValue(double value);

class ExprNode;
using ExprTree = std::unique_ptr<ExprNode>;

/// A node of a parsed expression; it owns its operands. Evaluating never changes a tree. Values are exact where the
/// mathematics is, as in the formula engine (see `Number`); a plot takes `toDouble` of them.
class ExprNode {
public:
    enum class PrintMode { Calculation, Display };

    virtual ~ExprNode() = default;

    virtual Number evaluate() const = 0;
    /// The value in doubles, for drawing, where a point needs no exact value; NaN where it has none.
    virtual double approximate() const { return evaluate().toDouble(); }
    /// As infix calculation text, or as display markup.
    virtual MString print(PrintMode mode) const = 0;
    /// Whether a plot may be drawn as one connected curve.
    virtual bool isContinuous() const { return true; }
    /// An `ExprCode`, or the symbol of a comparison or connective.
    virtual char16_t opcode() const = 0;

    MString printDisplay() const { return print(PrintMode::Display); }

    /// Null where the node has none. A sum and a logarithm keep their right operand first; a conditional keeps its
    /// two branches here.
    const ExprNode* firstOperand() const { return first_.get(); }
    const ExprNode* secondOperand() const { return second_.get(); }

protected:
    explicit ExprNode(ExprTree first = {}, ExprTree second = {})
        : first_(std::move(first)), second_(std::move(second)) {}

private:
    ExprTree first_;
    ExprTree second_;
};

class ExprConstant final : public ExprNode {
public:
    explicit ExprConstant(Number value) : value_(std::move(value)), approximation_(value_.toDouble()) {}

    Number evaluate() const override { return value_; }
    double approximate() const override { return approximation_; }
    MString print(PrintMode mode) const override;
    char16_t opcode() const override { return ExprNumber; }

private:
    Number value_;
    double approximation_;
};

class ExprVariable final : public ExprNode {
public:
    explicit ExprVariable(std::int32_t number) : number_(number) {}

    std::int32_t number() const { return number_; }

    Number evaluate() const override;
    double approximate() const override;
    MString print(PrintMode mode) const override;
    char16_t opcode() const override { return ExprVariableMark; }

private:
    std::int32_t number_;
};

/// A statistic of a range of variables, "k(first,last)" behind `ExprStatistic` (see `calcStatistic`). Variables of
/// the range that are not defined are passed over.
class ExprRangeStatistic final : public ExprNode {
public:
    ExprRangeStatistic(char16_t statistic, std::int32_t first, std::int32_t last)
        : statistic_(statistic), first_(first), last_(last) {}

    Number evaluate() const override;
    MString print(PrintMode mode) const override;
    char16_t opcode() const override { return ExprStatistic; }

private:
    char16_t statistic_;
    std::int32_t first_;
    std::int32_t last_;
};

/// Evaluates only the branch that its condition selects.
class ExprConditional final : public ExprNode {
public:
    ExprConditional(ExprTree condition, ExprTree thenBranch, ExprTree elseBranch)
        : ExprNode(std::move(thenBranch), std::move(elseBranch)), condition_(std::move(condition)) {}

    Number evaluate() const override;
    double approximate() const override;
    MString print(PrintMode mode) const override;
    char16_t opcode() const override { return ExprIf; }

private:
    ExprTree condition_;
};

class ExprComparison final : public ExprNode {
public:
    ExprComparison(Relation kind, ExprTree left, ExprTree right)
        : ExprNode(std::move(left), std::move(right)), kind_(kind) {}

    Number evaluate() const override;
    double approximate() const override;
    MString print(PrintMode mode) const override;
    char16_t opcode() const override { return comparisonSymbol(kind_); }

private:
    Relation kind_;
};

class ExprConnective final : public ExprNode {
public:
    ExprConnective(Connective kind, ExprTree left, ExprTree right)
        : ExprNode(std::move(left), std::move(right)), kind_(kind) {}

    Number evaluate() const override;
    double approximate() const override;
    MString print(PrintMode mode) const override;
    char16_t opcode() const override { return connectiveSymbol(kind_); }

private:
    Connective kind_;
};

/// How many operands the function or operator with this code takes; 0 when there is none.
int operandCount(char16_t code);
/// The node for a code that takes one operand.
ExprTree makeExprFunction(char16_t code, ExprTree operand);
/// The node for a code that takes two.
ExprTree makeExprOperator(char16_t code, ExprTree left, ExprTree right);

/// Whether the text starts with a parenthesis that closes at its last unit.
bool isFullyParenthesized(const MString& text);
MString parenthesize(const MString& text);
MString stripParentheses(const MString& text);

} // namespace quillet
