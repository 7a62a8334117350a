#include "calc/expression/WholeFactors.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <vector>

namespace quillet {
namespace {

using Word = std::uint64_t;
using Wide = unsigned __int128;

constexpr int kWordBits = 64;

/// Divisors up to this are tried one by one; what is left of a number past them has only larger prime factors, and
/// is a prime where it is below the square of the limit.
constexpr Word kTrialLimit = 1000;

/// Bases for which the strong probable-prime test is exact below 3.3 * 10^24, so for every word.
constexpr Word kPrimeTestBases[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};

/// Products in a residue class of 2^64, after Montgomery, for an odd modulus: a product costs two multiplications
/// and no division. A residue `a` is held as `a` * 2^64 mod n; 0 and the gaps between residues stay what they are,
/// so a common factor with the modulus reads the same from either form.
class OddModulus {
public:
    explicit OddModulus(Word n) : n_(n), inverse_(inverseOf(n)) {
        const Word radix = (0 - n) % n; // 2^64 mod n
        radixSquared_ = static_cast<Word>(Wide{radix} * radix % n);
        one_ = radix;
    }

    Word modulus() const { return n_; }
    Word one() const { return one_; }
    Word toForm(Word a) const { return multiply(a % n_, radixSquared_); }

    Word multiply(Word a, Word b) const {
        const Wide product = Wide{a} * b;
        const Word m = static_cast<Word>(product) * inverse_;
        const auto high = static_cast<Word>(product >> kWordBits);
        const auto subtracted = static_cast<Word>((Wide{m} * n_) >> kWordBits);
        return high >= subtracted ? high - subtracted : high - subtracted + n_;
    }

    Word add(Word a, Word b) const {
        const Word sum = a + b;
        return sum < a || sum >= n_ ? sum - n_ : sum;
    }

    Word power(Word base, Word exponent) const {
        Word result = one_;
        for (; exponent > 0; exponent >>= 1, base = multiply(base, base))
            if (exponent & 1) result = multiply(result, base);
        return result;
    }

private:
    /// n^-1 mod 2^64 by Newton's steps, each of which doubles the bits that are right: n is its own inverse to three.
    static Word inverseOf(Word n) {
        Word inverse = n;
        for (int bits = 3; bits < kWordBits; bits *= 2) inverse *= 2 - n * inverse;
        return inverse;
    }

    Word n_;
    Word inverse_;
    Word radixSquared_ = 0;
    Word one_ = 0;
};

/// For an odd number above every base.
bool isPrime(Word n) {
    const OddModulus modulus{n};
    const Word minusOne = modulus.toForm(n - 1);
    const int twos = std::countr_zero(n - 1);
    const Word odd = (n - 1) >> twos;
    return std::ranges::all_of(kPrimeTestBases, [&](Word base) {
        Word x = modulus.power(modulus.toForm(base), odd);
        if (x == modulus.one() || x == minusOne) return true;
        for (int square = 1; square < twos; ++square)
            if ((x = modulus.multiply(x, x)) == minusOne) return true;
        return false;
    });
}

/// A factor of an odd composite number other than 1 and itself, by Pollard's rho in Brent's form: a factor p shows
/// after about √p steps of x → x² + c, the differences multiplied together so that a common divisor is taken only
/// once a batch.
Word properFactor(Word n) {
    constexpr Word kBatch = 128;
    const OddModulus modulus{n};
    const auto gap = [](Word a, Word b) { return a > b ? a - b : b - a; };
    for (Word c = modulus.one();; c = modulus.add(c, modulus.one())) {
        const auto step = [&](Word x) { return modulus.add(modulus.multiply(x, x), c); };
        Word y = 0;
        Word x = 0;
        Word saved = 0;
        Word product = modulus.one();
        Word divisor = 1;
        for (Word run = 1; divisor == 1; run *= 2) {
            x = y;
            for (Word i = 0; i < run; ++i) y = step(y);
            for (Word done = 0; done < run && divisor == 1; done += kBatch) {
                saved = y;
                for (Word i = 0; i < std::min(kBatch, run - done); ++i) {
                    y = step(y);
                    product = modulus.multiply(product, gap(x, y));
                }
                divisor = std::gcd(product, n);
            }
        }
        // The batch may have passed the factor and reached n itself: its steps are taken again one by one.
        if (divisor == n) {
            do {
                saved = step(saved);
                divisor = std::gcd(gap(x, saved), n);
            } while (divisor == 1);
        }
        if (divisor != 1 && divisor != n) return divisor;
    }
}

/// Adds the prime factors of `n`, which has none up to the trial limit, with their repeats.
void addLargePrimeFactors(Word n, std::vector<Word>& primes) {
    if (n == 1) return;
    if (n / kTrialLimit < kTrialLimit || isPrime(n)) {
        primes.push_back(n);
        return;
    }
    const Word factor = properFactor(n);
    addLargePrimeFactors(factor, primes);
    addLargePrimeFactors(n / factor, primes);
}

/// Every prime factor of `n` above 0, with its repeats, in ascending order.
std::vector<Word> primeFactors(Word n) {
    std::vector<Word> primes;
    for (Word divisor = 2; divisor <= kTrialLimit && divisor <= n / divisor; divisor += divisor == 2 ? 1 : 2)
        for (; n % divisor == 0; n /= divisor) primes.push_back(divisor);
    addLargePrimeFactors(n, primes);
    std::ranges::sort(primes);
    return primes;
}

} // namespace

std::uint64_t largestRootFactor(std::uint64_t n, std::uint64_t index) {
    if (n == 0) return 1;
    if (index == 1) return n;
    const std::vector<Word> primes = primeFactors(n);
    Word root = 1;
    for (auto first = primes.begin(); first != primes.end();) {
        const auto end = std::ranges::upper_bound(first, primes.end(), *first);
        for (auto times = static_cast<Word>(end - first) / index; times > 0; --times) root *= *first;
        first = end;
    }
    return root;
}

} // namespace quillet
