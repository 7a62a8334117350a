#include "delivery/records/Fields.h"

#include <algorithm>

namespace quillet {
namespace {

bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}

bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

char toUpper(char c) {
    return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

char toLower(char c) {
    return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::size_t kv_copy_field(std::span<char> field, std::string_view text) {
    std::fill(field.begin(), field.end(), '\0');
    const std::string stored = storedFieldForm(text, field.size());
    std::ranges::copy(stored, field.begin());
    return characterCount(text);
}

std::size_t kv_upper(std::span<char> text) {
    std::size_t i = 0;
    for (; i < text.size() && text[i] != '\0'; ++i) text[i] = toUpper(text[i]);
    return i;
}

std::string kv_upper(std::string text) {
    std::ranges::transform(text, text.begin(), toUpper);
    return text;
}

void kv_capitalise_name(std::string& name) {
    if (name.empty()) return;
    const bool anyLower = std::ranges::any_of(name, isLower);
    if (!isLower(name.front()) && (name.size() < 2 || anyLower)) return;
    name.front() = toUpper(name.front());
    std::transform(name.begin() + 1, name.end(), name.begin() + 1, toLower);
}

} // namespace quillet
