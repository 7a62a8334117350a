/*
 * Holds the one hook that expressions share; while its functions are empty, texts stay unchanged
 * and variables have no value.
 */
#include "calc/expression/ExpressionHook.h"

#include <utility>

namespace quillet {
namespace {

ExpressionHook installedHook;

} // namespace

ExpressionHook setExpressionTextHook(ExpressionHook hook) {
    // The old hook is handed back so that it can be restored.
    return std::exchange(installedHook, std::move(hook));
}

void applyExpressionTextHook(MString& text) {
    if (installedHook.rewriteText) installedHook.rewriteText(text);
}

std::optional<Number> hookedVariableValue(int number) {
    return installedHook.variableValue ? installedHook.variableValue(number) : std::nullopt;
}

} // namespace quillet
