/*
 * Judges how an answer is written rather than what it is worth. The digit test works on the typed
 * text; the other two parse postfix text and flatten the tree to a list of nodes. Those lists hold
 * bare pointers, so a tree must outlive its list. Text that gives no tree passes both tree tests.
 */
#include "calc/answers/AnswerForms.h"

#include "calc/expression/ExprMath.h"
#include "calc/expression/ExprParser.h"

#include <algorithm>
#include <vector>

namespace quillet {
namespace {

using Nodes = std::vector<const ExprNode*>;

void flattenExprTree(const ExprNode* node, Nodes& nodes) {
    if (!node) return;
    nodes.push_back(node);
    flattenExprTree(node->firstOperand(), nodes);
    flattenExprTree(node->secondOperand(), nodes);
}

/// Without the nodes that only round, negate or otherwise wrap a value.
Nodes formOf(const ExprNode& tree) {
    constexpr ExprCode kWrappers[] = {ExprSigDig, ExprRound, ExprNegate, ExprZeros, ExprAbs, ExprTrunc};
    Nodes nodes;
    flattenExprTree(&tree, nodes);
    std::erase_if(nodes, [&](const ExprNode* node) { return std::ranges::count(kWrappers, node->opcode()) > 0; });
    return nodes;
}

/// Equal for nodes that may stand in for each other.
std::pair<char16_t, std::int32_t> kindOf(const ExprNode* node) {
    // The opcode alone would not tell x from y, so a variable is known by its number too.
    // Constants share one kind whatever their value.
    if (const auto* variable = dynamic_cast<const ExprVariable*>(node)) return {ExprVariableMark, variable->number()};
    return {node->opcode() == ExprSubtract ? char16_t{ExprAdd} : node->opcode(), 0};
}

std::optional<double> wholeMagnitude(const ExprNode* node) {
    if (node->opcode() == ExprNegate) node = node->firstOperand();
    if (node->opcode() != ExprNumber || !node->evaluate().isWhole()) return std::nullopt;
    return node->evaluate().toDouble();
}

bool isUnreducedFraction(const ExprNode* node) {
    if (node->opcode() != ExprDivide) return false;
    const auto numerator = wholeMagnitude(node->firstOperand());
    const auto denominator = wholeMagnitude(node->secondOperand());
    // An operand that is not a whole number also counts as unreduced, so 1.5/2 fails just as 2/4
    // does.
    return !numerator || !denominator || greatestCommonFactor(*numerator, *denominator) != 1;
}

} // namespace

bool hasSigDigits(const MString& number, int digits) {
    std::u16string text = number.str();
    if (text.ends_with(u'.')) text.pop_back();
    const bool hasDecimals = std::erase(text, u'.') > 0;
    // The point is already gone, so zeros on both sides of it go in one run: 0.050 becomes 0050,
    // then 50, which has two digits.
    text.erase(0, text.find_first_not_of(u"+-\u22120"));

    const auto most = std::ssize(text);
    // 1200 passes for 2, 3 or 4 digits, but 12.00 only for 4.
    const auto fewest = hasDecimals ? most : static_cast<std::ptrdiff_t>(text.find_last_not_of(u'0') + 1);
    return !text.empty() && digits >= fewest && digits <= most;
}

bool isReducedForm(const MString& postfix) {
    const ExprTree tree = parseExpression(postfix);
    Nodes nodes;
    flattenExprTree(tree.get(), nodes);
    return std::ranges::none_of(nodes, isUnreducedFraction);
}

bool isSimilarForm(const MString& keyPostfix, const MString& responsePostfix) {
    const ExprTree key = parseExpression(keyPostfix);
    const ExprTree response = parseExpression(responsePostfix);
    if (!key || !response) return true;

    // Each match uses up a response node, so repeats count. 2*x+3 and 7-x*5 match: both have a
    // sum, a product, a variable and two numbers.
    Nodes unmatched = formOf(*response);
    for (const ExprNode* node : formOf(*key)) {
        const auto partner = std::ranges::find(unmatched, kindOf(node), kindOf);
        if (partner == unmatched.end()) break;
        unmatched.erase(partner);
    }
    return unmatched.empty();
}

} // namespace quillet
