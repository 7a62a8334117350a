#pragma once

#include "calc/number/Number.h"

#include <gmpxx.h>
#include <mpfr.h>

#include <optional>

/// What `Number` holds beyond a small rational, for its own two source files only: long rationals, and the
/// approximations with the intervals that they are computed in.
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

    const Operation operation;
    const Number first;
    const Number second;
    /// The most bits that an exact number it is made of takes beyond its magnitude (see `exactSpan`).
    const mpfr_prec_t span;

private:
    mutable std::optional<Interval> cached_;
};

/// The bits that an exact number's own digits may reach beyond its leading one, as far as an interval can miss them:
/// twice the shorter of its numerator and denominator, so that what a product with its reciprocal's size leaves is
/// reached too. 1 + 10^-397, whose last digit is 1,319 bits below its first, takes 2,638; 10^-397 and 10^400 two.
mpfr_prec_t exactSpan(const Number& number);

/// The interval of any number at `bits` bits: a point, or the outward-rounded ends of an exact value that a binary
/// fraction of that length does not hold. An approximation gives its own interval; an exact number is put in `room`,
/// which is made only then.
using IntervalRoom = std::optional<Interval>;
const Interval& intervalOf(const Number& number, mpfr_prec_t bits, IntervalRoom& room);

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

} // namespace quillet
