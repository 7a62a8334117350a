#include "calc/number/NumberDetail.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

/// What the enclosures of numbers decide, before their intervals of MPFR are asked (see `Number`).
namespace quillet {
namespace {

using Kit = NumberKit;

/// Of the decimals that keys are shown in.
constexpr unsigned long kDecimalBase = 10;

/// The nearest double at or below an enclosure's end, and at or above it.
double doubleBelow(enclosure::Real x) {
    const auto nearest = static_cast<double>(x);
    return nearest > x ? std::nextafter(nearest, -HUGE_VAL) : nearest;
}

double doubleAbove(enclosure::Real x) {
    const auto nearest = static_cast<double>(x);
    return nearest < x ? std::nextafter(nearest, HUGE_VAL) : nearest;
}

/// The largest power of ten that the enclosures' numbers hold exactly: 5^27 takes 63 bits.
constexpr int kMostExactPowerOfTen = 27;

enclosure::Real exactPowerOfTen(int power) {
    enclosure::Real result = 1;
    for (int i = 0; i < power; ++i) result *= kDecimalBase;
    return result;
}

/// Below this magnitude a value may be taken as equal to a short decimal (see `Number`) that is far outside its
/// enclosure in relative terms, for a bound below 1 is narrow against 1; above it no double lies between the two.
constexpr double kLeastUnsettled = 0x1p-400;

/// A whole number of an enclosure as a GMP integer, where it is one that a word holds.
std::optional<mpz_class> wholeOf(enclosure::Real whole) {
    constexpr enclosure::Real kWordRange = 0x1p62L;
    if (!(std::abs(whole) < kWordRange)) return std::nullopt;
    mpz_class z;
    mpz_set_si(z.get_mpz_t(), static_cast<long>(whole));
    return z;
}

/// The doubles next to each power of ten that doubles reach in full precision: the greatest not above it and the least
/// not below it, one double where the power is one.
class PowersOfTenInDoubles {
public:
    static constexpr int kLeast = std::numeric_limits<double>::min_exponent10;
    static constexpr int kMost = std::numeric_limits<double>::max_exponent10;

    PowersOfTenInDoubles() {
        mpfr_t power;
        mpfr_init2(power, std::numeric_limits<double>::digits);
        for (int exponent = kLeast; exponent <= kMost; ++exponent) {
            Bounds& bounds = bounds_[static_cast<std::size_t>(exponent - kLeast)];
            mpfr_set_ui(power, 10, MPFR_RNDN);
            const bool isDouble = mpfr_pow_si(power, power, exponent, MPFR_RNDD) == 0;
            bounds.atMost = mpfr_get_d(power, MPFR_RNDN);
            bounds.atLeast = isDouble ? bounds.atMost : std::nextafter(bounds.atMost, HUGE_VAL);
        }
        mpfr_clear(power);
    }

    /// floor(log10 x) for every x from `least` to `greatest`, where that is one whole number that these bounds prove.
    std::optional<int> exponentOfAll(double least, double greatest) const {
        if (!(least > 0) || !(greatest < HUGE_VAL)) return std::nullopt;
        const double estimate = std::floor(std::log10(least));
        if (!(estimate >= kLeast && estimate < kMost)) return std::nullopt;
        auto exponent = static_cast<int>(estimate);
        // The logarithm of a double may miss a power of ten by a unit either way.
        if (least < at(exponent).atLeast)
            --exponent;
        else if (least >= at(exponent + 1).atLeast)
            ++exponent;
        if (exponent < kLeast || exponent >= kMost) return std::nullopt;
        if (least < at(exponent).atLeast || greatest >= at(exponent + 1).atMost) return std::nullopt;
        return exponent;
    }

private:
    struct Bounds {
        double atMost = 0;
        double atLeast = 0;
    };
    const Bounds& at(int exponent) const { return bounds_[static_cast<std::size_t>(exponent - kLeast)]; }

