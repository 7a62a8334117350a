#include "calc/number/NumberDetail.h"

#include <array>

namespace quillet {
namespace {

using Binary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
using Unary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

/// The bits of `mpfr_sin_cos`'s ternary value that tell whether the sine was rounded.
constexpr int kSineInexact = 3;

/// One working value, cleared on every way out.
class Scratch {
public:
    explicit Scratch(mpfr_prec_t bits) { mpfr_init2(value, bits); }
    ~Scratch() { mpfr_clear(value); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    mpfr_t value;
};

bool isPoint(const Interval& x) {
    return mpfr_equal_p(x.lo, x.hi);
}

/// Makes `hi` the value rounded upward, from `lo`, the same value rounded downward with the ternary `belowBy`: they
/// are one number where that was exact and neighbours otherwise, so that one correctly rounded call gives both ends.
/// An upper end that so passes the largest exponent is flagged as one rounded upward would be.
void raiseToUpper(mpfr_ptr hi, mpfr_srcptr lo, int belowBy) {
    mpfr_set(hi, lo, MPFR_RNDN);
    if (belowBy == 0) return;
    mpfr_nextabove(hi);
    if (mpfr_inf_p(hi)) mpfr_set_overflow();
}

/// `f` of a point, bounded from one call.
void atPoint(Interval& out, mpfr_srcptr x, Unary f) {
    raiseToUpper(out.hi, out.lo, f(out.lo, x, MPFR_RNDD));
}

/// The least and the greatest of `f` at the corners: the range of a function that is monotonic in each operand over
/// the intervals, as the four operations and the power of a positive base are. An operand that is a point, as an exact
/// one most often is, has one end.
template <typename F>
void corners(Interval& out, const Interval& a, const Interval& b, F f) {
    if (isPoint(a) && isPoint(b) && mpfr_number_p(a.lo) && mpfr_number_p(b.lo))
        return raiseToUpper(out.hi, out.lo, f(out.lo, a.lo, b.lo, MPFR_RNDD));
    Scratch t{out.bits()};
    mpfr_set_inf(out.lo, 1);
    mpfr_set_inf(out.hi, -1);
    const std::array<mpfr_srcptr, 2> aEnds{a.lo, a.hi}, bEnds{b.lo, b.hi};
    for (std::size_t i = 0; i < (isPoint(a) ? 1 : 2); ++i) {
        for (std::size_t j = 0; j < (isPoint(b) ? 1 : 2); ++j) {
            f(t.value, aEnds[i], bEnds[j], MPFR_RNDD);
            mpfr_min(out.lo, out.lo, t.value, MPFR_RNDD);
            f(t.value, aEnds[i], bEnds[j], MPFR_RNDU);
            mpfr_max(out.hi, out.hi, t.value, MPFR_RNDU);
        }
    }
}

/// The power of a base of at least 0. To an exponent that is a point, as an exact one most often is, the power rises
/// or falls with the base, and a whole exponent needs no logarithm.
void power(Interval& out, const Interval& base, const Interval& exponent) {
    // The power rises with the base for an exponent of at least 0, and with the exponent for a base of at least 1.
    const bool risingWithBase = mpfr_sgn(exponent.lo) >= 0;
    mpfr_srcptr least = risingWithBase ? base.lo : base.hi;
    mpfr_srcptr greatest = risingWithBase ? base.hi : base.lo;
    if (!isPoint(exponent)) {
        const bool exponentOfOneSign = risingWithBase || mpfr_sgn(exponent.hi) <= 0;
        const bool baseOnOneSide = mpfr_cmp_ui(base.lo, 1) >= 0 || mpfr_cmp_ui(base.hi, 1) <= 0;
        if (!exponentOfOneSign || !baseOnOneSide) return corners(out, base, exponent, mpfr_pow);
        const bool risingWithExponent = mpfr_cmp_ui(base.lo, 1) >= 0;
        mpfr_pow(out.lo, least, risingWithExponent ? exponent.lo : exponent.hi, MPFR_RNDD);
        mpfr_pow(out.hi, greatest, risingWithExponent ? exponent.hi : exponent.lo, MPFR_RNDU);
        return;
    }
    if (mpfr_integer_p(exponent.lo) && mpfr_fits_slong_p(exponent.lo, MPFR_RNDN)) {
        const long whole = mpfr_get_si(exponent.lo, MPFR_RNDN);
        if (isPoint(base)) return raiseToUpper(out.hi, out.lo, mpfr_pow_si(out.lo, least, whole, MPFR_RNDD));
        mpfr_pow_si(out.lo, least, whole, MPFR_RNDD);
        mpfr_pow_si(out.hi, greatest, whole, MPFR_RNDU);
        return;
    }
    if (isPoint(base)) return raiseToUpper(out.hi, out.lo, mpfr_pow(out.lo, least, exponent.lo, MPFR_RNDD));
    mpfr_pow(out.lo, least, exponent.lo, MPFR_RNDD);
    mpfr_pow(out.hi, greatest, exponent.lo, MPFR_RNDU);
}

void increasing(Interval& out, const Interval& x, Unary f) {
    if (isPoint(x)) return atPoint(out, x.lo, f);
    f(out.lo, x.lo, MPFR_RNDD);
    f(out.hi, x.hi, MPFR_RNDU);
}

/// The sine's whole range, as any precision computes it for an operand wider than a turn.
void everyTurn(Interval& out) {
    mpfr_set_si(out.lo, -1, MPFR_RNDD);
    mpfr_set_si(out.hi, 1, MPFR_RNDU);
}

void everything(Interval& out) {
    mpfr_set_inf(out.lo, -1);
    mpfr_set_inf(out.hi, 1);
}

/// The sine over the interval. Narrower than 1, it holds at most one turn of the sine, which the signs of the cosine
/// at its ends tell; at a point, where the cosine is never 0, it turns nowhere.
void sine(Interval& out, const Interval& x) {
    if (isPoint(x) && mpfr_number_p(x.lo)) return atPoint(out, x.lo, mpfr_sin);
    Scratch width{out.bits()};
    mpfr_sub(width.value, x.hi, x.lo, MPFR_RNDU);
    if (!mpfr_number_p(width.value) || mpfr_cmp_ui(width.value, 1) >= 0) return everyTurn(out);
    // Each end's sine rounded down and its cosine from one call, which rounds both one way; the cosine is never 0 at
    // an end, so its sign is that of the cosine itself.
    Scratch sineAtEnd{out.bits()}, slope{out.bits()}, slopeAtEnd{out.bits()}, upper{out.bits()};
    const int belowAtStart = mpfr_sin_cos(out.lo, slope.value, x.lo, MPFR_RNDD) & kSineInexact;
    const int belowAtEnd = mpfr_sin_cos(sineAtEnd.value, slopeAtEnd.value, x.hi, MPFR_RNDD) & kSineInexact;
    raiseToUpper(out.hi, out.lo, belowAtStart);
    raiseToUpper(upper.value, sineAtEnd.value, belowAtEnd);
    mpfr_min(out.lo, out.lo, sineAtEnd.value, MPFR_RNDD);
    mpfr_max(out.hi, out.hi, upper.value, MPFR_RNDU);
    const int rising = mpfr_sgn(slope.value);
    const int risingAtEnd = mpfr_sgn(slopeAtEnd.value);
    if (rising >= 0 && risingAtEnd <= 0) mpfr_set_si(out.hi, 1, MPFR_RNDU);
    if (rising <= 0 && risingAtEnd >= 0) mpfr_set_si(out.lo, -1, MPFR_RNDD);
}

/// The cosine is the sine a quarter turn on, except at a point, which the quarter turn would widen by a unit of its
/// last bit: too wide for a turn where the point is larger than its bits can place within one.
void cosine(Interval& out, const Interval& x) {
    if (isPoint(x) && mpfr_number_p(x.lo)) return atPoint(out, x.lo, mpfr_cos);
    Interval shifted{out.bits()};
    mpfr_const_pi(shifted.lo, MPFR_RNDD);
    mpfr_const_pi(shifted.hi, MPFR_RNDU);
    mpfr_div_2ui(shifted.lo, shifted.lo, 1, MPFR_RNDD);
    mpfr_div_2ui(shifted.hi, shifted.hi, 1, MPFR_RNDU);
    mpfr_add(shifted.lo, shifted.lo, x.lo, MPFR_RNDD);
    mpfr_add(shifted.hi, shifted.hi, x.hi, MPFR_RNDU);
    sine(out, shifted);
}

/// An exact number that is nonzero, whose interval is a single point only where the other operand's is too.
bool isExactNonZero(const Number& x) {
    return x.isExact() && x.sign() != 0;
}

/// Whether a whole power of an exact binary fraction has more bits in its odd part than the most bits hold, so that no
/// interval of it up to them is a single number: 10^370004 is 2^370004 times an odd number of 859,000 bits.
bool hasOddPartBeyondEveryPrecision(const Number& base, const Number& exponent) {
    if (!base.isRational() || !exponent.isRational() || !exponent.isWhole()) return false;
    std::optional<mpq_class> room;
    mpz_class odd = NumberKit::rational(base, room).get_num();
    mpz_abs(odd.get_mpz_t(), odd.get_mpz_t());
    mpz_tdiv_q_2exp(odd.get_mpz_t(), odd.get_mpz_t(), mpz_scan1(odd.get_mpz_t(), 0));
    // Each factor of the odd part, of at least 3, adds at least as many bits as it has after its first.
    const auto bitsPerFactor = static_cast<long>(mpz_sizeinbase(odd.get_mpz_t(), 2)) - 1;
    if (bitsPerFactor == 0) return false;
    const Number factors = exponent.abs();
    return factors > Number{Number::kMostBits / bitsPerFactor};
}

/// Whether no interval of what `operation` makes of its operands, up to the most bits, is a single finite number.
/// Outward rounding holds the image of the operands' intervals: where an operand's interval is never one number and
/// the operation, with the other operand's interval whatever it is, is constant along it on no stretch, that image is
/// more than one number, and so is the interval. So it is for sums with either operand of that kind, products and
/// quotients with the other operand nonzero, and the roots, logarithms, exponentials, sines and powers of one (a lower
/// end below 0 is taken as 0, still below the upper one); the power of an exact base, which `Number` makes neither 0
/// nor 1, to such an exponent; a power whose odd part is too long. Of an exact operand, `Number` makes an irrational
/// function only where its value is irrational (as Lindemann and Niven show), and a point holds a binary fraction.
/// Whatever else is not known to spread is taken as one that may be a point.
bool spreadsAtEveryPrecision(Operation operation, const Number& first, const Number& second) {
    switch (operation) {
    case Operation::Euler: return true;
    case Operation::Add:
    case Operation::Subtract: return isNeverAPoint(first) || isNeverAPoint(second);
    case Operation::Multiply:
        return (isNeverAPoint(first) && (isNeverAPoint(second) || isExactNonZero(second))) ||
               (isExactNonZero(first) && isNeverAPoint(second));
    case Operation::Divide: return isNeverAPoint(first) || (isExactNonZero(first) && isNeverAPoint(second));
    case Operation::SquareRoot:
    case Operation::Exp:
    case Operation::Ln:
    case Operation::Atan:
    case Operation::Sin:
    case Operation::Cos: return first.isExact() || isNeverAPoint(first);
    // The base is above 0: `Number::power` takes a negative one's magnitude.
    case Operation::Power:
        return (isNeverAPoint(first) && (isNeverAPoint(second) || isExactNonZero(second))) ||
               (first.isExact() && isNeverAPoint(second)) || hasOddPartBeyondEveryPrecision(first, second);
    }
    return false;
}

} // namespace

Approximation::Approximation(Operation operation, Number first, Number second)
    : Detail(true), operation(operation), first(std::move(first)), second(std::move(second)),
      span(std::max(exactSpan(this->first), exactSpan(this->second))),
      neverAPoint(spreadsAtEveryPrecision(operation, this->first, this->second)) {}

const Interval& Approximation::at(mpfr_prec_t bits) const {
    if (cached_ && cached_->bits() >= bits) return *cached_;
    if (sameAtEveryPrecision_) {
        everyTurn(cached_.emplace(bits));
        return *cached_;
    }
    // The first interval is made in place; a later one beside the last, which its operands may still be made from.
    std::optional<Interval> fresh;
    Interval& out = cached_ ? fresh.emplace(bits) : cached_.emplace(bits);
    IntervalRoom firstRoom, secondRoom;
    const auto left = [&]() -> const Interval& { return intervalOf(first, bits, firstRoom); };
    const auto right = [&]() -> const Interval& { return intervalOf(second, bits, secondRoom); };
    switch (operation) {
    case Operation::Euler: {
        mpfr_set_ui(out.lo, 1, MPFR_RNDN);
        mpfr_set_ui(out.hi, 1, MPFR_RNDN);
        mpfr_exp(out.lo, out.lo, MPFR_RNDD);
        mpfr_exp(out.hi, out.hi, MPFR_RNDU);
        break;
    }
    case Operation::Add: {
        const Interval& a = left();
        const Interval& b = right();
        mpfr_add(out.lo, a.lo, b.lo, MPFR_RNDD);
        mpfr_add(out.hi, a.hi, b.hi, MPFR_RNDU);
        break;
    }
    case Operation::Subtract: {
        const Interval& a = left();
        const Interval& b = right();
        mpfr_sub(out.lo, a.lo, b.hi, MPFR_RNDD);
        mpfr_sub(out.hi, a.hi, b.lo, MPFR_RNDU);
        break;
    }
    case Operation::Multiply: corners(out, left(), right(), mpfr_mul); break;
    case Operation::Divide: {
        const Interval& b = right();
        // A divisor that may be 0 at these bits bounds nothing.
        if (mpfr_sgn(b.lo) <= 0 && mpfr_sgn(b.hi) >= 0)
            everything(out);
        else
            corners(out, left(), b, mpfr_div);
        break;
    }
    case Operation::SquareRoot:
    case Operation::Ln: {
        const Interval& x = left();
        const Unary f = operation == Operation::SquareRoot ? mpfr_sqrt : mpfr_log;
        // No end below 0: the value is known to be at least 0 when the operation is made.
        if (isPoint(x) && mpfr_sgn(x.lo) >= 0) {
            atPoint(out, x.lo, f);
            break;
        }
        Scratch zero{bits};
        mpfr_set_zero(zero.value, 1);
        f(out.lo, mpfr_sgn(x.lo) < 0 ? zero.value : x.lo, MPFR_RNDD);
        f(out.hi, mpfr_sgn(x.hi) < 0 ? zero.value : x.hi, MPFR_RNDU);
        break;
    }
    case Operation::Exp: increasing(out, left(), mpfr_exp); break;
    case Operation::Atan: increasing(out, left(), mpfr_atan); break;
    case Operation::Sin:
    case Operation::Cos: {
        const Interval& x = left();
        // An operand that no precision places within a turn gives the same range at every one: it is not computed
        // again.
        if (isBeyondEveryPrecision(first, x)) {
            everyTurn(out);
            sameAtEveryPrecision_ = true;
        } else if (operation == Operation::Sin) {
            sine(out, x);
        } else {
            cosine(out, x);
        }
        break;
    }
    case Operation::Power: {
        const Interval& given = left();
        if (mpfr_sgn(given.lo) >= 0) {
            power(out, given, right());
            break;
        }
        Interval base{bits};
        mpfr_set_zero(base.lo, 1);
        mpfr_set(base.hi, mpfr_sgn(given.hi) < 0 ? base.lo : given.hi, MPFR_RNDU);
        power(out, base, right());
        break;
    }
    }
    if (fresh) cached_->swap(*fresh);
    return *cached_;
}

const enclosure::Result& Approximation::enclosure() const {
    if (enclosure_) return *enclosure_;
    namespace ends = quillet::enclosure;
    const auto unary = [&](ends::Result (*f)(const ends::Enclosure&)) -> ends::Result {
        const ends::Result x = enclosureOf(first);
        return x ? f(*x) : std::nullopt;
    };
    const auto binary = [&](ends::Result (*f)(const ends::Enclosure&, const ends::Enclosure&)) -> ends::Result {
        const ends::Result a = enclosureOf(first);
        if (!a) return std::nullopt;
        const ends::Result b = enclosureOf(second);
        return b ? f(*a, *b) : std::nullopt;
    };
    switch (operation) {
    case Operation::Euler: enclosure_ = ends::euler(); break;
    case Operation::Add: enclosure_ = binary(ends::add); break;
    case Operation::Subtract: enclosure_ = binary(ends::subtract); break;
    case Operation::Multiply: enclosure_ = binary(ends::multiply); break;
    case Operation::Divide: enclosure_ = binary(ends::divide); break;
    case Operation::SquareRoot: enclosure_ = unary(ends::squareRoot); break;
    case Operation::Exp: enclosure_ = unary(ends::exp); break;
    case Operation::Ln: enclosure_ = unary(ends::ln); break;
    case Operation::Sin: enclosure_ = unary(ends::sin); break;
    case Operation::Cos: enclosure_ = unary(ends::cos); break;
    case Operation::Atan: enclosure_ = unary(ends::atan); break;
    case Operation::Power: enclosure_ = first.isRational() ? powerOfRational() : binary(ends::power); break;
    }
    return *enclosure_;
}

enclosure::Result Approximation::powerOfRational() const {
    // The base less 1 is exact, so its enclosure keeps the digits that the power's long run of periods multiplies.
    const enclosure::Result rate = enclosureOf(first - 1);
    const enclosure::Result exponent = enclosureOf(second);
    return rate && exponent ? enclosure::powerOfOnePlus(*rate, *exponent) : std::nullopt;
}

bool isNeverAPoint(const Number& number) {
    if (const Approximation* made = NumberKit::approximation(number)) return made->neverAPoint;
    if (NumberKit::timesPi(number)) return true;
    std::optional<mpq_class> room;
    const mpz_class& denominator = NumberKit::rational(number, room).get_den();
    return mpz_scan1(denominator.get_mpz_t(), 0) + 1 != mpz_sizeinbase(denominator.get_mpz_t(), 2);
}

bool isBeyondEveryPrecision(const Number& number, const Interval& interval) {
    if (!mpfr_regular_p(interval.lo) || !mpfr_regular_p(interval.hi)) return false;
    if (mpfr_sgn(interval.lo) != mpfr_sgn(interval.hi)) return false;
    return std::min(mpfr_get_exp(interval.lo), mpfr_get_exp(interval.hi)) >= kBeyondEveryPrecision &&
           isNeverAPoint(number);
}

bool isNarrow(const Interval& interval, const mpfr_t magnitude) {
    if (!mpfr_number_p(interval.lo) || !mpfr_number_p(interval.hi)) return false;
    Scratch width{interval.bits()};
    mpfr_sub(width.value, interval.hi, interval.lo, MPFR_RNDU);
    if (mpfr_zero_p(width.value)) return true;
    // Against 1 at the least, so that a bound of 0 is told as a whole number 0 is.
    const mpfr_exp_t scale =
        mpfr_number_p(magnitude) && mpfr_cmp_ui(magnitude, 1) > 0 ? mpfr_get_exp(magnitude) - 1 : 0;
    return mpfr_get_exp(width.value) <= scale - Number::kNarrowBits;
}

} // namespace quillet
