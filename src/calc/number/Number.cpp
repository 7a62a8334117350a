#include "calc/number/Number.h"

#include "calc/number/NumberDetail.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

namespace quillet {

namespace {

using Kit = NumberKit;
using Int128 = __int128;

Int128 magnitudeGcd(Int128 a, Int128 b) {
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
    constexpr Int128 kLargestWord = std::numeric_limits<std::uint64_t>::max();
    while (b != 0) {
        // Most parts fit in a machine word, where the steps are far cheaper than those of 128 bits.
        if (a <= kLargestWord && b <= kLargestWord)
            return std::gcd(static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(b));
        a = std::exchange(b, a % b);
    }
    return a;
}

std::uint64_t magnitudeOf(std::int64_t value) {
    return NumberKit::magnitudeOf(value);
}

/// Of the decimals that keys are shown in.
constexpr unsigned long kDecimalBase = 10;

/// The odd primes other than 5 whose product fits in a machine word: no denominator of a decimal that ends has one.
constexpr unsigned long kSmallPrimesBut2And5 = 3UL * 7 * 11 * 13 * 17 * 19 * 23 * 29 * 31 * 37 * 41 * 43 * 47;

bool fitsSmall(Int128 value) {
    return value >= std::numeric_limits<std::int64_t>::min() + 1 && value <= std::numeric_limits<std::int64_t>::max();
}

/// A rational of 128-bit parts, brought to lowest terms; nothing when it does not fit in place.
std::optional<Number> smallOf(Int128 numerator, Int128 denominator, bool timesPi) {
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    if (denominator != 1) {
        const Int128 divisor = magnitudeGcd(numerator, denominator);
        if (divisor > 1 && fitsSmall(numerator) && fitsSmall(denominator)) {
            // Divisions of 64 bits are far cheaper than those of 128.
            const auto word = static_cast<std::int64_t>(divisor);
            numerator = static_cast<std::int64_t>(numerator) / word;
            denominator = static_cast<std::int64_t>(denominator) / word;
        } else if (divisor > 1) {
            numerator /= divisor;
            denominator /= divisor;
        }
    }
    if (!fitsSmall(numerator) || !fitsSmall(denominator)) return std::nullopt;
    return Kit::small(static_cast<std::int64_t>(numerator), static_cast<std::int64_t>(denominator), timesPi);
}

/// Whether the two numbers are exact and of one kind, both rational or both rational multiples of π.
bool sameKind(const Number& a, const Number& b) {
    return a.isExact() && b.isExact() && Kit::timesPi(a) == Kit::timesPi(b);
}

mpq_class powerOfTen(int power) {
    mpz_class ten;
    mpz_ui_pow_ui(ten.get_mpz_t(), 10, static_cast<unsigned long>(std::abs(power)));
    return power >= 0 ? mpq_class{ten} : mpq_class{mpz_class{1}, ten};
}

/// floor(log10 x) of a positive number, or one less, from its binary exponent.
int estimatedDecimalExponent(const Number& magnitude) {
    constexpr double kDecimalsPerBit = 0.30102999566398120;
    long binaryExponent = 0;
    if (magnitude.isRational()) {
        if (Kit::isSmall(magnitude)) return static_cast<int>(std::floor(std::log10(magnitude.toDouble())));
        const mpq_class& q = Kit::held(magnitude);
        binaryExponent = static_cast<long>(mpz_sizeinbase(q.get_num_mpz_t(), 2)) -
                         static_cast<long>(mpz_sizeinbase(q.get_den_mpz_t(), 2));
    } else {
        // The sign is decided, so an interval that is not a point is narrower than the value somewhere.
        binaryExponent =
            decideAtRisingPrecision<long>(magnitude, 0, [](const Interval& interval, bool) -> std::optional<long> {
                if (!mpfr_regular_p(interval.lo) || mpfr_sgn(interval.lo) <= 0 || !mpfr_number_p(interval.hi))
                    return std::nullopt;
                // Apart by more than a power of two, the ends would leave the estimate many steps to correct.
                if (mpfr_get_exp(interval.hi) - mpfr_get_exp(interval.lo) > 1) return std::nullopt;
                return mpfr_get_exp(interval.lo);
            });
    }
    return static_cast<int>(std::floor(static_cast<double>(binaryExponent - 1) * kDecimalsPerBit));
}

/// The decimal exponent of a positive approximation, where the ends of its first interval tell it: each end rounded
/// outward to a double lies between the same two powers of ten. Most values are so decided without a power of ten
/// made or compared; one beyond the doubles from the floors of the logarithms of the ends; one near a power of ten
/// is left to the comparisons.
std::optional<int> decimalExponentOfEnds(const Number& magnitude) {
    if (const std::optional<int> exponent = decimalExponentOfEnclosure(magnitude)) return exponent;
    IntervalRoom room;
    const Interval& interval = intervalOf(magnitude, Number::kFirstBits, room);
    if (!mpfr_regular_p(interval.lo) || mpfr_sgn(interval.lo) <= 0 || !mpfr_regular_p(interval.hi)) return std::nullopt;
    const double least = mpfr_get_d(interval.lo, MPFR_RNDD);
    const double greatest = mpfr_get_d(interval.hi, MPFR_RNDU);
    if (least >= std::numeric_limits<double>::min() && greatest < HUGE_VAL)
        return decimalExponentBetween(least, greatest);
    mpfr_t lower, upper;
    mpfr_inits2(Number::kFirstBits, lower, upper, static_cast<mpfr_ptr>(nullptr));
    mpfr_log10(lower, interval.lo, MPFR_RNDD);
    mpfr_log10(upper, interval.hi, MPFR_RNDU);
    mpfr_floor(lower, lower);
    mpfr_floor(upper, upper);
    std::optional<int> exponent;
    if (mpfr_equal_p(lower, upper) && mpfr_fits_sint_p(lower, MPFR_RNDD))
        exponent = static_cast<int>(mpfr_get_si(lower, MPFR_RNDD));
    mpfr_clears(lower, upper, static_cast<mpfr_ptr>(nullptr));
    return exponent;
}

/// The largest power of ten that `Number::power` makes exactly: each power of 10 takes four bits more.
constexpr int kLargestExactPowerOfTen = static_cast<int>(Number::kMostPowerBits / 4);

/// The decimal of `Number::kMostSettledDigits` significant digits nearest to the middle of the approximation's first
/// interval that is of one sign, when that interval holds it.
std::optional<Number> nearestShortDecimal(const Number& x) {
    for (mpfr_prec_t bits = Number::kFirstBits; bits <= Number::kEqualBits; bits *= 2) {
        IntervalRoom room;
        const Interval& interval = intervalOf(x, bits, room);
        if (!mpfr_regular_p(interval.lo) || !mpfr_regular_p(interval.hi) ||
            mpfr_sgn(interval.lo) != mpfr_sgn(interval.hi))
            continue;
        mpfr_t middle;
        mpfr_init2(middle, bits + 1);
        mpfr_add(middle, interval.lo, interval.hi, MPFR_RNDN);
        mpfr_div_2ui(middle, middle, 1, MPFR_RNDN);
        mpfr_exp_t exponent = 0;
        char* digits = mpfr_get_str(nullptr, &exponent, 10, Number::kMostSettledDigits, middle, MPFR_RNDN);
        const mpz_class whole{digits, 10};
        mpfr_free_str(digits);
        mpfr_clear(middle);
        const long scale = static_cast<long>(exponent) - Number::kMostSettledDigits;
        // A decimal longer than an exact power may be stays an approximation, which shows the same digits; made in
        // full, that of e^300000 would take over 430,000 bits.
        if (std::abs(scale) > kLargestExactPowerOfTen) return std::nullopt;
        const mpq_class q = mpq_class{whole} * powerOfTen(static_cast<int>(scale));
        if (mpfr_cmp_q(interval.lo, q.get_mpq_t()) > 0 || mpfr_cmp_q(interval.hi, q.get_mpq_t()) < 0)
            return std::nullopt;
        return Kit::exact(q);
    }
    return std::nullopt;
}

/// 10^power, in place for the powers that most roundings and displays ask for.
Number tenToThe(int power) {
    constexpr int kSmallPowers = 18;
    if (std::abs(power) <= kSmallPowers) {
        std::int64_t scale = 1;
        for (int i = 0; i < std::abs(power); ++i) scale *= 10;
        return power >= 0 ? Number{scale} : Number::fraction(1, scale);
    }
    return Kit::exact(powerOfTen(power));
}

/// The decimal digits of a magnitude.
std::string digitsOf(Int128 magnitude) {
    // Most magnitudes fit in a machine word, whose divisions by ten are far cheaper than those of 128 bits.
    if (magnitude <= std::numeric_limits<std::uint64_t>::max())
        return std::to_string(static_cast<std::uint64_t>(magnitude));
    std::string digits;
    do {
        digits += static_cast<char>('0' + static_cast<int>(magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    std::ranges::reverse(digits);
    return digits;
}

mpz_class floorOf(const mpq_class& q) {
    mpz_class result;
    mpz_fdiv_q(result.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
    return result;
}

/// The whole number that the interval holds below its value, if it can tell; where it may take the value as equal to
/// the one whole number that it spans, that one.
/// Whether the ends differ and one has more binary digits before its point than it holds: both are then whole numbers
/// at least two apart, whose floors no more than a unit apart could decide nothing, and making them whole numbers would
/// take as many bits as the value has (a hundred megabytes for sinh(300000)^1845).
bool isWholeNumbersApart(const Interval& interval) {
    const auto beyondItsDigits = [](const mpfr_t end) {
        return mpfr_regular_p(end) && mpfr_get_exp(end) > mpfr_get_prec(end) + 1;
    };
    return !mpfr_equal_p(interval.lo, interval.hi) && (beyondItsDigits(interval.lo) || beyondItsDigits(interval.hi));
}

std::optional<mpz_class> floorOfInterval(const Interval& interval, bool mayTakeAsEqual) {
    if (!mpfr_number_p(interval.lo) || !mpfr_number_p(interval.hi)) return std::nullopt;
    if (isWholeNumbersApart(interval)) return std::nullopt;
    mpz_class lo, hi;
    mpfr_get_z(lo.get_mpz_t(), interval.lo, MPFR_RNDD);
    mpfr_get_z(hi.get_mpz_t(), interval.hi, MPFR_RNDD);
    if (lo == hi) return lo;
    if (!mayTakeAsEqual || lo + 1 != hi) return std::nullopt;
    mpfr_t whole;
    mpfr_init2(whole, static_cast<mpfr_prec_t>(std::max<std::size_t>(mpz_sizeinbase(hi.get_mpz_t(), 2), 2)));
    mpfr_set_z(whole, hi.get_mpz_t(), MPFR_RNDN);
    mpfr_abs(whole, whole, MPFR_RNDN);
    const bool narrow = isNarrow(interval, whole);
    mpfr_clear(whole);
    return narrow ? std::optional{hi} : std::nullopt;
}

mpz_class floorOfNumber(const Number& x) {
    std::optional<mpq_class> room;
    if (x.isRational()) return floorOf(Kit::rational(x, room));
    if (std::optional<mpz_class> floor = floorOfEnclosure(x)) return *std::move(floor);
    // Its interval at every precision would be whole numbers apart (see `isWholeNumbersApart`): none is computed.
    IntervalRoom first;
    if (isBeyondEveryPrecision(x, intervalOf(x, Number::kFirstBits, first))) throw Number::Undecided{};
    return decideAtRisingPrecision<mpz_class>(x, exactSpan(x), floorOfInterval);
}

/// Without asking an approximation for its sign, which costs an evaluation.
bool isExactZero(const Number& x) {
    return x.isExact() && x.sign() == 0;
}

/// The magnitude raised to `times`, where it fits in a word.
std::optional<std::uint64_t> wordPower(std::uint64_t magnitude, std::uint64_t times) {
    std::uint64_t power = 1;
    for (std::uint64_t square = magnitude;;) {
        if ((times & 1) != 0 && __builtin_mul_overflow(power, square, &power)) return std::nullopt;
        times >>= 1;
        if (times == 0) return power;
        if (__builtin_mul_overflow(square, square, &square)) return std::nullopt;
    }
}

/// A small fraction in lowest terms to a whole power, where the power is small too; it is in lowest terms as well.
std::optional<Number> smallPower(std::int64_t numerator, std::int64_t denominator, std::int64_t exponent) {
    if (exponent == 0) return Number{1};
    if (numerator == 0) return exponent < 0 ? std::nullopt : std::optional{Number{}};
    const std::uint64_t times = magnitudeOf(exponent);
    const auto top = wordPower(magnitudeOf(numerator), times);
    const auto bottom = wordPower(static_cast<std::uint64_t>(denominator), times);
    constexpr auto kLargest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (!top || !bottom || *top > kLargest || *bottom > kLargest) return std::nullopt;
    const bool negative = numerator < 0 && (times & 1) != 0;
    auto [over, under] = exponent > 0 ? std::pair{*top, *bottom} : std::pair{*bottom, *top};
    const auto signedOver = static_cast<std::int64_t>(over);
    return Kit::small(negative ? -signedOver : signedOver, static_cast<std::int64_t>(under));
}

/// Of whole numbers; the magnitude of what is left of `rest`.
std::optional<Number> exactPower(const mpq_class& base, std::int64_t exponent) {
    if (exponent == 0) return Number{1};
    if (base == 0) return exponent < 0 ? std::nullopt : std::optional{Number{}};
    const std::int64_t length =
        static_cast<std::int64_t>(mpz_sizeinbase(base.get_num_mpz_t(), 2) + mpz_sizeinbase(base.get_den_mpz_t(), 2));
    if (std::abs(exponent) > Number::kMostPowerBits / std::max<std::int64_t>(length - 1, 1)) return std::nullopt;
    const auto times = static_cast<unsigned long>(std::abs(exponent));
    mpz_class numerator, denominator;
    mpz_pow_ui(numerator.get_mpz_t(), base.get_num_mpz_t(), times);
    mpz_pow_ui(denominator.get_mpz_t(), base.get_den_mpz_t(), times);
    // Powers of a fraction in lowest terms are in lowest terms: only the sign may need moving up.
    if (exponent < 0) mpz_swap(numerator.get_mpz_t(), denominator.get_mpz_t());
    if (sgn(denominator) < 0) {
        mpz_neg(numerator.get_mpz_t(), numerator.get_mpz_t());
        mpz_neg(denominator.get_mpz_t(), denominator.get_mpz_t());
    }
    mpq_class power;
    mpz_swap(power.get_num_mpz_t(), numerator.get_mpz_t());
    mpz_swap(power.get_den_mpz_t(), denominator.get_mpz_t());
    return Kit::exact(std::move(power));
}

/// The k of 5^k, where the whole number is one; its length tells k, which one power proves.
std::optional<long> powerOfFive(const mpz_class& whole) {
    constexpr double kBitsPerFive = 2.32192809488736234787;
    if (whole == 1) return 0;
    // 5^k has floor(k log2 5) + 1 bits, and no two powers of five have the same length.
    const auto bits = static_cast<double>(mpz_sizeinbase(whole.get_mpz_t(), 2));
    const auto estimate = static_cast<long>(std::ceil((bits - 1) / kBitsPerFive));
    for (const long k : {estimate, estimate - 1, estimate + 1}) {
        if (k < 1) continue;
        mpz_class power;
        mpz_ui_pow_ui(power.get_mpz_t(), 5, static_cast<unsigned long>(k));
        if (power == whole) return k;
    }
    return std::nullopt;
}

/// Of two exact numbers of one kind, not both small: a small one is compared as its parts, with nothing made for it.
std::strong_ordering compareExactly(const Number& a, const Number& b) {
    if (Kit::isSmall(b))
        return mpq_cmp_si(Kit::held(a).get_mpq_t(), Kit::numerator(b),
                          static_cast<unsigned long>(Kit::denominator(b))) <=> 0;
    if (Kit::isSmall(a))
        return 0 <=>
               mpq_cmp_si(Kit::held(b).get_mpq_t(), Kit::numerator(a), static_cast<unsigned long>(Kit::denominator(a)));
    return cmp(Kit::held(a), Kit::held(b)) <=> 0;
}

/// Of two numbers that are not both exact of one kind, from their intervals at rising precision; the bound that they
/// may be taken as equal against is the smaller magnitude.
std::strong_ordering compareIntervals(const Number& a, const Number& b) {
    const auto decide = [&](const Interval& x, const Interval& y, bool mayTakeAsEqual) -> std::optional<int> {
        if (!mpfr_number_p(x.lo) || !mpfr_number_p(x.hi) || !mpfr_number_p(y.lo) || !mpfr_number_p(y.hi))
            return std::nullopt;
        if (mpfr_less_p(x.hi, y.lo)) return -1;
        if (mpfr_greater_p(x.lo, y.hi)) return 1;
        if (mpfr_equal_p(x.lo, x.hi) && mpfr_equal_p(y.lo, y.hi)) return 0;
        if (!mayTakeAsEqual) return std::nullopt;
        const mpfr_prec_t bits = std::max(x.bits(), y.bits());
        Interval apart{bits};
        mpfr_sub(apart.lo, x.lo, y.hi, MPFR_RNDD);
        mpfr_sub(apart.hi, x.hi, y.lo, MPFR_RNDU);
        mpfr_t bound;
        mpfr_init2(bound, bits);
        mpfr_min(bound, x.lo, y.lo, MPFR_RNDN);
        mpfr_abs(bound, bound, MPFR_RNDN);
        for (mpfr_srcptr end : {x.hi, y.lo, y.hi}) {
            mpfr_t magnitude;
            mpfr_init2(magnitude, bits);
            mpfr_abs(magnitude, end, MPFR_RNDN);
            mpfr_min(bound, bound, magnitude, MPFR_RNDN);
            mpfr_clear(magnitude);
        }
        const bool narrow = isNarrow(apart, bound);
        mpfr_clear(bound);
        return narrow ? std::optional{0} : std::nullopt;
    };
    if (const enclosure::Result x = enclosureOf(a)) {
        if (const enclosure::Result y = enclosureOf(b)) {
            // Distinct ends, each 0 or at least `kLeastMagnitude` from it, are too far apart to be taken as equal.
            if (x->hi < y->lo) return std::strong_ordering::less;
            if (x->lo > y->hi) return std::strong_ordering::greater;
        }
    }
    const mpfr_prec_t span = std::max(exactSpan(a), exactSpan(b));
    const mpfr_prec_t equalBits = equalBitsFor(span);
    for (mpfr_prec_t bits = Number::kFirstBits;;) {
        if (bits > Number::kMostBits) throw Number::Undecided{};
        IntervalRoom aRoom, bRoom;
        mpfr_clear_overflow();
        const Interval& x = intervalOf(a, bits, aRoom);
        const bool xOverflowed = mpfr_overflow_p() != 0;
        mpfr_clear_overflow();
        const Interval& y = intervalOf(b, bits, bRoom);
        const bool yOverflowed = mpfr_overflow_p() != 0;
        if (const std::optional<int> order = decide(x, y, bits >= equalBits)) return *order <=> 0;
        // As any decision at rising precision: more bits do not bring back an end that overflowed.
        if (isBeyondExponents(x) || isBeyondExponents(y) || hasOverflowedEnd(x, xOverflowed) ||
            hasOverflowedEnd(y, yOverflowed))
            throw Number::Undecided{};
        bits = nextBits(bits, equalBits, xOverflowed || yOverflowed);
    }
}

/// floor(x · 10^places + 1/2) of an approximation where the interval it was first computed in, scaled and rounded
/// outward, leaves a single whole number; nothing otherwise. What one interval that holds the value decides, any other
/// decides alike, so this is what deciding the rounded sum as a number of its own gives, without making it.
std::optional<mpz_class> roundedFromFirstInterval(const Approximation& x, int places) {
    if (std::optional<mpz_class> whole = roundedFromEnclosure(x, places)) return whole;
    const Interval& interval = x.at(Number::kFirstBits);
    if (!mpfr_number_p(interval.lo) || !mpfr_number_p(interval.hi)) return std::nullopt;
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), kDecimalBase, static_cast<unsigned long>(places));
    // Rounded down at the lower end and up at the upper, so that the ends still hold the scaled value.
    constexpr mpfr_prec_t kScalingBits = 64;
    Interval scaled{interval.bits() + kScalingBits};
    constexpr double kHalf = 0.5;
    mpfr_mul_z(scaled.lo, interval.lo, scale.get_mpz_t(), MPFR_RNDD);
    mpfr_mul_z(scaled.hi, interval.hi, scale.get_mpz_t(), MPFR_RNDU);
    mpfr_add_d(scaled.lo, scaled.lo, kHalf, MPFR_RNDD);
    mpfr_add_d(scaled.hi, scaled.hi, kHalf, MPFR_RNDU);
    mpfr_floor(scaled.lo, scaled.lo);
    mpfr_floor(scaled.hi, scaled.hi);
    if (!mpfr_number_p(scaled.lo) || !mpfr_equal_p(scaled.lo, scaled.hi)) return std::nullopt;
    mpz_class whole;
    mpfr_get_z(whole.get_mpz_t(), scaled.lo, MPFR_RNDN);
    return whole;
}

/// floor(x · 10^places + 1/2), for places from 0, where it comes without making numbers: of a long rational from its
/// parts, of an approximation from its first interval (see there).
std::optional<mpz_class> roundedAtPlaces(const Number& x, int places) {
    if (const Approximation* approximation = Kit::approximation(x))
        return roundedFromFirstInterval(*approximation, places);
    if (Kit::isSmall(x) || !x.isRational()) return std::nullopt;
    // floor((2 · numerator · 10^places + denominator) / (2 · denominator)), with no common factor sought.
    const mpq_class& q = Kit::held(x);
    mpz_class scaled;
    mpz_ui_pow_ui(scaled.get_mpz_t(), kDecimalBase, static_cast<unsigned long>(places));
    scaled *= q.get_num();
    scaled *= 2;
    scaled += q.get_den();
    const mpz_class twiceDenominator = q.get_den() * 2;
    mpz_class whole;
    mpz_fdiv_q(whole.get_mpz_t(), scaled.get_mpz_t(), twiceDenominator.get_mpz_t());
    return whole;
}

/// whole / 10^places, in lowest terms.
mpq_class fractionOfPowerOfTen(mpz_class whole, int places) {
    mpq_class value{std::move(whole)};
    mpz_ui_pow_ui(value.get_den_mpz_t(), kDecimalBase, static_cast<unsigned long>(places));
    value.canonicalize();
    return value;
}

} // namespace

Number::Number(std::shared_ptr<const Detail> detail, bool timesPi) : detail_(std::move(detail)), timesPi_(timesPi) {}

Number Number::mostNegativeWord() {
    return Kit::exact(mpq_class{Kit::toMpz(std::numeric_limits<std::int64_t>::min())});
}

Number Number::fraction(std::int64_t numerator, std::int64_t denominator) {
    if (auto small = smallOf(numerator, denominator, false)) return *std::move(small);
    // A part of -2^63 that no common factor shortens.
    mpq_class value{Kit::toMpz(numerator), Kit::toMpz(denominator)};
    value.canonicalize();
    return Kit::exact(std::move(value));
}

Number Number::ofDouble(double value) {
    if (value == std::trunc(value) && std::abs(value) < 0x1p62) return Number{static_cast<std::int64_t>(value)};
    // A double is a whole number of 53 bits over a power of two, which most often fits in place.
    constexpr int kMantissaBits = std::numeric_limits<double>::digits;
    constexpr int kLargestShift = 62;
    int exponent = 0;
    const double mantissa = std::frexp(value, &exponent);
    const int shift = kMantissaBits - exponent;
    if (shift > 0 && shift <= kLargestShift)
        return *smallOf(static_cast<std::int64_t>(std::ldexp(mantissa, kMantissaBits)), Int128{1} << shift, false);
    return Kit::exact(mpq_class{value});
}

namespace {

/// `Number::ofDecimal` of either width of text: the digits are read in place, and only a long decimal is copied.
template <class Char>
std::optional<Number> decimalOf(std::basic_string_view<Char> digits) {
    bool negative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    constexpr std::size_t kSmallDigits = 18;
    std::size_t wholeDigits = 0;
    int places = -1;
    // Of the first `kSmallDigits` digits, and 10^places; the whole value when the decimal is that short.
    std::int64_t numerator = 0;
    std::int64_t denominator = 1;
    for (const Char unit : digits) {
        if (unit == '.' && places < 0) {
            places = 0;
        } else if (unit >= '0' && unit <= '9') {
            if (++wholeDigits <= kSmallDigits) numerator = numerator * 10 + (unit - '0');
            if (places >= 0 && ++places < static_cast<int>(kSmallDigits)) denominator *= 10;
        } else {
            return std::nullopt;
        }
    }
    if (wholeDigits == 0) return std::nullopt;
    places = std::max(places, 0);
    if (wholeDigits <= kSmallDigits && places < static_cast<int>(kSmallDigits))
        return *smallOf(negative ? -numerator : numerator, denominator, false);
    std::string whole;
    whole.reserve(wholeDigits);
    for (const Char unit : digits)
        if (unit != '.') whole += static_cast<char>(unit);
    mpq_class value{mpz_class{whole, 10}, 1};
    value *= powerOfTen(-places);
    return Kit::exact(negative ? mpq_class{-value} : value);
}

} // namespace

std::optional<Number> Number::ofDecimal(std::string_view digits) {
    return decimalOf(digits);
}

std::optional<Number> Number::ofDecimal(std::u16string_view digits) {
    return decimalOf(digits);
}

Number Number::pi() {
    return Kit::small(1, 1, true);
}

Number Number::euler() {
    static const Number e = Kit::approximate(Operation::Euler, {});
    return e;
}

bool Number::isExact() const {
    return !detail_ || !Kit::approximation(*this);
}

bool Number::isRational() const {
    return isExact() && !timesPi_;
}

bool Number::isWhole() const {
    if (!isRational()) return false;
    return detail_ ? mpz_cmp_ui(Kit::held(*this).get_den_mpz_t(), 1) == 0 : denominator_ == 1;
}

int Number::sign() const {
    if (!detail_) return (numerator_ > 0) - (numerator_ < 0);
    if (isExact()) return sgn(Kit::held(*this));
    if (const enclosure::Result& ends = Kit::approximation(*this)->enclosure()) {
        if (ends->lo > 0) return 1;
        if (ends->hi < 0) return -1;
    }
    return decideAtRisingPrecision<int>(*this, exactSpan(*this),
                                        [](const Interval& interval, bool mayTakeAsEqual) -> std::optional<int> {
                                            if (mpfr_sgn(interval.lo) > 0) return 1;
                                            if (mpfr_sgn(interval.hi) < 0) return -1;
                                            if (mpfr_zero_p(interval.lo) && mpfr_zero_p(interval.hi)) return 0;
                                            if (!mayTakeAsEqual) return std::nullopt;
                                            mpfr_t zero;
                                            mpfr_init2(zero, 2);
                                            mpfr_set_zero(zero, 1);
                                            const bool narrow = isNarrow(interval, zero);
                                            mpfr_clear(zero);
                                            return narrow ? std::optional{0} : std::nullopt;
                                        });
}

double Number::toDouble() const {
    constexpr std::int64_t kExactInDouble = std::int64_t{1} << 53;
    if (!detail_ && !timesPi_ && std::abs(numerator_) <= kExactInDouble && denominator_ <= kExactInDouble)
        return static_cast<double>(numerator_) / static_cast<double>(denominator_);
    IntervalRoom room;
    const Interval& interval = intervalOf(*this, kFirstBits, room);
    mpfr_t middle;
    mpfr_init2(middle, kFirstBits);
    mpfr_add(middle, interval.lo, interval.hi, MPFR_RNDN);
    mpfr_div_2ui(middle, middle, 1, MPFR_RNDN);
    const double value = mpfr_get_d(middle, MPFR_RNDN);
    mpfr_clear(middle);
    return value;
}

std::int64_t Number::toInteger() const {
    if (!detail_ && !timesPi_) return numerator_ / denominator_;
    // An approximation beyond every 64-bit whole number has its bound, where its floor may be too long to decide.
    using Limits = std::numeric_limits<std::int64_t>;
    if (!isExact() && decimalExponent() > Limits::digits10) return sign() > 0 ? Limits::max() : Limits::min();
    const mpz_class whole = truncate().isRational() ? floorOf(Kit::rational(truncate())) : mpz_class{0};
    if (mpz_fits_slong_p(whole.get_mpz_t())) return whole.get_si();
    return sgn(whole) > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

Number operator+(const Number& a, const Number& b) {
    if (Kit::isSmall(a) && Kit::isSmall(b) && Kit::timesPi(a) == Kit::timesPi(b)) {
        if (a.denominator_ == 1 && b.denominator_ == 1) {
            const Int128 sum = Int128{a.numerator_} + b.numerator_;
            if (fitsSmall(sum)) return Kit::small(static_cast<std::int64_t>(sum), 1, a.timesPi_);
        }
        if (auto sum = smallOf(Int128{a.numerator_} * b.denominator_ + Int128{b.numerator_} * a.denominator_,
                               Int128{a.denominator_} * b.denominator_, a.timesPi_))
            return *sum;
    }
    if (isExactZero(a)) return b;
    if (isExactZero(b)) return a;
    std::optional<mpq_class> aRoom, bRoom;
    if (sameKind(a, b)) return Kit::exact(Kit::rational(a, aRoom) + Kit::rational(b, bRoom), Kit::timesPi(a));
    return Kit::approximate(Operation::Add, a, b);
}

Number operator-(const Number& a, const Number& b) {
    return a + -b;
}

Number operator*(const Number& a, const Number& b) {
    if (Kit::isSmall(a) && Kit::isSmall(b) && !(a.timesPi_ && b.timesPi_)) {
        if (auto product = smallOf(Int128{a.numerator_} * b.numerator_, Int128{a.denominator_} * b.denominator_,
                                   a.timesPi_ || b.timesPi_))
            return *product;
    }
    if (isExactZero(a) || isExactZero(b)) return Number{};
    std::optional<mpq_class> aRoom, bRoom;
    if (a.isExact() && b.isExact() && !(Kit::timesPi(a) && Kit::timesPi(b)))
        return Kit::exact(Kit::rational(a, aRoom) * Kit::rational(b, bRoom), Kit::timesPi(a) || Kit::timesPi(b));
    if (isRationalOne(a)) return b;
    if (isRationalOne(b)) return a;
    return Kit::approximate(Operation::Multiply, a, b);
}

Number operator/(const Number& a, const Number& b) {
    const bool timesPi = a.timesPi_ && !b.timesPi_;
    if (Kit::isSmall(a) && Kit::isSmall(b) && (a.timesPi_ == b.timesPi_ || timesPi)) {
        if (auto quotient =
                smallOf(Int128{a.numerator_} * b.denominator_, Int128{a.denominator_} * b.numerator_, timesPi))
            return *quotient;
    }
    if (isExactZero(a)) return Number{};
    std::optional<mpq_class> aRoom, bRoom;
    if (a.isExact() && b.isExact() && (Kit::timesPi(a) == Kit::timesPi(b) || timesPi))
        return Kit::exact(Kit::rational(a, aRoom) / Kit::rational(b, bRoom), timesPi);
    if (isRationalOne(b)) return a;
    return Kit::approximate(Operation::Divide, a, b);
}

Number Number::operator-() const {
    if (!detail_) return Kit::small(-numerator_, denominator_, timesPi_);
    if (isExact()) return Kit::exact(-Kit::held(*this), timesPi_);
    return Kit::approximate(Operation::Subtract, Number{}, *this);
}

std::strong_ordering operator<=>(const Number& a, const Number& b) {
    if (Kit::isSmall(a) && Kit::isSmall(b) && a.timesPi_ == b.timesPi_) {
        const Int128 left = Int128{a.numerator_} * b.denominator_;
        const Int128 right = Int128{b.numerator_} * a.denominator_;
        // Both rational, or both rational multiples of π, which is above 0.
        return left <=> right;
    }
    if (sameKind(a, b)) return compareExactly(a, b);
    return compareIntervals(a, b);
}

Number Number::abs() const {
    return sign() < 0 ? -*this : *this;
}

Number Number::floor() const {
    if (!detail_ && !timesPi_) {
        if (denominator_ == 1) return *this;
        const std::int64_t quotient = numerator_ / denominator_;
        return Number{numerator_ % denominator_ < 0 ? quotient - 1 : quotient};
    }
    return Kit::exact(mpq_class{floorOfNumber(*this)});
}

Number Number::ceiling() const {
    return -(-*this).floor();
}

Number Number::truncate() const {
    return sign() < 0 ? ceiling() : floor();
}

Number Number::roundToPlaces(int places) const {
    if (isWhole() && places >= 0) return *this;
    if (places >= 0)
        if (std::optional<mpz_class> whole = roundedAtPlaces(*this, places))
            return Kit::exact(fractionOfPowerOfTen(*std::move(whole), places));
    const Number scale = tenToThe(places);
    return (*this * scale + fraction(1, 2)).floor() / scale;
}

Number Number::floorToPlaces(int places) const {
    const Number scale = tenToThe(places);
    return (*this * scale).floor() / scale;
}

int Number::decimalExponent() const {
    if (isZero()) return 0;
    const Number magnitude = abs();
    if (!magnitude.isExact())
        if (const std::optional<int> decided = decimalExponentOfEnds(magnitude)) return *decided;
    // Past the longest exact power, a power of ten is compared as the approximation that `power` makes of it: made
    // exactly, 10^135051460 would take 56 megabytes.
    const auto tenTo = [](int exponent) {
        return std::abs(exponent) <= kLargestExactPowerOfTen ? tenToThe(exponent) : *Number{10}.power(exponent);
    };
    int exponent = estimatedDecimalExponent(magnitude);
    while (magnitude < tenTo(exponent)) --exponent;
    while (magnitude >= tenTo(exponent + 1)) ++exponent;
    return exponent;
}

Number Number::settled() const {
    if (isExact()) return *this;
    if (sign() == 0) return Number{};
    if (holdsNoShortDecimal(*Kit::approximation(*this))) return *this;
    // Most approximations show at once that no short decimal lies in their interval.
    const std::optional<Number> candidate = nearestShortDecimal(*this);
    if (!candidate) return *this;
    mpfr_t magnitude;
    mpfr_init2(magnitude, kFirstBits);
    const mpq_class q = Kit::rational(*candidate);
    mpfr_set_q(magnitude, q.get_mpq_t(), MPFR_RNDN);
    mpfr_abs(magnitude, magnitude, MPFR_RNDN);
    const auto holds = [&](const Interval& interval, bool mayTakeAsEqual) -> std::optional<bool> {
        if (!mpfr_number_p(interval.lo) || !mpfr_number_p(interval.hi)) return std::nullopt;
        if (mpfr_cmp_q(interval.lo, q.get_mpq_t()) > 0 || mpfr_cmp_q(interval.hi, q.get_mpq_t()) < 0) return false;
        if (!mayTakeAsEqual) return std::nullopt;
        return isNarrow(interval, magnitude) ? std::optional{true} : std::nullopt;
    };
    bool equal = false;
    try {
        equal = decideAtRisingPrecision<bool>(*this, std::max(exactSpan(*this), exactSpan(*candidate)), holds);
    } catch (const Undecided&) {
        // What cannot be told from the decimal stays as it is, for whatever asks of it next to decide.
    }
    mpfr_clear(magnitude);
    return equal ? *candidate : *this;
}

std::optional<int> Number::terminatingPlaces() const {
    if (!isRational()) return std::nullopt;
    if (!detail_) {
        std::int64_t rest = denominator_;
        int twos = 0, fives = 0;
        for (; rest % 2 == 0; rest /= 2) ++twos;
        for (; rest % 5 == 0; rest /= 5) ++fives;
        return rest == 1 ? std::optional{std::max(twos, fives)} : std::nullopt;
    }
    const mpz_class& given = Kit::held(*this).get_den();
    // Most long denominators have a factor other than 2 and 5, which one remainder shows.
    if (mpz_gcd_ui(nullptr, given.get_mpz_t(), kSmallPrimesBut2And5) != 1) return std::nullopt;
    const auto twos = static_cast<long>(mpz_scan1(given.get_mpz_t(), 0));
    mpz_class rest;
    mpz_fdiv_q_2exp(rest.get_mpz_t(), given.get_mpz_t(), static_cast<mp_bitcnt_t>(twos));
    const std::optional<long> fives = powerOfFive(rest);
    if (!fives) return std::nullopt;
    return static_cast<int>(std::max(twos, *fives));
}

std::string Number::fixedDigits(int places) const {
    if (!detail_ && !timesPi_ && denominator_ == 1 && places >= 0) {
        // Most numbers shown are whole, and have nothing to round.
        std::string digits = digitsOf(magnitudeOf(numerator_));
        if (places > 0) digits.append(1, '.').append(static_cast<std::size_t>(places), '0');
        return digits;
    }
    std::string digits;
    if (std::optional<mpz_class> whole = places >= 0 ? roundedAtPlaces(*this, places) : std::nullopt) {
        // The rounded value's digits are those of the whole number it is at these places.
        mpz_abs(whole->get_mpz_t(), whole->get_mpz_t());
        digits = whole->get_str();
    } else {
        const Number rounded = roundToPlaces(places).abs();
        places = std::max(places, 0);
        const Number scaled = rounded * tenToThe(places);
        digits = Kit::isSmall(scaled) ? digitsOf(scaled.numerator_) : Kit::held(scaled).get_num().get_str();
    }
    if (digits.size() <= static_cast<std::size_t>(places))
        digits.insert(0, static_cast<std::size_t>(places) + 1 - digits.size(), '0');
    if (places > 0) digits.insert(digits.size() - static_cast<std::size_t>(places), 1, '.');
    return digits;
}

std::optional<Number> Number::remainder(const Number& divisor) const {
    if (divisor.isZero()) return std::nullopt;
    return *this - divisor * (*this / divisor).truncate();
}

Number Number::commonFactor(const Number& other) const {
    if (!isExact() || !other.isExact()) {
        const Number a = settled();
        const Number b = other.settled();
        return a.isExact() && b.isExact() ? a.commonFactor(b) : Number{1};
    }
    if (isZero() || !isRational() || !other.isRational()) return Number{1};
    if (Kit::isSmall(*this) && Kit::isSmall(other)) {
        // Of two fractions in lowest terms: the common factor of the numerators over the least common multiple of
        // the denominators, which is in lowest terms too.
        const std::uint64_t numerator = std::gcd(magnitudeOf(numerator_), magnitudeOf(other.numerator_));
        const Int128 denominator =
            Int128{denominator_ / std::gcd(denominator_, other.denominator_)} * other.denominator_;
        if (fitsSmall(denominator))
            return Kit::small(static_cast<std::int64_t>(numerator), static_cast<std::int64_t>(denominator));
    }
    const mpq_class a = Kit::rational(*this);
    const mpq_class b = Kit::rational(other);
    mpz_class numerator, denominator;
    mpz_gcd(numerator.get_mpz_t(), mpz_class{a.get_num() * b.get_den()}.get_mpz_t(),
            mpz_class{b.get_num() * a.get_den()}.get_mpz_t());
    denominator = a.get_den() * b.get_den();
    mpq_class factor{numerator, denominator};
    factor.canonicalize();
    return Kit::exact(factor);
}

std::optional<Number> Number::factorial() const {
    if (!isWhole() || sign() < 0 || *this > kLargestFactorial) return std::nullopt;
    mpz_class product;
    mpz_fac_ui(product.get_mpz_t(), static_cast<unsigned long>(toInteger()));
    return Kit::exact(mpq_class{product});
}

std::optional<Number> Number::power(const Number& given) const {
    // Only a negative base asks whether an approximated exponent is whole or of odd denominator.
    const Number exponent = given.isExact() || sign() >= 0 ? given : given.settled();
    if (Kit::isSmall(exponent) && exponent.isWhole() && Kit::isSmall(*this) && !timesPi_) {
        // Most powers are of small fractions to small whole exponents, as 10^k is when a value is shown.
        if (auto power = smallPower(numerator_, denominator_, exponent.numerator_)) return power;
    }
    if (exponent.isWhole()) {
        std::optional<mpq_class> exponentRoom;
        const mpz_class& whole = Kit::rational(exponent, exponentRoom).get_num();
        if (whole == 0) return Number{1};
        if (whole == 1) return *this;
        if (isZero()) return whole < 0 ? std::nullopt : std::optional{Number{}};
        if (isRational() && mpz_fits_slong_p(whole.get_mpz_t())) {
            std::optional<mpq_class> room;
            if (auto exact = exactPower(Kit::rational(*this, room), whole.get_si())) return exact;
        }
        // An integer power is defined for every base.
        const Number magnitude = Kit::approximate(Operation::Power, abs(), exponent);
        return sign() < 0 && mpz_odd_p(whole.get_mpz_t()) ? -magnitude : magnitude;
    }
    const int baseSign = sign();
    if (exponent.isRational()) {
        const mpq_class q = Kit::rational(exponent);
        const bool oddRoot = mpz_odd_p(q.get_den_mpz_t()) != 0;
        if (baseSign < 0 && !oddRoot) return std::nullopt;
        if (baseSign == 0) return q < 0 ? std::nullopt : std::optional{Number{}};
        if (isRational() && mpz_fits_ulong_p(q.get_den_mpz_t())) {
            if (const auto root = exactRoot(Kit::rational(abs()), q.get_den().get_ui());
                root && mpz_fits_slong_p(q.get_num_mpz_t())) {
                const auto raised = exactPower(*root, q.get_num().get_si());
                if (raised) return baseSign < 0 && mpz_odd_p(q.get_num_mpz_t()) ? -*raised : *raised;
            }
        }
        const Number magnitude = approximationOf(*this, Operation::Euler)
                                     ? exponential(exponent)
                                     : Kit::approximate(Operation::Power, abs(), exponent);
        return baseSign < 0 && mpz_odd_p(q.get_num_mpz_t()) ? -magnitude : magnitude;
    }
    if (baseSign < 0) return std::nullopt;
    if (baseSign == 0) return exponent.sign() <= 0 ? std::nullopt : std::optional{Number{}};
    if (isRationalOne(*this)) return Number{1};
    if (approximationOf(*this, Operation::Euler)) return exponential(exponent);
    return Kit::approximate(Operation::Power, *this, exponent);
}

mpfr_prec_t exactSpan(const Number& number) {
    return Kit::span(number);
}

const Interval& intervalOf(const Number& number, mpfr_prec_t bits, IntervalRoom& room) {
    if (const Approximation* made = Kit::approximation(number)) return made->at(bits);
    Interval& interval = room.emplace(bits);
    if (Kit::isSmall(number) && !Kit::timesPi(number)) {
        // Most exact operands are small, and need no rational made for them.
        mpfr_set_si(interval.lo, Kit::numerator(number), MPFR_RNDD);
        mpfr_set_si(interval.hi, Kit::numerator(number), MPFR_RNDU);
        if (const std::int64_t denominator = Kit::denominator(number); denominator != 1) {
            mpfr_div_si(interval.lo, interval.lo, denominator, MPFR_RNDD);
            mpfr_div_si(interval.hi, interval.hi, denominator, MPFR_RNDU);
        }
        return interval;
    }
    std::optional<mpq_class> exactRoom;
    const mpq_class& q = Kit::rational(number, exactRoom);
    mpfr_set_q(interval.lo, q.get_mpq_t(), MPFR_RNDD);
    mpfr_set_q(interval.hi, q.get_mpq_t(), MPFR_RNDU);
    if (Kit::timesPi(number)) {
        // q × π, with ends that stay outward whatever the sign of q.
        mpfr_t piLo, piHi;
        mpfr_inits2(bits, piLo, piHi, static_cast<mpfr_ptr>(nullptr));
        mpfr_const_pi(piLo, MPFR_RNDD);
        mpfr_const_pi(piHi, MPFR_RNDU);
        if (sgn(q) > 0) {
            mpfr_mul(interval.lo, interval.lo, piLo, MPFR_RNDD);
            mpfr_mul(interval.hi, interval.hi, piHi, MPFR_RNDU);
        } else {
            mpfr_mul(interval.lo, interval.lo, piHi, MPFR_RNDD);
            mpfr_mul(interval.hi, interval.hi, piLo, MPFR_RNDU);
        }
        mpfr_clears(piLo, piHi, static_cast<mpfr_ptr>(nullptr));
    }
    return interval;
}

} // namespace quillet
