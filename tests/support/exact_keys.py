#!/usr/bin/env python3
"""Reads the forms of a printed test back from its PDF and works every key part out again in exact arithmetic.

    exact_keys.py FORMULAS.tsv FORMS.pdf...

Each line of the formulas file names a question, the class of formula it belongs to, how its key is shown and the
mathematics of its key, written here as Python over the values that its stem prints, and optionally what the stem's
values must satisfy, as they were drawn from the question's ranges (counted as the class "draws"):

    name <TAB> class <TAB> shown <TAB> expression [<TAB> condition]

A stem prints "name: [value] [value] ... ends"; the values are a, b, c ... in that order. `shown` is "auto" (the
value's own decimals), "places=N" (rounded once to N places, at most nine shown; beyond the fixed notation, in full
up to fifteen digits and with N places behind the first digit past them), "digits=N" (a value rounded to N
significant digits, shown with the places that those reach beyond its whole part) or "choices" (a multiple-choice
question whose expressions, separated by " ;; ", give its choices, the right one first).

Automatic decimals show a terminating decimal in full up to fifteen significant digits and anything else correctly
rounded to nine; a value that is not rational but cannot be told from such a decimal by the digits carried (√2 · √2
· 0.125) is that decimal. Half-way cases round toward +infinity. Excused: a negative half rounded away from zero, and a
calculation cut at nine places. Prints what it found by class and exits with 1 when any key part is wrong.
"""

import functools
import math
import re
import subprocess
import sys
from collections import defaultdict
from decimal import Decimal, localcontext
from fractions import Fraction

PRECISION = 1000  # digits carried by values that are not rational; enough for 10^400 · (√(1 + 10^-400) - 1)
MAX_FULL_DIGITS = 15
SHOWN_DIGITS = 9
MAX_PLACES = 9
SMALLEST_FIXED, LARGEST_FIXED = Fraction(1, 10 ** 9), Fraction(999999999)
# Exact powers of compound interest run to tens of thousands of digits.
sys.set_int_max_str_digits(0)


# ---- numbers: a Fraction where the mathematics is exact, an Irrational (a Decimal of PRECISION digits) elsewhere ----


class Irrational:
    def __init__(self, value):
        self.value = value

    @staticmethod
    def of(x):
        if isinstance(x, Irrational):
            return x.value
        with localcontext() as context:
            context.prec = PRECISION
            return Decimal(x.numerator) / Decimal(x.denominator)

    def _apply(self, other, operation):
        with localcontext() as context:
            context.prec = PRECISION
            return Irrational(operation(Irrational.of(self), Irrational.of(other)))

    def __add__(self, other): return self._apply(other, lambda x, y: x + y)
    def __radd__(self, other): return self._apply(other, lambda x, y: y + x)
    def __sub__(self, other): return self._apply(other, lambda x, y: x - y)
    def __rsub__(self, other): return self._apply(other, lambda x, y: y - x)
    def __mul__(self, other): return self._apply(other, lambda x, y: x * y)
    def __rmul__(self, other): return self._apply(other, lambda x, y: y * x)
    def __truediv__(self, other): return self._apply(other, lambda x, y: x / y)
    def __rtruediv__(self, other): return self._apply(other, lambda x, y: y / x)
    def __neg__(self): return Irrational(self.value.copy_negate())
    def __lt__(self, other): return self.value < Irrational.of(other)
    def __gt__(self, other): return self.value > Irrational.of(other)
    def __le__(self, other): return self.value <= Irrational.of(other)
    def __ge__(self, other): return self.value >= Irrational.of(other)

    def fraction(self):
        return Fraction(self.value)

    def whole(self, rounding):
        """The whole number that the rounding gives, or an error where the digits carried cannot decide."""
        nearest = self.value.to_integral_value()
        if abs(self.value - nearest) < Decimal(10) ** (20 - PRECISION):
            raise ValueError("too near a whole number to decide: %s" % self.value)
        return Fraction(int(self.value.to_integral_value(rounding=rounding)))