    std::array<Bounds, kMost - kLeast + 1> bounds_;
};

} // namespace

std::optional<int> decimalExponentBetween(double least, double greatest) {
    static const PowersOfTenInDoubles powers;
    return powers.exponentOfAll(least, greatest);
}

std::optional<int> decimalExponentOfEnclosure(const Number& magnitude) {
    const enclosure::Result ends = enclosureOf(magnitude);
    return ends ? decimalExponentBetween(doubleBelow(ends->lo), doubleAbove(ends->hi)) : std::nullopt;
}

std::optional<mpz_class> floorOfEnclosure(const Number& x) {
    const enclosure::Result ends = enclosureOf(x);
    if (!ends) return std::nullopt;
    // An upper end below 0 is at most -`kLeastMagnitude`, as far from 0 as it must be.
    const std::optional<mpz_class> floor = wholeOf(std::floor(ends->lo));
    return floor && *floor == wholeOf(std::floor(ends->hi)) ? floor : std::nullopt;
}

bool holdsNoShortDecimal(const Approximation& x) {
    const enclosure::Result& enclosed = x.enclosure();
    if (!enclosed) return false;
    const enclosure::Enclosure& ends = *enclosed;
    const enclosure::Real least = ends.lo > 0 ? ends.lo : -ends.hi;
    const enclosure::Real most = ends.lo > 0 ? ends.hi : -ends.lo;
    if (!(least >= kLeastUnsettled)) return false;
    const std::optional<int> exponent = decimalExponentBetween(doubleBelow(least), doubleAbove(most));
    if (!exponent) return false;
    // Every such decimal is a whole multiple of the unit of its last digit, which is exact where it is a short power.
    const int scale = *exponent - (Number::kMostSettledDigits - 1);
    if (std::abs(scale) > kMostExactPowerOfTen) return false;
    const enclosure::Real power = exactPowerOfTen(std::abs(scale));
    const enclosure::Result units = scale >= 0 ? enclosure::divide({least, most}, {power, power})
                                               : enclosure::multiply({least, most}, {power, power});
    return units && std::ceil(units->lo) > std::floor(units->hi);
}

std::optional<mpz_class> roundedFromEnclosure(const Approximation& x, int places) {
    const enclosure::Result& ends = x.enclosure();
    if (!ends || places > kMostExactPowerOfTen) return std::nullopt;
    const enclosure::Real scale = exactPowerOfTen(places);
    const enclosure::Result scaled = enclosure::multiply(*ends, {scale, scale});
    constexpr enclosure::Real kHalf = 0.5;
    const enclosure::Result shifted = scaled ? enclosure::add(*scaled, {kHalf, kHalf}) : std::nullopt;
    if (!shifted) return std::nullopt;
    const std::optional<mpz_class> whole = wholeOf(std::floor(shifted->lo));
    if (!whole || *whole != wholeOf(std::floor(shifted->hi))) return std::nullopt;
    return whole;
}

enclosure::Result enclosureOf(const Number& number) {
    namespace ends = enclosure;
    if (const Approximation* made = Kit::approximation(number)) return made->enclosure();
    static_assert(std::numeric_limits<ends::Real>::digits >= std::numeric_limits<std::int64_t>::digits,
                  "the parts of a small rational are exact as the enclosures' numbers");
    ends::Result rational;
    if (Kit::isSmall(number)) {
        const ends::Result top = ends::point(static_cast<ends::Real>(Kit::numerator(number)));
        const ends::Result bottom = ends::point(static_cast<ends::Real>(Kit::denominator(number)));
        if (top && bottom) rational = bottom->lo == 1 ? top : ends::divide(*top, *bottom);
    } else {
        // Rounded to nearest at as many bits as the enclosures' numbers have.
        mpfr_t nearest;
        mpfr_init2(nearest, std::numeric_limits<ends::Real>::digits);
        mpfr_set_q(nearest, Kit::held(number).get_mpq_t(), MPFR_RNDN);
        rational = ends::around(mpfr_get_ld(nearest, MPFR_RNDN));
        mpfr_clear(nearest);
    }
    if (!rational || !Kit::timesPi(number)) return rational;
    return ends::multiply(*rational, ends::pi());
}

} // namespace quillet
