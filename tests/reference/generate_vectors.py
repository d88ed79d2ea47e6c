"""Writes the reference vectors: about 20,000 calls per export, each with
its expected result from the reference model, in a line format that parses
exactly (vector_format.py):

    getBFR i:1 d:4036cccccccccccd i:500 i:30 -> d:4031b66f6b56d5c1

`i:` is an int in decimal, `d:` a double as its 16-hex-digit bit pattern.
Lines starting with '#' are comments. The calls: the worked values, every
awkward value in every position, hard cases next to a rounding step
(hard_calls), and realistic measurements. The output depends on nothing but
this folder and the exports (exports.json, from src/exports.list): the
measurements come from random.random()
with a fixed seed, whose sequence Python keeps the same in every version.
Its digest is pinned in reference-vectors.sha256 (pinned_digest.py).

    QUORIN_EXPORTS_JSON=<build>/generated/exports.json python3 generate_vectors.py OUTPUT
"""

import math
import os
import random
import sys

import model
import vector_format
import worked_examples

CALLS_PER_EXPORT = 20000
SEED = 20240607

INT_MIN = model.INT_MIN
INT_MAX = model.INT_MAX
DBL_MAX = sys.float_info.max
DBL_MIN = sys.float_info.min  # smallest normal


class Draws:
    """The generator's random choices. Only random.random() is used: Python
    promises the same sequence from it, for the same integer seed, in every
    version."""

    def __init__(self, seed):
        self.source = random.Random(seed)

    def below(self, n):
        """Integer in [0, n)."""
        return int(self.source.random() * n)

    def between(self, low, high):
        return low + self.below(high - low + 1)

    def chance(self, percent):
        return self.below(100) < percent

    def pick(self, values):
        return values[self.below(len(values))]

    def decimal(self, low, high):
        """A measurement with one or two decimals in [low, high]: the double
        nearest to the decimal, as a host parses it."""
        scale = 10 if self.chance(50) else 100
        return self.between(round(low * scale), round(high * scale)) / scale


# Awkward arguments, by role.
SEX_CODES = [0, 1, 2, 3, -1, INT_MIN, INT_MAX]
AGES = [INT_MIN, INT_MIN + 1, -1000, -1, 0, 1, 4, 5, 9, 10, 14, 15, 16, 17, 18, 19,
        60, 90, 120, 1000, INT_MAX - 10, INT_MAX - 9, INT_MAX]
IMPEDANCES = [INT_MIN, -500, -1, 0, 1, 29, 30, 200, 500, 1000, 100000, INT_MAX]
HEIGHTS_CM = [INT_MIN, -50, -1, 0, 1, 99, 100, 175, 220, 1000, INT_MAX]
DOUBLES = [0.0, -0.0, 1.0, -1.0, 0.5, 100.0, math.inf, -math.inf, math.nan,
           1e300, -1e300, DBL_MAX, -DBL_MAX, 1e-300, DBL_MIN, 1e-310, 5e-324, -5e-324]


