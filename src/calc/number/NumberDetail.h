#pragma once

#include "calc/number/Enclosure.h"
#include "calc/number/Number.h"

#include <gmpxx.h>
#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

/// What `Number` holds beyond a small rational, for its own source files only: long rationals, the approximations with
/// the intervals that they are computed in, and the kit that builds and takes apart numbers.
namespace quillet {

class Number::Detail {
public:
    explicit Detail(bool approximate) : approximate(approximate) {}
    virtual ~Detail() = default;

    /// Whether this is an `Approximation`; a `LongRational` otherwise.
    const bool approximate;
};

struct LongRational final : Number::Detail {
    explicit LongRational(mpq_class value) : Detail(false), value(std::move(value)) {}
    mpq_class value;
    /// See `NumberKit::span`; found when first asked for.
    mutable std::optional<mpfr_prec_t> span;
};

/// A closed interval of reals with ends of one precision, rounded outward, that holds the value it stands for.
class Interval {
public:
    explicit Interval(mpfr_prec_t bits) {
        mpfr_init2(lo, bits);
        mpfr_init2(hi, bits);
    }
    Interval(const Interval&) = delete;
    Interval& operator=(const Interval&) = delete;
    ~Interval() {
        mpfr_clear(lo);
        mpfr_clear(hi);
    }

    mpfr_prec_t bits() const { return mpfr_get_prec(lo); }
    void swap(Interval& other) {
        mpfr_swap(lo, other.lo);
        mpfr_swap(hi, other.hi);
    }

    mpfr_t lo;
    mpfr_t hi;
};

/// The operations that an approximation can be made of. Leaves stand for a constant.
enum class Operation { Euler, Add, Subtract, Multiply, Divide, SquareRoot, Exp, Ln, Sin, Cos, Atan, Power };

/// An irrational value, as the operation that made it from other numbers. The interval that it was last computed in
/// is kept, so that asking again at no more bits costs nothing.
class Approximation final : public Number::Detail {
public:
    Approximation(Operation operation, Number first, Number second = {});

    /// Holds the value, its ends within a few units of the last of `bits` bits of the operands' intervals. The
    /// interval may have more bits than asked for; it stays valid until this is asked for more.
    const Interval& at(mpfr_prec_t bits) const;
    /// The interval of doubles that holds the value, where its operands have one; made once.
    const enclosure::Result& enclosure() const;

    const Operation operation;
    const Number first;
    const Number second;
    /// The most bits that an exact number it is made of takes beyond its magnitude (see `exactSpan`).
    const mpfr_prec_t span;
    /// No interval of it, up to the most bits, is a single finite number (see `isNeverAPoint`).
    const bool neverAPoint;

private:
    /// The enclosure of a power of a rational base.
    enclosure::Result powerOfRational() const;