def settled(x):
    """A value that is not rational as the decimal of at most MAX_FULL_DIGITS digits that it is too near to tell from."""
    if not isinstance(x, Irrational) or x.value == 0:
        return x
    with localcontext() as context:
        context.prec = PRECISION
        exponent = x.value.adjusted()
        nearest = x.value.quantize(Decimal(1).scaleb(exponent - MAX_FULL_DIGITS + 1))
        if abs(x.value - nearest) < abs(nearest) * Decimal(10) ** (20 - PRECISION):
            return Fraction(nearest)
    return x


def as_fraction(x):
    return x.fraction() if isinstance(x, Irrational) else Fraction(x)


@functools.cache
def decimal_pi():
    with localcontext() as context:
        context.prec = PRECISION + 10
        three = Decimal(3)
        last, t, s, n, na, d, da = 0, three, 3, 1, 0, 0, 24
        while s != last:
            last = s
            n, na = n + na, na + 8
            d, da = d + da, da + 32
            t = (t * n) / d
            s += t
        return s


def decimal_sin(x):
    with localcontext() as context:
        context.prec = PRECISION + 10
        x = x % (2 * decimal_pi())
        last, s, term, i = None, x, x, 1
        while s != last:
            last = s
            i += 2
            term = -term * x * x / (i * (i - 1))
            s += term
        return s


def sqrt(x):
    x = as_fraction(x) if not isinstance(x, Irrational) else x
    if isinstance(x, Fraction):
        if x < 0:
            raise ValueError("square root of a negative")
        top, bottom = math.isqrt(x.numerator), math.isqrt(x.denominator)
        if top * top == x.numerator and bottom * bottom == x.denominator:
            return Fraction(top, bottom)
    with localcontext() as context:
        context.prec = PRECISION
        return Irrational(Irrational.of(x).sqrt())


# The sine of whole multiples of 30 and 45 degrees in the first quadrant, exactly.
def _exact_sines():
    half_root_2, half_root_3 = sqrt(Fraction(2)) * Fraction(1, 2), sqrt(Fraction(3)) * Fraction(1, 2)
    return {0: Fraction(0), 30: Fraction(1, 2), 45: half_root_2, 60: half_root_3, 90: Fraction(1)}


def sin_deg(degrees):
    degrees = as_fraction(degrees)
    turn = degrees % 360
    if turn.denominator == 1 and (turn % 30 == 0 or turn % 45 == 0):
        angle = int(turn)
        sign = 1 if angle < 180 else -1
        angle %= 180
        return sign * _exact_sines()[angle if angle <= 90 else 180 - angle]
    with localcontext() as context:
        context.prec = PRECISION + 10
        return Irrational(decimal_sin(Irrational.of(degrees) * decimal_pi() / 180))


def cos_deg(degrees):
    return sin_deg(as_fraction(degrees) + 90)


def tan_deg(degrees):
    turn = as_fraction(degrees) % 180
    if turn == 90:
        raise ValueError("tangent of an odd multiple of 90 degrees")
    if turn % 45 == 0:
        return Fraction({0: 0, 45: 1, 135: -1}[int(turn)])
    return sin_deg(degrees) / cos_deg(degrees)


def decimal_atan(x):
    """By halving the angle until the series is short: atan x = 2 atan(x / (1 + sqrt(1 + x^2)))."""
    with localcontext() as context:
        context.prec = PRECISION + 10
        if abs(x) > 1:
            return (decimal_pi() / 2).copy_sign(x) - decimal_atan(1 / x)
        halvings = 0
        while abs(x) > Decimal("0.01"):
            x = x / (1 + (1 + x * x).sqrt())
            halvings += 1
        last, s, power, i = None, x, x, 1
        while s != last:
            last = s
            i += 2
            power = -power * x * x
            s += power / i
        return s * 2 ** halvings


def decimal_of(x):
    return Irrational.of(x if isinstance(x, Irrational) else as_fraction(x))


def sin_rad(x):
    return Irrational(decimal_sin(decimal_of(x)))