class Person:
    """One realistic measurement and the figures a host derives from it."""

    def __init__(self, rng):
        self.sex = 1 if rng.chance(50) else 2
        self.age = rng.between(5, 90)
        self.height_cm = rng.between(100, 220)
        if rng.chance(80):
            # Mostly a weight that fits the height (a BMI of 13 to 40)...
            scale = 10 if rng.chance(50) else 100
            fitting = (13 + rng.below(2700) / 100) * (self.height_cm / 100) ** 2
            self.weight = min(max(round(fitting * scale), 20 * scale), 200 * scale) / scale
        else:
            # ...and some of any weight at any height.
            self.weight = rng.decimal(20, 200)
        self.impedance = rng.between(200, 1000)
        self.height = model.getHeight(self.height_cm)
        self.bmi = model.getBMI(self.weight, self.height)
        sex, age, z = self.sex, self.age, self.impedance
        # Rates: either the chain's own figure at full precision, or a value
        # typed in with one or two decimals.
        self.fat = (model.getBFR(sex, self.bmi, z, age) if rng.chance(50)
                    else rng.decimal(3, 60))
        self.water = (model.getVWC(sex, self.bmi, z, age) if rng.chance(50)
                      else rng.decimal(20, 75))
        self.muscle = (model.getROM(sex, self.weight, self.height, age, z) if rng.chance(50)
                       else rng.decimal(10, 80))
        self.bone = (model.getBM(sex, 0.0, self.height, age, z, self.weight) if rng.chance(50)
                     else rng.decimal(1, 6))
        self.ignored = rng.pick([0.0, self.weight, rng.decimal(-100, 100)])
        if rng.chance(70):
            self.total, self.part = self.weight, (self.weight * self.fat) / 100.0
        else:
            self.total, self.part = rng.decimal(0, 200), rng.decimal(0, 200)
        self.percent = rng.decimal(50, 85)

    def arguments(self, name):
        return {
            "getHeight": (self.height_cm,),
            "getBMI": (self.weight, self.height),
            "getBM": (self.sex, self.ignored, self.height, self.age, self.impedance, self.weight),
            "getROM": (self.sex, self.weight, self.height, self.age, self.impedance),
            "getVWC": (self.sex, self.bmi, self.impedance, self.age),
            "getVWCOFPC": (self.total, self.part, self.percent),
            "getBFR": (self.sex, self.bmi, self.impedance, self.age),
            "getSFR": (self.sex, self.age, self.fat),
            "getROSM": (self.age, self.sex, self.muscle, self.ignored),
            "getPP": (self.fat, self.water, self.bone, self.weight, self.age, self.sex),
            "getUVI": (self.sex, self.weight, self.height, self.age, self.impedance),
            "getBMR": (self.sex, self.weight, self.height, self.age, self.impedance),
            "getBodyAge": (self.age, self.bmi, self.sex),
        }[name]


# The awkward values of an int parameter, by its name in exports.json.
INT_AWKWARD = {"sex": SEX_CODES, "age": AGES, "impedance": IMPEDANCES, "heightCm": HEIGHTS_CM}


def awkward(name, position):
    kind, parameter = vector_format.EXPORTS[name][1][position]
    if kind == "d":
        return DOUBLES
    return INT_AWKWARD[parameter]


def edge_calls(name, rng):
    """Every awkward value in every position over a few realistic calls,
    then random mixtures of awkward and realistic arguments."""
    arity = len(model.SIGNATURES[name][1])
    calls = [args for export, args, _ in worked_examples.EXAMPLES if export == name]
    bases = [Person(rng).arguments(name) for _ in range(8)]
    for base in bases:
        for position in range(arity):
            for value in awkward(name, position):
                args = list(base)
                args[position] = value
                calls.append(tuple(args))
    for _ in range(1500):
        realistic = Person(rng).arguments(name)
        calls.append(tuple(rng.pick(awkward(name, i)) if rng.chance(30) else realistic[i]
                           for i in range(arity)))
    if name == "getHeight":
        # Heights in centimetres take few realistic values; sweep wider.
        calls += [(rng.between(-10000000, 10000000),) for _ in range(5000)]
    return calls


# Hard cases: arguments that put a value within a few ULP of where a
# rounding step changes its answer, where a regrouped sum, a reciprocal for
# a division or a fused multiply-add moves it across. For round-to-int that
# is a half (k + 0.5); for the body-mass index, a whole number of tenths.
HARD_TARGETS = 700     # crossings per figure
HARD_SPREAD = 12       # neighbouring doubles looked at on either side
HARD_ULPS = 4          # how close to the crossing a kept value lies