    mutable std::optional<Interval> cached_;
    mutable std::optional<enclosure::Result> enclosure_;
    /// The interval is the same at every precision, and is made again without its operands.
    mutable bool sameAtEveryPrecision_ = false;
};

/// The bits that an exact number's own digits may reach beyond its leading one, as far as an interval can miss them:
/// twice the shorter of its numerator and denominator, so that what a product with its reciprocal's size leaves is
/// reached too, and at least the length of a long one without its factors 2 and 5. 1 + 10^-397, whose last digit is
/// 1,319 bits below its first, takes 2,638; 10^310 - 1 takes 1,030; 10^-397 and 10^400 two.
mpfr_prec_t exactSpan(const Number& number);

/// Whether no interval of the number, at any precision up to `Number::kMostBits`, is a single finite number: so is an
/// exact number that is not a binary fraction, and an approximation whose operands show it (see
/// `Approximation::neverAPoint`). The interval of
/// such a number is at least one unit of its ends' last bit wide.
bool isNeverAPoint(const Number& number);

/// The exponent from which the interval of a number that is never a point, with both ends at or beyond 2 to its power,
/// is at least 2 wide at every precision up to `Number::kMostBits`: floats of that many bits are 4 apart from
/// 2^(kMostBits + 1) on, and 2 apart just below it. No more bits can then tell its floor, nor where in a turn it lies.
inline constexpr mpfr_exp_t kBeyondEveryPrecision = Number::kMostBits + 2;

/// Whether the number is never a point and its interval, at any one precision, has finite ends of one sign that reach
/// `kBeyondEveryPrecision`.
bool isBeyondEveryPrecision(const Number& number, const Interval& interval);

/// The interval of any number at `bits` bits: a point, or the outward-rounded ends of an exact value that a binary
/// fraction of that length does not hold. An approximation gives its own interval; an exact number is put in `room`,
/// which is made only then.
using IntervalRoom = std::optional<Interval>;
const Interval& intervalOf(const Number& number, mpfr_prec_t bits, IntervalRoom& room);

/// The interval of doubles of any number: of an exact one made from its parts, of an approximation its own; none where
/// its ends are beyond the doubles. Tried before the intervals of MPFR wherever a decision may come from any interval
/// that holds the value, which is nearly always.
enclosure::Result enclosureOf(const Number& number);

/// What an enclosure decides of a number, where it does; each answers as the intervals of MPFR would, and nothing where
/// they are needed. floor(log10 x) of a positive number; the floor; floor(x · 10^places + 1/2) for places from 0;
/// whether no decimal of at most `Number::kMostSettledDigits` significant digits is the value.
std::optional<int> decimalExponentOfEnclosure(const Number& magnitude);
std::optional<mpz_class> floorOfEnclosure(const Number& x);
std::optional<mpz_class> roundedFromEnclosure(const Approximation& x, int places);
bool holdsNoShortDecimal(const Approximation& x);
/// floor(log10 x) for every x from `least` to `greatest`, where that is one whole number.
std::optional<int> decimalExponentBetween(double least, double greatest);

/// The precision from which an interval that holds the whole number or bound that is asked about, and is narrow
/// against it, is taken as equal to it: `Number::kEqualBits` beyond what the exact operands reach.
inline mpfr_prec_t equalBitsFor(mpfr_prec_t span) {
    return Number::kEqualBits + span;
}

/// Whether an interval this wide is narrow against a whole number or bound of this magnitude: a relative width of
/// 2^-`Number::kNarrowBits` or less, and never wider than that against 1.
bool isNarrow(const Interval& interval, const mpfr_t magnitude);

/// The precision to try after `bits`: twice as many, except that the first try from 1,024 bits on is at `equalBits`.
/// Where an end overflowed while the interval was computed, more bits bring back none of the range that it lost:
/// only `equalBits` is tried, where the interval may be taken as equal, and nothing beyond it.
inline mpfr_prec_t nextBits(mpfr_prec_t bits, mpfr_prec_t equalBits, bool overflowed) {
    if (overflowed) return bits < equalBits ? equalBits : Number::kMostBits + 1;
    return bits < Number::kEqualBits || bits >= equalBits ? 2 * bits : equalBits;
}

/// Both ends beyond the largest binary exponent on one side: more bits tell nothing more.
inline bool isBeyondExponents(const Interval& interval) {
    return mpfr_inf_p(interval.lo) && mpfr_inf_p(interval.hi) && mpfr_sgn(interval.lo) == mpfr_sgn(interval.hi);
}

/// An end that went beyond the largest binary exponent while the interval was computed: a value too large for any
/// precision, which more bits do not bring back.
inline bool hasOverflowedEnd(const Interval& interval, bool overflowed) {
    return overflowed && (mpfr_inf_p(interval.lo) || mpfr_inf_p(interval.hi));
}

/// Asks `decide` of the number's interval at rising precision until it answers. `mayTakeAsEqual` is set from the
/// precision that `equalBitsFor` gives for `span`; beyond `Number::kMostBits`, or once an end has overflowed, the
/// number is `Number::Undecided`.
template <typename Answer, typename Decide>
Answer decideAtRisingPrecision(const Number& number, mpfr_prec_t span, Decide decide) {
    const mpfr_prec_t equalBits = equalBitsFor(span);
    for (mpfr_prec_t bits = Number::kFirstBits;;) {
        if (bits > Number::kMostBits) throw Number::Undecided{};
        IntervalRoom room;
        mpfr_clear_overflow();
        const Interval& interval = intervalOf(number, bits, room);
        const bool overflowed = mpfr_overflow_p() != 0;
        if (std::optional<Answer> answer = decide(interval, bits >= equalBits)) return *answer;
        if (isBeyondExponents(interval) || hasOverflowedEnd(interval, overflowed)) throw Number::Undecided{};
        bits = nextBits(bits, equalBits, overflowed);
    }
}

/// Builds numbers from their parts, and takes them apart, for the source files of `Number`.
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
        const auto& held = static_cast<const LongRational&>(*x.detail_);
        if (!held.span) held.span = longSpan(held.value);
        return *held.span;
    }

    /// Twice the shorter of its parts, and at least the bits of either part without its factors 2 and 5, where its
    /// last digit stands: those of 10^310 - 1 reach 1,030 bits below its first, those of 10^400 no further than it.
    static mpfr_prec_t longSpan(const mpq_class& q) {
        const auto bits = [](const mpz_class& whole) { return mpz_sizeinbase(whole.get_mpz_t(), 2); };
        const auto withoutTwosAndFives = [&](const mpz_class& whole) {
            mpz_class rest = abs(whole);
            mpz_tdiv_q_2exp(rest.get_mpz_t(), rest.get_mpz_t(), mpz_scan1(rest.get_mpz_t(), 0));
            const mpz_class five{5};
            mpz_remove(rest.get_mpz_t(), rest.get_mpz_t(), five.get_mpz_t());
            return bits(rest);
        };
        return static_cast<mpfr_prec_t>(std::max({2 * std::min(bits(q.get_num()), bits(q.get_den())),
                                                  withoutTwosAndFives(q.get_num()), withoutTwosAndFives(q.get_den())}));
    }

    static std::uint64_t magnitudeOf(std::int64_t value) {
        return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    }

    /// The rational of an exact number, without its π.
    static mpq_class rational(const Number& x) {
        if (isSmall(x)) return mpq_class{mpz_class{toMpz(x.numerator_)}, mpz_class{toMpz(x.denominator_)}};
        return held(x);
    }

    /// The same, read in place where the number holds a long one; only a small one is made, in `room`.
    static const mpq_class& rational(const Number& x, std::optional<mpq_class>& room) {
        if (!isSmall(x)) return held(x);
        mpq_class& made = room.emplace();
        mpq_set_si(made.get_mpq_t(), x.numerator_, static_cast<unsigned long>(x.denominator_));
        return made;
    }

    /// What a long rational holds.
    static const mpq_class& held(const Number& x) { return static_cast<const LongRational&>(*x.detail_).value; }

    /// Lowest terms expected.
    static Number small(std::int64_t numerator, std::int64_t denominator, bool timesPi = false) {
        Number x;
        x.numerator_ = numerator;
        x.denominator_ = denominator;
        x.timesPi_ = timesPi && numerator != 0;
        return x;
    }

    /// Canonical: `value` must be in lowest terms, as mpq_class arithmetic leaves it.
    static Number exact(mpq_class value, bool timesPi = false) {
        // A small numerator has a magnitude that a word holds with either sign.
        constexpr long kLeastSmall = std::numeric_limits<std::int64_t>::min() + 1;
        if (mpz_fits_slong_p(value.get_num_mpz_t()) && mpz_cmp_si(value.get_num_mpz_t(), kLeastSmall) >= 0 &&
            mpz_fits_slong_p(value.get_den_mpz_t()))
            return small(mpz_get_si(value.get_num_mpz_t()), mpz_get_si(value.get_den_mpz_t()), timesPi);
        const bool nonZeroTimesPi = timesPi && value != 0;
        return Number{std::make_shared<LongRational>(std::move(value)), nonZeroTimesPi};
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

/// Exact and 1; without asking an approximation anything.
inline bool isRationalOne(const Number& x) {
    return x.isRational() && x == 1;
}

/// What made the number, where it is an approximation made by `operation`.
inline const Approximation* approximationOf(const Number& x, Operation operation) {
    const Approximation* made = NumberKit::approximation(x);
    return made && made->operation == operation ? made : nullptr;
}

/// The exact `root`-th root of a rational of at least 0, when it has one.
inline std::optional<mpq_class> exactRoot(const mpq_class& x, unsigned long root) {
    mpz_class numerator, denominator;
    if (!mpz_root(numerator.get_mpz_t(), x.get_num_mpz_t(), root)) return std::nullopt;
    if (!mpz_root(denominator.get_mpz_t(), x.get_den_mpz_t(), root)) return std::nullopt;
    return mpq_class{numerator, denominator};
}

} // namespace quillet