def cos_rad(x):
    with localcontext() as context:
        context.prec = PRECISION + 10
        return Irrational(decimal_sin(decimal_of(x) + decimal_pi() / 2))


def atan(x):
    return Irrational(decimal_atan(decimal_of(x)))


def asin(x):
    """Exact at 1 and -1, where the arctangent of the quotient has no value."""
    if abs(as_fraction(x)) == 1:
        return as_fraction(x) * pi() / 2
    return atan(x / sqrt(1 - x * x))


def ln(x):
    if as_fraction(x) == 1 and not isinstance(x, Irrational):
        return Fraction(0)
    with localcontext() as context:
        context.prec = PRECISION
        return Irrational(decimal_of(x).ln())


def log_base(base, x):
    return ln(x) / ln(base)


def cosh(x):
    return (exp(x) + exp(-x)) / 2


def tanh(x):
    return (exp(x) - exp(-x)) / (exp(x) + exp(-x))


def asinh(x):
    """Of the magnitude, so that a negative argument loses no digits to cancellation."""
    if as_fraction(x) == 0:
        return Fraction(0)
    magnitude = ln(abs(as_fraction(x)) + sqrt(as_fraction(x) ** 2 + 1))
    return magnitude if x > 0 else -magnitude


def acosh(x):
    return ln(x + sqrt(as_fraction(x) ** 2 - 1)) if as_fraction(x) != 1 else Fraction(0)


def atanh(x):
    return ln((1 + as_fraction(x)) / (1 - as_fraction(x))) / 2


def floor(x):
    if isinstance(x, Irrational):
        return x.whole("ROUND_FLOOR")
    return Fraction(math.floor(x))


def ceil(x):
    return -floor(-x)


def trunc(x):
    return floor(x) if x >= 0 else ceil(x)


def round_places(x, places):
    unit = Fraction(1, 10 ** int(places))
    return floor(as_fraction(settled(x)) / unit + Fraction(1, 2)) * unit


def round_digits(x, digits):
    """To that many significant digits, half-way toward +infinity."""
    exact = as_fraction(settled(x))
    if exact == 0:
        return exact
    unit = Fraction(10) ** (decimal_exponent(exact) - int(digits) + 1)
    return floor(exact / unit + Fraction(1, 2)) * unit


def mod(x, y):
    """The remainder with the sign of the dividend."""
    return as_fraction(x) - as_fraction(y) * trunc(as_fraction(x) / as_fraction(y))


def sinh(x):
    with localcontext() as context:
        context.prec = PRECISION
        power = Irrational.of(as_fraction(x)).exp()
        return Irrational((power - 1 / power) / 2)


def factorial(x):
    return Fraction(math.factorial(int(x)))


def gcd(x, y):
    """The largest number of which both magnitudes are whole multiples: of 8.4 and 4, 0.4."""
    x, y = as_fraction(x), as_fraction(y)
    return Fraction(math.gcd(x.numerator * y.denominator, y.numerator * x.denominator), x.denominator * y.denominator)


def lcm(x, y):
    return abs(as_fraction(x) * as_fraction(y)) / gcd(x, y)


def square_factor(x):
    """The largest whole number whose square divides the whole number x."""
    rest, root, divisor = int(abs(as_fraction(x))), 1, 2
    while divisor * divisor <= rest:
        while rest % (divisor * divisor) == 0:
            rest //= divisor * divisor
            root *= divisor
        if rest % divisor == 0:
            rest //= divisor
        divisor += 1
    return Fraction(root)


def zeros(x):
    """How many zeros the magnitude, rounded to a whole number with halves up, is written with."""
    return Fraction(str(math.floor(abs(as_fraction(x)) + Fraction(1, 2))).count("0"))


def is_prime(x):
    n = int(x)
    return x == n and n > 1 and all(n % divisor for divisor in range(2, math.isqrt(n) + 1))


def mode(*values):
    """Of the most frequent values, the first to occur."""
    return max(values, key=values.count)


def mode_count(*values):
    """How many different values are as frequent as the mode."""
    most = values.count(mode(*values))
    return Fraction(len({value for value in values if values.count(value) == most}))


