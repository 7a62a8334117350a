#include "util/Format.h"

#include "platform/os/Unicode.h"
#include "util/Utf16.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace quillet {
namespace {

constexpr std::size_t kLongestDirective = 31;
constexpr int kWidestField = 0x10000;

/// One directive of a format, from its '%' on.
struct Directive {
    std::size_t length = 1;
    std::string flags;
    int width = 0;
    std::optional<int> precision;
    char16_t modifier = 0;
    char16_t conversion = 0; ///< 0 when the directive is malformed.

    [[nodiscard]] bool hasFlag(char flag) const { return flags.find(flag) != std::string::npos; }
    [[nodiscard]] bool isOneOf(std::u16string_view set) const { return set.find(conversion) != set.npos; }
};

Directive parseDirective(std::u16string_view text) {
    text = text.substr(0, kLongestDirective);
    Directive directive;
    const auto take = [&](std::u16string_view set) -> char16_t {
        const bool found = directive.length < text.size() && set.find(text[directive.length]) != set.npos;
        return found ? text[directive.length++] : u'\0';
    };
    const auto takeNumber = [&] {
        int number = 0;
        while (const char16_t digit = take(u"0123456789"))
            number = std::min(number * 10 + (digit - u'0'), kWidestField);
        return number;
    };
    while (const char16_t flag = take(u"#0- +'")) directive.flags += static_cast<char>(flag);
    directive.width = takeNumber();
    if (take(u".")) directive.precision = takeNumber();
    directive.modifier = take(u"hlL");
    directive.conversion = take(u"dDioOuUxXeEfFgGcCsSn");
    return directive;
}

std::u16string padded(std::u16string text, const Directive& directive) {
    const auto missing = static_cast<std::size_t>(std::max(0, directive.width - static_cast<int>(text.size())));
    if (directive.hasFlag('-')) return text.append(missing, u' ');
    return text.insert(0, missing, directive.hasFlag('0') ? u'0' : u' ');
}

template <class Number>
std::u16string printNumber(const Directive& directive, const std::string& conversion, Number number) {
    const std::string format = "%" + directive.flags + "*.*" + conversion;
    const auto print = [&](char* buffer, std::size_t size) {
        return std::snprintf(buffer, size, format.c_str(), directive.width, directive.precision.value_or(-1), number);
    };
    std::string bytes(static_cast<std::size_t>(std::max(0, print(nullptr, 0))), '\0');
    print(bytes.data(), bytes.size() + 1);
    return narrowToUtf16(bytes);
}

std::u16string printInteger(const Directive& directive, std::int64_t number) {
    if (directive.modifier == u'h') number = static_cast<std::int16_t>(number);
    if (directive.isOneOf(u"dDi")) return printNumber(directive, "lld", static_cast<long long>(number));
    if (number < 0 && number >= INT32_MIN)
        number = directive.modifier == u'h' ? static_cast<std::uint16_t>(number) : static_cast<std::uint32_t>(number);
    const char16_t letter = directive.isOneOf(u"OU") ? utf16ToLower(directive.conversion) : directive.conversion;
    return printNumber(directive, std::string("ll") + static_cast<char>(letter),
                       static_cast<unsigned long long>(number));
}

std::u16string printReal(const Directive& directive, double number) {
    return printNumber(directive, std::string(1, static_cast<char>(directive.conversion)), number);
}

/// Prints an argument as its directive asks, or as its own type allows when the two disagree.
struct Printer {
    const Directive& directive;
    int unitsWritten;

    std::u16string operator()(const std::u16string& text) const {
        const auto limit = directive.precision ? static_cast<std::size_t>(*directive.precision) : text.size();
        return padded(text.substr(0, limit), directive);
    }
    std::u16string operator()(std::int64_t number) const {
        if (directive.isOneOf(u"cC")) return padded(MString(static_cast<char16_t>(number)).str(), directive);
        if (directive.isOneOf(u"sSn")) return padded(narrowToUtf16(std::to_string(number)), directive);
        if (directive.isOneOf(u"eEfFgG")) return printReal(directive, static_cast<double>(number));
        return printInteger(directive, number);
    }
    std::u16string operator()(double number) const {
        return directive.isOneOf(u"eEfFgG") ? printReal(directive, number) : printNumber(directive, "g", number);
    }
    std::u16string operator()(int* count) const {
        if (count && directive.conversion == u'n') *count = unitsWritten;
        return {};
    }
};

} // namespace

FormatArgument::FormatArgument(std::string_view text)
    : value_(isValidUtf8(text) ? fromUtf8(text) : narrowToUtf16(text)) {}

MString utf16Format(int capacity, std::u16string_view format, FormatArguments arguments) {
    const auto room = static_cast<std::size_t>(std::max(capacity, 1) - 1);
    const FormatArgument* next = arguments.begin();
    std::u16string out;
    while (!format.empty() && out.size() < room) {
        std::size_t used = 1;
        if (format.front() != u'%') {
            out += format.front();
        } else if (format.starts_with(u"%%")) {
            out += u'%';
            used = 2;
        } else {
            const Directive directive = parseDirective(format);
            used = directive.length;
            if (directive.conversion && next != arguments.end())
                out += std::visit(Printer{directive, static_cast<int>(out.size())}, (next++)->value());
            else
                out += format.substr(0, used);
        }
        format.remove_prefix(used);
    }
    out.resize(std::min(out.size(), room));
    return out;
}

} // namespace quillet
