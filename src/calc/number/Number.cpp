#include "calc/number/Number.h"

#include "calc/number/NumberDetail.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>

namespace quillet {

/// Builds numbers from their parts, and takes them apart, for the functions of this file.
class NumberKit {
public:
    static bool isSmall(const Number& x) { return !x.detail_; }
    static bool timesPi(const Number& x) { return x.timesPi_; }
    static std::int64_t numerator(const Number& x) { return x.numerator_; }
    static std::int64_t denominator(const Number& x) { return x.denominator_; }

    static const Approximation* approximation(const Number& x) {
        return x.detail_ && x.detail_->approximate ? static_cast<const Approximation*>(x.detail_.get()) : nullptr;
    }

    static mpfr_prec_t span(const Number& x) {
        if (isSmall(x)) {
            const auto bitsOf = [](std::uint64_t magnitude) { return std::bit_width(magnitude); };
            return 2 * std::min(bitsOf(magnitudeOf(x.numerator_)), bitsOf(static_cast<std::uint64_t>(x.denominator_)));
        }
        if (const Approximation* made = approximation(x)) return made->span;
        const mpq_class& q = static_cast<const LongRational&>(*x.detail_).value;
        return static_cast<mpfr_prec_t>(
            2 * std::min(mpz_sizeinbase(q.get_num_mpz_t(), 2), mpz_sizeinbase(q.get_den_mpz_t(), 2)));
    }

    static std::uint64_t magnitudeOf(std::int64_t value) {
        return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    }

    /// The rational of an exact number, without its π.
    static mpq_class rational(const Number& x) {
        if (isSmall(x)) return mpq_class{mpz_class{toMpz(x.numerator_)}, mpz_class{toMpz(x.denominator_)}};
        return static_cast<const LongRational&>(*x.detail_).value;
    }

    /// Lowest terms expected.
    static Number small(std::int64_t numerator, std::int64_t denominator, bool timesPi = false) {
        Number x;
        x.numerator_ = numerator;
        x.denominator_ = denominator;
        x.timesPi_ = timesPi && numerator != 0;
        return x;
    }

    /// Canonical: `value` must be in lowest terms, as mpq_class arithmetic leaves it.
    static Number exact(const mpq_class& value, bool timesPi = false) {
        if (mpz_fits_slong_p(value.get_num_mpz_t()) && mpz_fits_slong_p(value.get_den_mpz_t()))
            return small(mpz_get_si(value.get_num_mpz_t()), mpz_get_si(value.get_den_mpz_t()), timesPi);
        return Number{std::make_shared<LongRational>(value), timesPi && value != 0};
    }

    static Number approximate(Operation operation, const Number& first, const Number& second = {}) {
        return Number{std::make_shared<Approximation>(operation, first, second)};
    }

