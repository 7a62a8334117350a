#pragma once

#include "calc/number/Number.h"
#include "util/MString.h"

#include <functional>
#include <optional>

namespace quillet {

/// How expressions reach the variables of the question in hand. Either function may be empty.
struct ExpressionHook {
    /// Puts the values into a text in place of its variable references.
    std::function<void(MString& text)> rewriteText;
    /// A variable's exact value, which its display text would lose; nothing when it is not defined.
    std::function<std::optional<Number>(int number)> variableValue;
};

/// Answers the hook that was installed before.
ExpressionHook setExpressionTextHook(ExpressionHook hook);

void applyExpressionTextHook(MString& text);
std::optional<Number> hookedVariableValue(int number);

/// Installs a hook for the length of a scope.
class ExpressionHookScope {
public:
    explicit ExpressionHookScope(ExpressionHook hook) : previous_(setExpressionTextHook(std::move(hook))) {}
    ~ExpressionHookScope() { setExpressionTextHook(std::move(previous_)); }
    ExpressionHookScope(const ExpressionHookScope&) = delete;
    ExpressionHookScope& operator=(const ExpressionHookScope&) = delete;

private:
    ExpressionHook previous_;
};

} // namespace quillet