def crossing(value, target, x0, x1):
    """An x near where value(x) meets target, by secant steps from x0, x1;
    None when the value does not get there."""
    f0, f1 = value(x0) - target, value(x1) - target
    for _ in range(6):
        if not (math.isfinite(f0) and math.isfinite(f1)) or f1 == f0:
            return None
        x0, x1 = x1, x1 - f1 * (x1 - x0) / (f1 - f0)
        f0, f1 = f1, value(x1) - target
        if f1 == 0.0:
            break
    return x1 if math.isfinite(x1) else None


def near_crossing(value, target, x):
    """x and its neighbouring doubles whose value lies within HARD_ULPS
    ULP of target."""
    found = []
    below = above = x
    candidates = [x]
    for _ in range(HARD_SPREAD):
        below, above = math.nextafter(below, -math.inf), math.nextafter(above, math.inf)
        candidates += [below, above]
    for candidate in candidates:
        if abs(value(candidate) - target) <= HARD_ULPS * math.ulp(target):
            found.append(candidate)
    return found


def hard_calls(name, rng):
    """Calls of getUVI, getBMR, getBodyAge and getBMI next to a rounding
    step, solved for the weight (or the BMI) of random people."""
    calls = []
    for _ in range(HARD_TARGETS):
        sex = 1 if rng.chance(50) else 2
        age = rng.between(18, 90)
        height = model.getHeight(rng.between(100, 220))
        z = rng.between(200, 1000)
        if name == "getBodyAge":
            level = rng.between(age - 9, age + 9) + 0.5
            def value(bmi):
                return model.body_age_value(age, bmi, sex)
            reference = model.BODY_AGE_REFERENCE_BMI[sex]
            side = -1.0 if level < age else 1.0  # the two slopes meet at the reference
            x = crossing(value, level, reference + side, reference + 2 * side)
            make = lambda bmi: (age, bmi, sex)
        elif name == "getBMI":
            level = float(rng.between(130, 400))
            def value(weight):
                return model.bmi_tenths(weight, height)
            x = crossing(value, level, 50.0, 60.0)
            make = lambda weight: (weight, height)
        else:
            figure = model.visceral_value if name == "getUVI" else model.metabolic_value
            level = (rng.between(1, 19) if name == "getUVI" else rng.between(900, 2500)) + 0.5
            def value(weight):
                return figure(sex, weight, height, age, z)
            x = crossing(value, level, 50.0, 60.0)
            make = lambda weight: (sex, weight, height, age, z)
        if x is None or not 1.0 <= x <= 500.0:
            continue
        calls += [make(near) for near in near_crossing(value, level, x)]
    return calls


HARD_FIGURES = ("getUVI", "getBMR", "getBodyAge", "getBMI")


def line(name, args):
    result_kind, _ = model.SIGNATURES[name]
    result = model.FIGURES[name](*args)
    if result_kind == "i":
        assert type(result) is int and INT_MIN <= result <= INT_MAX, (name, args, result)
    else:
        assert isinstance(result, float), (name, args, result)
    return vector_format.line(name, args, result)


def generate():
    rng = Draws(SEED)
    yield "# Reference vectors for algorithm-quorin, written by tests/reference/generate_vectors.py\n"
    yield "# from tests/reference/model.py. Do not edit; regenerate.\n"
    yield "# <export> <argument>... -> <result>; i:<int in decimal>, d:<double as 16 hex digits>\n"
    for name in model.SIGNATURES:
        calls = edge_calls(name, rng)
        if name in HARD_FIGURES:
            calls += hard_calls(name, rng)
        while len(calls) < CALLS_PER_EXPORT:
            calls.append(Person(rng).arguments(name))
        yield f"# {name}: {len(calls)} calls\n"
        for args in calls:
            yield line(name, args)


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    differences = worked_examples.failures()
    if differences:
        for difference in differences:
            print("worked example differs:", difference, file=sys.stderr)
        print("reference model disagrees with the worked examples; no vectors written",
              file=sys.stderr)
        return 1
    output = argv[1]
    partial = output + ".partial"
    with open(partial, "w", encoding="ascii", newline="\n") as out:
        out.writelines(generate())
    os.replace(partial, output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
