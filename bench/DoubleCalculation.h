#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The bench's own evaluator of calculation texts in plain doubles, the base that the engine's benchmarks are set
/// against. It reads only the texts the benchmarks hold and checks nothing.
namespace quillet::bench {

/// Variables 1 to 50 as doubles; the statements of a calculation text in order.
class DoubleCalculation {
public:
    explicit DoubleCalculation(std::u16string_view text) : text_(text) {}

    /// Runs the statements and then the clauses. Answers whether a clause rejects the values.
    bool run(std::array<double, 51>& variables) {
        variables_ = &variables;
        at_ = 0;
        for (skipSpaces(); looking(u"\\v"); skipSpaces()) statement();
        return clauses();
    }

private:
    void statement() {
        at_ += 2;
        const int target = static_cast<int>(number());
        ++at_; // the opening bracket
        double value = 0;
        if (peek() == u'(') {
            ++at_;
            const bool holds = comparison();
            ++at_; // the closing bracket of the condition
            ++at_; // '?'
            const double then = expression();
            ++at_; // ':'
            const double otherwise = expression();
            value = holds ? then : otherwise;
        } else {
            value = expression();
        }
        ++at_; // the closing bracket
        if (peek() == u':') {
            ++at_;
            const double unit = std::pow(10.0, number());
            value = std::floor(value * unit + 0.5) / unit;
        }
        (*variables_)[static_cast<std::size_t>(target)] = value;
    }

    bool clauses() {
        bool rejected = false;
        for (skipSpaces(); peek() == u'n' || peek() == u'N' || peek() == u'('; skipSpaces()) {
            at_ += peek() == u'(' ? 1 : 2;
            bool all = true;
            while (at_ < text_.size() && peek() != u')') {
                if (peek() == u'&') ++at_;
                all = comparison() && all;
            }
            ++at_;
            rejected = rejected || all;
        }
        return rejected;
    }

    bool comparison() {
        const double left = expression();
        const char16_t first = take();
        const char16_t second = peek() == u'=' || peek() == u'>' ? take() : 0;
        const double right = expression();
        if (second == u'=') return first == u'<' ? left <= right : left >= right;
        if (second == u'>') return left != right;
        return first == u'<' ? left < right : first == u'>' ? left > right : left == right;
    }

    double expression() {
        std::array<double, 10> stack{};
        std::size_t count = 0;
        const auto pop = [&] { return count > 0 ? stack[--count] : 0.0; };
        const auto push = [&](double value) {
            if (count < stack.size()) stack[count++] = value;
        };
        for (skipSpaces();
             at_ < text_.size() && std::u16string_view{u"):<=>&"}.find(peek()) == std::u16string_view::npos;
             skipSpaces()) {
            const char16_t code = peek();
            if (looking(u"\\v")) {
                at_ += 2;
                push((*variables_)[static_cast<std::size_t>(number())]);
            } else if ((code >= u'0' && code <= u'9') || code == u'.') {
                push(number());
            } else if (code == u'@') {
                push(statistic());
            } else {
                ++at_;
                if (std::u16string_view{u"+-*/^mgdZL"}.find(code) != std::u16string_view::npos) {
                    const double right = pop();
                    push(binary(code, pop(), right));
                } else {
                    push(unary(code, code == u'π' || code == u'ℯ' ? 0 : pop()));
                }
            }
        }
        return pop();
    }

    static double binary(char16_t code, double left, double right) {
        switch (code) {
        case u'+': return left + right;
        case u'-': return left - right;
        case u'*': return left * right;
        case u'/': return left / right;
        case u'^': return std::pow(left, right);
        case u'm': return std::fmod(left, right);
        case u'L': return std::log(right) / std::log(left);
        case u'd': {
            const double unit = std::pow(10.0, std::ceil(right));
            return std::floor(left * unit + 0.5) / unit;
        }
        case u'Z': {
            if (left == 0) return 0;
            const double unit = std::pow(10.0, std::floor(std::log10(std::abs(left))) - std::trunc(right) + 1);
            return std::floor(left / unit + 0.5) * unit;
        }
        default: {
            double a = std::abs(left), b = std::abs(right);
            while (b > 0) a = std::exchange(b, a - b * std::floor(a / b));
            return a;
        }
        }
    }

    static double unary(char16_t code, double x) {
        switch (code) {
        case u'π': return std::numbers::pi;
        case u'ℯ': return std::numbers::e;
        case u's': return std::sin(x);
        case u'c': return std::cos(x);
        case u't': return std::tan(x);
        case u'a': return std::atan(x);
        case u'D': return std::sqrt(x);
        case u'l': return std::log(x);
        case u'r': return 1 / x;
        case u'p': return std::abs(x);
        case u'i': return -x;
        case u'z': return std::floor(x);
        case u'!': {
            double product = 1;
            for (double factor = std::trunc(x); factor > 1; --factor) product *= factor;
            return product;
        }
        case u'f': {
            const double whole = std::floor(std::abs(x));
            double root = std::floor(std::sqrt(whole));
            while (root > 1 && std::fmod(whole, root * root) != 0) --root;
            return root;
        }
        case u'n': {
            char digits[400];
            std::snprintf(digits, sizeof digits, "%.0f", x);
            return static_cast<double>(std::count(digits, digits + std::strlen(digits), '0'));
        }
        default: return x;
        }
    }

    /// "@k(\vA,\vB)": the mean, the median, the standard deviation or the sum of variables A to B.
    double statistic() {
        ++at_;
        const char16_t kind = take();
        ++at_;
        at_ += 2;
        const auto first = static_cast<std::size_t>(number());
        at_ += 3;
        const auto last = static_cast<std::size_t>(number());
        ++at_;
        std::vector<double> values(variables_->begin() + first, variables_->begin() + last + 1);
        double sum = 0, squares = 0;
        for (const double value : values) sum += value, squares += value * value;
        const auto count = static_cast<double>(values.size());
        switch (kind) {
        case u'1': return sum / count;
        case u'4':
            std::ranges::sort(values);
            return values.size() % 2 ? values[values.size() / 2]
                                     : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
        case u'5': return std::sqrt(std::abs((squares - sum * sum / count) / count));
        default: return sum;
        }
    }

    double number() {
        std::string digits;
        while (at_ < text_.size() && ((peek() >= u'0' && peek() <= u'9') || peek() == u'.'))
            digits += static_cast<char>(take());
        return digits.empty() ? 0 : std::strtod(digits.c_str(), nullptr);
    }

    bool looking(std::u16string_view units) const { return text_.substr(at_).starts_with(units); }
    char16_t peek() const { return at_ < text_.size() ? text_[at_] : u'\0'; }
    char16_t take() { return at_ < text_.size() ? text_[at_++] : u'\0'; }
    void skipSpaces() {
        while (peek() == u' ') ++at_;
    }

    std::u16string_view text_;
    std::size_t at_ = 0;
    std::array<double, 51>* variables_ = nullptr;
};

} // namespace quillet::bench
