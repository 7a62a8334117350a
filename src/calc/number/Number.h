#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quillet {

/// A real number as a question computes it, and the one numeric type of its keys.
///
/// **Invariant.** A number is either *exact*, a rational p/q in lowest terms with q > 0, possibly times π, or an
/// *approximation* of a value that is not: one that remembers how it was made from exact numbers, so that whatever is
/// asked of it (its digits, its floor, its sign against a bound) is answered from an interval that holds the value,
/// computed again with more bits until it answers. The first is of doubles, each end moved outward past what its
/// rounding may have lost (see `enclosure`); what that does not decide is asked of MPFR's intervals from
/// `kFirstBits` bits on. Either answers alike wherever it answers.
///
/// **What is taken as equal.** Some values are equal only by an identity that no interval proves, as √2 · √2 is 2.
/// From `kEqualBits` bits beyond what the exact numbers that an approximation is made of reach below their magnitude
/// (twice the shorter of the numerator and the denominator, and at least the length of a long one without its factors
/// 2 and 5: 1 + 10^-397 reaches 2,638 bits, 10^310 - 1 reaches 1,030, 10^-397 and 10^400 two),
/// an interval that holds the whole number or bound asked about and is narrow against it (at most 2^-`kNarrowBits`
/// of its size, or of 1 where that is larger) is taken as equal to it. An interval wider than that, as that of
/// (√2 + 10^300) − 10^300 at 1,024 bits, is computed again with twice the bits, up to `kMostBits`; what those cannot
/// decide, and a value beyond the range of binary exponents, throws `Undecided`; so does an interval that such a
/// value went into, as the cosine of sinh applied seven times to 1, once it is not decided where it may be taken as
/// equal: no more bits bring back the range that was lost. Nothing is ever guessed.
///
/// Exact operands give exact results for + − × ÷, integer powers, negation, absolute values, every rounding, the
/// remainder, common factors and factorials. The irrational functions give an exact result where the mathematics has
/// one (√1.21 = 1.1, log₁₀ 1000 = 3, e⁰ = 1, sin π/6 = 1/2, tan 45° = 1) and an approximation otherwise. π is exact
/// as a rational multiple of π until it meets a number that is not one. A power whose exact value would take more
/// than `kMostPowerBits` bits is an approximation of it, which shows correctly rounded like any other.
///
/// Small rationals are held in place; only long ones and approximations reach the heap. A number is a value: copies
/// share what they hold, which never changes. Like the rest of document work, it belongs to one thread.
class Number {
public:
    /// Approximations are first made with this many bits, and made again with more while they cannot decide.
    static constexpr int kFirstBits = 64;
    /// See the invariant.
    static constexpr int kEqualBits = 1024;
    static constexpr int kNarrowBits = 1000;
    static constexpr int kMostBits = 1 << 16;

    /// Thrown where an approximation cannot be decided (see the invariant). A calculation that meets it fails.
    struct Undecided {};

    /// Zero.
    Number() = default;
    /// Whole numbers mix freely with numbers; a double never does, for its value is not the decimal it was typed as
    /// (see `ofDouble`).
    template <std::signed_integral Whole>
    Number(Whole whole) : numerator_(whole) { // NOLINT(google-explicit-constructor)
        // A small rational's numerator negates within a word, which the most negative word does not.
        if constexpr (sizeof(Whole) >= sizeof(std::int64_t))
            if (whole == std::numeric_limits<std::int64_t>::min()) *this = mostNegativeWord();
    }
    Number(double) = delete;

    /// `numerator` / `denominator`; the denominator must not be 0.
    static Number fraction(std::int64_t numerator, std::int64_t denominator);
    /// The exact value of the double, which must be finite: 0.1 is 3602879701896397 / 2^55.
    static Number ofDouble(double value);
    /// ASCII digits with at most one '.', as "12", "0.57" or ".5", and an optional sign in front; nothing for any
    /// other text. The value is the decimal itself, not its binary neighbour.
    static std::optional<Number> ofDecimal(std::string_view digits);
    static std::optional<Number> ofDecimal(std::u16string_view digits);
    static Number pi();
    /// Euler's number e.
    static Number euler();

    bool isExact() const;
    /// Exact and without π in it.
    bool isRational() const;
    bool isWhole() const;
    /// -1, 0 or 1; an approximation that is taken as equal to 0 (see the invariant) is 0.
    int sign() const;
    bool isZero() const { return sign() == 0; }