    static mpz_class toMpz(std::int64_t value) {
        mpz_class z;
        mpz_set_si(z.get_mpz_t(), value);
        return z;
    }
};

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
        const mpq_class q = Kit::rational(magnitude);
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

/// The decimal exponent of a positive approximation, where the ends of its first interval tell it: the floors of
/// their logarithms, the lower rounded down and the upper up, are one whole number. Most values are so decided
/// without a power of ten made or compared; one near a power of ten is left to the comparisons.
std::optional<int> decimalExponentOfEnds(const Number& magnitude) {
    IntervalRoom room;
    const Interval& interval = intervalOf(magnitude, Number::kFirstBits, room);
    if (!mpfr_regular_p(interval.lo) || mpfr_sgn(interval.lo) <= 0 || !mpfr_regular_p(interval.hi)) return std::nullopt;
    mpfr_t least, greatest;
    mpfr_inits2(Number::kFirstBits, least, greatest, static_cast<mpfr_ptr>(nullptr));
    mpfr_log10(least, interval.lo, MPFR_RNDD);
    mpfr_log10(greatest, interval.hi, MPFR_RNDU);
    mpfr_floor(least, least);
    mpfr_floor(greatest, greatest);
    std::optional<int> exponent;
    if (mpfr_equal_p(least, greatest) && mpfr_fits_sint_p(least, MPFR_RNDD))
        exponent = static_cast<int>(mpfr_get_si(least, MPFR_RNDD));
    mpfr_clears(least, greatest, static_cast<mpfr_ptr>(nullptr));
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
std::optional<mpz_class> floorOfInterval(const Interval& interval, bool mayTakeAsEqual) {
    if (!mpfr_number_p(interval.lo) || !mpfr_number_p(interval.hi)) return std::nullopt;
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
    if (x.isRational()) return floorOf(Kit::rational(x));
    return decideAtRisingPrecision<mpz_class>(x, exactSpan(x), floorOfInterval);
}

/// Without asking an approximation for its sign, which costs an evaluation.
bool isExactZero(const Number& x) {
    return x.isExact() && x.sign() == 0;
}

bool isRationalOne(const Number& x) {
    return x.isRational() && x == 1;
}

const Approximation* approximationOf(const Number& x, Operation operation) {
    const Approximation* made = Kit::approximation(x);
    return made && made->operation == operation ? made : nullptr;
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
    mpq_class result = exponent > 0 ? mpq_class{numerator, denominator} : mpq_class{denominator, numerator};
    result.canonicalize();
    return Kit::exact(result);
}

/// The exact `root`-th root of a rational of at least 0, when it has one.
std::optional<mpq_class> exactRoot(const mpq_class& x, unsigned long root) {
    mpz_class numerator, denominator;
    if (!mpz_root(numerator.get_mpz_t(), x.get_num_mpz_t(), root)) return std::nullopt;
    if (!mpz_root(denominator.get_mpz_t(), x.get_den_mpz_t(), root)) return std::nullopt;
    return mpq_class{numerator, denominator};
}

/// The sine of k × 15°, where it is rational, for k from 0 to 23.
std::optional<Number> rationalSineOfFifteens(std::int64_t k) {
    switch (k) {
    case 0:
    case 12: return Number{};
    case 2:
    case 10: return Number::fraction(1, 2);
    case 6: return Number{1};
    case 14:
    case 22: return Number::fraction(-1, 2);
    case 18: return Number{-1};
    default: return std::nullopt;
    }
}

/// How many fifteens of degrees a multiple of π is, from 0 to 23, when it is a whole number of them.
std::optional<std::int64_t> fifteensOf(const Number& x) {
    if (!x.isExact() || !Kit::timesPi(x)) return std::nullopt;
    const mpq_class fifteens = Kit::rational(x) * 12;
    if (fifteens.get_den() != 1) return std::nullopt;
    mpz_class k;
    mpz_fdiv_r_ui(k.get_mpz_t(), fifteens.get_num_mpz_t(), 24);
    return static_cast<std::int64_t>(k.get_si());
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

} // namespace

Number::Number(std::shared_ptr<const Detail> detail, bool timesPi) : detail_(std::move(detail)), timesPi_(timesPi) {}

Number Number::fraction(std::int64_t numerator, std::int64_t denominator) {
    return *smallOf(numerator, denominator, false);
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
    return detail_ ? Kit::rational(*this).get_den() == 1 : denominator_ == 1;
}

int Number::sign() const {
    if (!detail_) return (numerator_ > 0) - (numerator_ < 0);
    if (isExact()) return sgn(Kit::rational(*this));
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
    if (sameKind(a, b)) return Kit::exact(Kit::rational(a) + Kit::rational(b), Kit::timesPi(a));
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
    if (a.isExact() && b.isExact() && !(Kit::timesPi(a) && Kit::timesPi(b)))
        return Kit::exact(Kit::rational(a) * Kit::rational(b), Kit::timesPi(a) || Kit::timesPi(b));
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
    if (a.isExact() && b.isExact() && (Kit::timesPi(a) == Kit::timesPi(b) || timesPi))
        return Kit::exact(Kit::rational(a) / Kit::rational(b), timesPi);
    if (isRationalOne(b)) return a;
    return Kit::approximate(Operation::Divide, a, b);
}

Number Number::operator-() const {
    if (!detail_) return Kit::small(-numerator_, denominator_, timesPi_);
    if (isExact()) return Kit::exact(-Kit::rational(*this), timesPi_);
    return Kit::approximate(Operation::Subtract, Number{}, *this);
}

std::strong_ordering operator<=>(const Number& a, const Number& b) {
    if (Kit::isSmall(a) && Kit::isSmall(b) && a.timesPi_ == b.timesPi_) {
        const Int128 left = Int128{a.numerator_} * b.denominator_;
        const Int128 right = Int128{b.numerator_} * a.denominator_;
        // Both rational, or both rational multiples of π, which is above 0.
        return left <=> right;
    }
    if (sameKind(a, b)) return cmp(Kit::rational(a), Kit::rational(b)) <=> 0;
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
    int exponent = estimatedDecimalExponent(magnitude);
    while (magnitude < tenToThe(exponent)) --exponent;
    while (magnitude >= tenToThe(exponent + 1)) ++exponent;
    return exponent;
}

Number Number::settled() const {
    if (isExact()) return *this;
    if (sign() == 0) return Number{};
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
    mpz_class denominator = Kit::rational(*this).get_den();
    int twos = static_cast<int>(mpz_remove(denominator.get_mpz_t(), denominator.get_mpz_t(), mpz_class{2}.get_mpz_t()));
    int fives =
        static_cast<int>(mpz_remove(denominator.get_mpz_t(), denominator.get_mpz_t(), mpz_class{5}.get_mpz_t()));
    if (denominator != 1) return std::nullopt;
    return std::max(twos, fives);
}

std::string Number::fixedDigits(int places) const {
    if (!detail_ && !timesPi_ && denominator_ == 1 && places >= 0) {
        // Most numbers shown are whole, and have nothing to round.
        std::string digits = digitsOf(magnitudeOf(numerator_));
        if (places > 0) digits.append(1, '.').append(static_cast<std::size_t>(places), '0');
        return digits;
    }
    const Number rounded = roundToPlaces(places).abs();
    places = std::max(places, 0);
    const Number scaled = rounded * tenToThe(places);
    std::string digits = Kit::isSmall(scaled) ? digitsOf(scaled.numerator_) : Kit::rational(scaled).get_num().get_str();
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
    if (exponent.isWhole()) {
        const mpz_class whole = Kit::rational(exponent).get_num();
        if (whole == 0) return Number{1};
        if (whole == 1) return *this;
        if (isZero()) return whole < 0 ? std::nullopt : std::optional{Number{}};
        if (isRational() && mpz_fits_slong_p(whole.get_mpz_t())) {
            if (auto exact = exactPower(Kit::rational(*this), whole.get_si())) return exact;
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

std::optional<Number> squareRoot(const Number& x) {
    const int sign = x.sign();
    if (sign < 0) return std::nullopt;
    if (sign == 0) return Number{};
    if (x.isRational()) {
        if (const auto root = exactRoot(Kit::rational(x), 2)) return Kit::exact(*root);
    }
    return Kit::approximate(Operation::SquareRoot, x);
}

std::optional<Number> naturalLog(const Number& x) {
    if (x.sign() <= 0) return std::nullopt;
    if (isRationalOne(x)) return Number{};
    if (approximationOf(x, Operation::Euler)) return Number{1};
    if (const Approximation* power = approximationOf(x, Operation::Exp)) return power->first;
    return Kit::approximate(Operation::Ln, x);
}

std::optional<Number> logarithm(const Number& base, const Number& x) {
    if (base.sign() <= 0 || x.sign() <= 0 || base == 1) return std::nullopt;
    if (base.isRational() && x.isRational()) {
        // A power of the base, whole or not, shows in the logarithms of doubles to far better than a half.
        const double estimate = std::log(x.abs().toDouble()) / std::log(base.toDouble());
        if (std::isfinite(estimate) && std::abs(estimate) < Number::kMostPowerBits) {
            const auto whole = static_cast<std::int64_t>(std::llround(estimate));
            if (base.power(Number{whole}) == x) return Number{whole};
        }
    }
    return *naturalLog(x) / *naturalLog(base);
}

Number exponential(const Number& x) {
    if (x.isZero()) return Number{1};
    if (isRationalOne(x)) return Number::euler();
    if (const Approximation* log = approximationOf(x, Operation::Ln)) return log->first;
    return Kit::approximate(Operation::Exp, x);
}

Number sine(const Number& x) {
    if (x.isRational() && x.isZero()) return Number{};
    if (const auto fifteens = fifteensOf(x)) {
        if (auto exact = rationalSineOfFifteens(*fifteens)) return *exact;
    }
    return Kit::approximate(Operation::Sin, x);
}

Number cosine(const Number& x) {
    if (x.isRational() && x.isZero()) return Number{1};
    if (const auto fifteens = fifteensOf(x)) {
        if (auto exact = rationalSineOfFifteens((*fifteens + 6) % 24)) return *exact;
    }
    return Kit::approximate(Operation::Cos, x);
}

std::optional<Number> tangent(const Number& x) {
    if (const auto fifteens = fifteensOf(x)) {
        switch (*fifteens % 12) {
        case 0: return Number{};
        case 3: return Number{1};
        case 6: return std::nullopt;
        case 9: return Number{-1};
        default: break;
        }
    }
    const Number cos = cosine(x);
    if (cos.isZero()) return std::nullopt;
    return sine(x) / cos;
}

Number arctangent(const Number& x) {
    if (x.isRational()) {
        if (x.isZero()) return Number{};
        if (x == 1) return Number::fraction(1, 4) * Number::pi();
        if (x == -1) return Number::fraction(-1, 4) * Number::pi();
    }
    return Kit::approximate(Operation::Atan, x);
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
    const mpq_class q = Kit::rational(number);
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