def pi():
    return Irrational(decimal_pi())


def exp(x):
    with localcontext() as context:
        context.prec = PRECISION
        return Irrational(Irrational.of(as_fraction(x) if not isinstance(x, Irrational) else x).exp())


def power(x, y):
    """x^y; exact for a whole exponent."""
    y = as_fraction(y)
    if y.denominator == 1:
        return as_fraction(x) ** int(y)
    if x < 0:
        raise ValueError("a fractional power of a negative")
    with localcontext() as context:
        context.prec = PRECISION
        return Irrational(Irrational.of(as_fraction(x)) ** Irrational.of(y))


def mean(*values):
    return sum(values, Fraction(0)) / len(values)


def median(*values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def stdev(*values):
    """Of the population."""
    centre = mean(*values)
    return sqrt(sum(((value - centre) ** 2 for value in values), Fraction(0)) / len(values))


NAMES = {
    "F": Fraction, "sqrt": sqrt, "sin_deg": sin_deg, "cos_deg": cos_deg, "tan_deg": tan_deg, "floor": floor,
    "ceil": ceil, "trunc": trunc, "round_places": round_places, "mod": mod, "mean": mean, "median": median,
    "stdev": stdev, "sinh": sinh, "factorial": factorial, "gcd": gcd, "abs": abs, "round_digits": round_digits,
    "lcm": lcm, "square_factor": square_factor, "zeros": zeros, "is_prime": is_prime, "mode": mode,
    "mode_count": mode_count, "pi": pi, "exp": exp, "power": power, "sin_rad": sin_rad, "cos_rad": cos_rad,
    "atan": atan, "asin": asin, "ln": ln, "log_base": log_base, "cosh": cosh, "tanh": tanh, "asinh": asinh,
    "acosh": acosh, "atanh": atanh, "sign": lambda x: (x > 0) - (x < 0), "max": max,
}

LITERAL = re.compile(r"(?<![\w.'])(\d+(?:\.\d+)?)(?![\w.'])")


def evaluate(expression, values):
    """Every number written in the expression is read as the exact decimal it is."""
    exact = LITERAL.sub(lambda number: "F('%s')" % number.group(1), expression)
    names = dict(NAMES)
    names.update({chr(ord("a") + index): value for index, value in enumerate(values)})
    return eval(exact, {"__builtins__": {}}, names)  # the expressions are this test's own


# ---- what a key may print for an exact value ----


def terminates(x):
    """Whether the denominator divides a power of ten; no denominator has more factors 2 or 5 than bits."""
    return pow(10, x.denominator.bit_length(), x.denominator) == 0


def decimal_exponent(x):
    """e with 10^e <= |x| < 10^(e + 1)."""
    magnitude = abs(x)
    exponent = int((magnitude.numerator.bit_length() - magnitude.denominator.bit_length()) * math.log10(2))
    while Fraction(10) ** exponent > magnitude:
        exponent -= 1
    while Fraction(10) ** (exponent + 1) <= magnitude:
        exponent += 1
    return exponent


def significant_digits(x):
    """Of a terminating decimal."""
    return len(str(int(abs(x) * 10 ** places_of(x))).rstrip("0")) if x else 1


def places_of(x):
    """Of a terminating decimal: the larger count of twos and fives in its denominator, the fives taken out in
    squaring steps, since an exact power of compound interest has thousands of places."""
    denominator = x.denominator
    twos = (denominator & -denominator).bit_length() - 1
    denominator >>= twos
    fives = 0
    while denominator % 5 == 0:
        power, count = 5, 1
        while denominator % (power * power) == 0:
            power, count = power * power, count * 2
        denominator //= power
        fives += count
    return max(twos, fives)


def rounded_to_unit(x, unit):
    """Half-way toward +infinity; a negative half also away from zero, which is excused. In whole numbers, for the
    exact powers of compound interest, whose common factors would take minutes to find."""
    top, bottom = x.numerator * unit.denominator, x.denominator * unit.numerator
    up, left = divmod(2 * top + bottom, 2 * bottom)
    results = {Fraction(up) * unit}
    if x < 0 and left == 0:
        results.add(Fraction(up - 1) * unit)
    return results


def acceptable(value, shown):
    """The exact values that a correct key may print, and how many places it must show (None: any)."""
    if shown.startswith("places="):
        places = min(int(shown.split("=")[1]), MAX_PLACES)
        results = rounded_to_unit(as_fraction(settled(value)), Fraction(1, 10 ** places))
        # Beyond the fixed notation's range, the rounded value shows in full up to fifteen digits, and past those its
        # places behind its first digit.
        if all(v != 0 and not SMALLEST_FIXED < abs(v) < LARGEST_FIXED for v in results):
            if all(significant_digits(v) <= MAX_FULL_DIGITS for v in results):
                return results, None
            results = set().union(*(rounded_to_unit(v, Fraction(10) ** (decimal_exponent(v) - places)) for v in results))
        return results, places
    if shown.startswith("digits="):
        # Rounded to that many significant digits, with as many places as those reach beyond the whole part.
        exact = as_fraction(value)
        digits = int(shown.split("=")[1])
        return {exact}, max(digits - decimal_exponent(exact) - 1, 0) if exact else None
    value = settled(value)
    exact = isinstance(value, Fraction)
    x = as_fraction(value)
    if x == 0:
        return {Fraction(0)}, None
    if exact and terminates(x) and significant_digits(x) <= MAX_FULL_DIGITS:
        results = {x}
        # Cut at nine places, a value keeps its first nine significant digits at least.
        if places_of(x) > MAX_PLACES and decimal_exponent(x) >= -1:
            results |= rounded_to_unit(x, Fraction(1, 10 ** MAX_PLACES))
        return results, None
    unit = Fraction(10) ** (decimal_exponent(x) - SHOWN_DIGITS + 1)
    return rounded_to_unit(x, unit), None


PRINTED = re.compile(r"^(-?)(\d+)(?:\.(\d+))?(?:e([+-]\d+))?$")


def read_printed(text):
    """The exact value of a printed number, and the places it shows; None when it is no number."""
    found = PRINTED.match(text.replace(",", "").replace("\u2212", "-").replace("\u2013", "-"))
    if not found:
        return None
    sign, whole, places, exponent = found.groups()
    value = Fraction(int(whole + (places or "")), 10 ** len(places or ""))
    if exponent:
        value *= Fraction(10) ** int(exponent)
    return (-value if sign else value), len(places or "")


def is_right(printed, value, shown):
    read = read_printed(printed)
    if read is None:
        return False
    values, places = acceptable(value, shown)
    # No key is "-0" or "-0.00": a number that shows as zero has no sign.
    signed_zero = read[0] == 0 and printed.lstrip()[:1] in ("-", "\u2212", "\u2013")
    return not signed_zero and read[0] in values and (places is None or read[1] == places)


def shown_text(value, shown):
    values, places = acceptable(value, shown)
    return " or ".join(sorted(decimal_text(v) for v in values)) + ("" if places is None else " (%d places)" % places)


def decimal_text(x):
    if not terminates(x):
        return str(x)
    places = places_of(x)
    text = str(abs(x.numerator * 10 ** places // x.denominator)).rjust(places + 1, "0")
    text = text[:-places] + "." + text[-places:] if places else text
    return ("-" if x < 0 else "") + text


# ---- the forms as they are printed ----


def forms_of(pdf):
    pages = subprocess.run(["pdftotext", "-layout", pdf, "-"], check=True, capture_output=True,
                           text=True).stdout.split("\f")
    forms = defaultdict(lambda: {"test": "", "key": ""})
    for page in pages:
        numbers = re.findall(r"\b([A-Y])-\d+\b", page)
        if numbers:
            forms[numbers[-1]]["key" if "Answer Key" in page else "test"] += page + "\n"
    return dict(sorted(forms.items()))


def question_in(test, name):
    """The number, the values of the stem, and the text up to the next question."""
    found = re.search(r"(?:^|\s)(\d+)\) +" + re.escape(name) + r": (.*?) ends", test)
    if not found:
        return None
    rest = test[found.end():]
    following = re.search(r"\n *\d+\) ", rest)
    values = [read_printed(value.strip()) for value in re.findall(r"\[([^\]]*)\]", found.group(2))]
    return int(found.group(1)), values, rest[: following.start() if following else len(rest)]


def keyed(key, number):
    found = re.search(r"(?:^|\s)%d\) +(\S+)" % number, key)
    return found.group(1) if found else None


class Tally:
    def __init__(self):
        self.parts = defaultdict(int)
        self.wrong = defaultdict(list)

    def count(self, kind, right, what):
        self.parts[kind] += 1
        if not right:
            self.wrong[kind].append(what)


def check_choices(tally, kind, where, expressions, values, region, key):
    choices = dict(re.findall(r"(?:^|\s)([A-Z])\) +(\S+)", region))
    exact = [evaluate(expression, values) for expression in expressions]
    printed = list(choices.values())
    tally.count(kind, len(set(printed)) == len(printed) == len(exact),
                "%s: its choices print %s, not %d apart" % (where, printed, len(exact)))
    unclaimed = list(range(len(exact)))
    for letter, text in sorted(choices.items()):
        own = next((index for index in unclaimed if is_right(text, exact[index], "auto")), None)
        if own is not None:
            unclaimed.remove(own)
        tally.count(kind, own is not None, "%s: choice %s) %s is the value of no choice of %s" % (
            where, letter, text, ", ".join(shown_text(value, "auto") for value in exact)))
    right = choices.get(key or "")
    tally.count(kind, right is not None and is_right(right, exact[0], "auto"),
                "%s: keyed %s) %s, the right answer is %s" % (where, key, right, shown_text(exact[0], "auto")))


def check(formulas, pdfs):
    tally = Tally()
    order = []
    forms = [("%s of %s" % (letter, pdf.rsplit("/", 1)[-1]), form) for pdf in pdfs for letter, form in forms_of(pdf).items()]
    for form_name, form in forms:
        for name, kind, shown, expression, *drawn in formulas:
            if kind not in order:
                order.append(kind)
            where = "%s on form %s" % (name, form_name)
            question = question_in(form["test"], name)
            if question is None:
                tally.count(kind, False, where + ": not printed")
                continue
            number, printed_values, region = question
            if any(value is None for value in printed_values):
                tally.count(kind, False, where + ": its stem prints no number")
                continue
            values = [value for value, _ in printed_values]
            if drawn:
                tally.count("draws", evaluate(drawn[0], values),
                            "%s: [%s] is not drawn from %s" % (where, "] [".join(map(decimal_text, values)), drawn[0]))
            key = keyed(form["key"], number)
            if shown == "choices":
                check_choices(tally, kind, where, expression.split(" ;; "), values, region, key)
                continue
            try:
                value = evaluate(expression, values)
            except (ValueError, ZeroDivisionError) as failure:
                tally.count(kind, False, "%s: not worked out: %s" % (where, failure))
                continue
            tally.count(kind, key is not None and is_right(key, value, shown),
                        "%s: [%s] keyed %s, exactly %s" % (where, "] [".join(map(decimal_text, values)), key,
                                                          shown_text(value, shown)))
    return tally, order


def main(arguments):
    if len(arguments) < 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    with open(arguments[0], encoding="utf-8") as listing:
        formulas = [tuple(line.rstrip("\n").split("\t")) for line in listing if line.strip()]
    tally, order = check(formulas, arguments[1:])
    order += ["draws"] if tally.parts["draws"] else []
    wrong = 0
    for kind in order:
        wrong += len(tally.wrong[kind])
        print("%-12s %5d key parts, %5d wrong" % (kind, tally.parts[kind], len(tally.wrong[kind])))
    for kind in order:
        for what in tally.wrong[kind][:12]:
            print("  " + what)
        if len(tally.wrong[kind]) > 12:
            print("  ... and %d more of %s" % (len(tally.wrong[kind]) - 12, kind))
    print("%d wrong key parts" % wrong)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