    /// The nearest double: infinite beyond its range, 0 below it. For plotting and for the single-precision values of
    /// a question file, never for a key.
    double toDouble() const;
    /// The whole number toward zero, clamped to the range of the type. For counts and places, such as the digits of
    /// `sigdig`.
    std::int64_t toInteger() const;

    friend Number operator+(const Number& a, const Number& b);
    friend Number operator-(const Number& a, const Number& b);
    friend Number operator*(const Number& a, const Number& b);
    /// The divisor must not be 0 (`isZero`).
    friend Number operator/(const Number& a, const Number& b);
    Number operator-() const;
    Number& operator+=(const Number& other) { return *this = *this + other; }

    /// Exact comparisons; an approximation is compared at as many bits as it takes, against the smaller magnitude of
    /// the two as its bound (see the invariant). No number is made for it.
    friend std::strong_ordering operator<=>(const Number& a, const Number& b);
    friend bool operator==(const Number& a, const Number& b) { return (a <=> b) == 0; }

    Number abs() const;
    Number floor() const;
    Number ceiling() const;
    /// Toward zero.
    Number truncate() const;
    /// To the nearest multiple of 10^-places (places may be negative); a half goes up toward +∞, so that -2.675 to
    /// two places is -2.67. Rounded once, from the exact value.
    Number roundToPlaces(int places) const;
    /// Cut downward at that many places.
    Number floorToPlaces(int places) const;
    /// floor(log10 |x|); 0 for 0. Found from the binary exponent in a step or two, however large the number.
    int decimalExponent() const;
    /// An approximation whose interval, where it may be taken as equal (see the invariant), holds a decimal of at most
    /// `kMostSettledDigits` significant digits is that decimal, as √39 · √39 · 2648.190265 is 103279.420335; any other
    /// number is itself, as is one whose decimal's last digit stands for a power of ten that `power` would not make
    /// exactly (beyond 10^±16384).
    Number settled() const;
    static constexpr int kMostSettledDigits = 15;
    /// How many places the number has as a decimal that ends, as 2 for 0.25; nothing for 1/3 or √2.
    std::optional<int> terminatingPlaces() const;
    /// The magnitude, rounded as `roundToPlaces` rounds the number, written with exactly `places` decimals, or none
    /// when `places` is below 0: "2.670" for -2.675 and 3, "1200" for 1234.5 and -2.
    std::string fixedDigits(int places) const;

    /// What is left of this after taking out `divisor` a whole number of times toward zero; it has this number's sign.
    /// Nothing when the divisor is 0.
    std::optional<Number> remainder(const Number& divisor) const;
    /// The largest number of which both magnitudes are whole multiples (of 8.4 and 4, 0.4); 1 when this is 0 or
    /// either is not rational once `settled` (of √2 · √2 · 6 and 4, 4).
    Number commonFactor(const Number& other) const;
    /// Of a whole number from 0 to `kLargestFactorial`; nothing for others.
    std::optional<Number> factorial() const;
    /// The largest number whose factorial fits in `kMostPowerBits` bits, as the longest exact power does.
    static constexpr int kLargestFactorial = 5910;

    /// Nothing where the power is not real (a negative base with an exponent of even denominator) and at 0 to a
    /// negative power. An exponent that is an approximation is `settled` first: (-2)^(√3 · √3) is -8. An exact result
    /// longer than `kMostPowerBits` bits is an approximation of it.
    std::optional<Number> power(const Number& exponent) const;
    static constexpr std::int64_t kMostPowerBits = 1 << 16;

    class Detail;

private:
    explicit Number(std::shared_ptr<const Detail> detail, bool timesPi = false);
    /// -2^63, held as a long rational.
    static Number mostNegativeWord();
    friend class NumberKit;

    std::int64_t numerator_ = 0;           ///< Of a small rational; with `denominator_` in lowest terms.
    std::int64_t denominator_ = 1;         ///< Above 0.
    std::shared_ptr<const Detail> detail_; ///< A long rational or an approximation; null for a small rational.
    bool timesPi_ = false;                 ///< The exact value is the rational times π.
};

/// Nothing outside the function's domain. Exact where the result is rational (see `Number`).
std::optional<Number> squareRoot(const Number& x);
std::optional<Number> naturalLog(const Number& x);
/// log of `x` to `base`; both above 0 and the base not 1.
std::optional<Number> logarithm(const Number& base, const Number& x);
Number exponential(const Number& x);
Number sine(const Number& x);
Number cosine(const Number& x);
/// Nothing where the cosine is 0.
std::optional<Number> tangent(const Number& x);
Number arctangent(const Number& x);

} // namespace quillet
