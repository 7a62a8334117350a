#pragma once

#include "calc/number/Number.h"

#include <gmpxx.h>
#include <mpfr.h>

#include <functional>
#include <optional>

/// What `Number` holds beyond a small rational, for its own two source files only: long rationals, and the
/// approximations with the intervals that they are computed in.
namespace quillet {

class Number::Detail {
public:
    virtual ~Detail() = default;
};

struct LongRational final : Number::Detail {
    explicit LongRational(mpq_class value) : value(std::move(value)) {}
    mpq_class value;
};

/// A closed interval of reals with ends of one precision, rounded outward, that holds the value it stands for.
class Interval {
public:
    explicit Interval(mpfr_prec_t bits) {
        mpfr_init2(lo, bits);
        mpfr_init2(hi, bits);
    }
    Interval(const Interval& other) : Interval(mpfr_get_prec(other.lo)) {
        mpfr_set(lo, other.lo, MPFR_RNDD);
        mpfr_set(hi, other.hi, MPFR_RNDU);
    }
    Interval& operator=(const Interval&) = delete;
    ~Interval() {
        mpfr_clear(lo);
        mpfr_clear(hi);
    }

    mpfr_prec_t bits() const { return mpfr_get_prec(lo); }

    mpfr_t lo;
    mpfr_t hi;
};

/// The operations that an approximation can be made of. Leaves stand for a constant.
enum class Operation { Euler, Add, Subtract, Multiply, Divide, SquareRoot, Exp, Ln, Sin, Cos, Atan, Power };

/// An irrational value, as the operation that made it from other numbers. The interval that it was last computed in
/// is kept, so that asking again at no more bits costs nothing.
class Approximation final : public Number::Detail {
public:
    Approximation(Operation operation, Number first, Number second = {})
        : operation(operation), first(std::move(first)), second(std::move(second)) {}

    /// Holds the value, its ends within a few units of the last of `bits` bits of the operands' intervals.
    const Interval& at(mpfr_prec_t bits) const;

    const Operation operation;
    const Number first;
    const Number second;

private:
    mutable std::optional<Interval> cached_;
};

/// The interval of any number at `bits` bits: a point, or the outward-rounded ends of an exact value that a binary
/// fraction of that length does not hold.
Interval intervalOf(const Number& number, mpfr_prec_t bits);

/// Asks `decide` of the number's interval at rising precision until it answers, and at `Number::kMostBits` with
/// `last` set, when it must.
template <typename Answer>
Answer decideAtRisingPrecision(const Number& number,
                               const std::function<std::optional<Answer>(const Interval&, bool last)>& decide) {
    for (mpfr_prec_t bits = Number::kFirstBits;; bits *= 2) {
        const bool last = bits >= Number::kMostBits;
        if (std::optional<Answer> answer = decide(intervalOf(number, bits), last)) return *answer;
        if (last) return {};
    }
}

} // namespace quillet
