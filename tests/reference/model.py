"""Reference model of the body-composition figures.

Written independently of the C++ library, straight from the formulas and
their grouping, so that the vectors it produces check the library rather
than restate it. Python floats are IEEE-754 binary64 and every operator
rounds once, which is exactly the evaluation the library promises; the
helpers below cover the places where Python's float semantics differ from
C's: division by zero, floor and round of doubles, and conversion to int.
"""

import math

import vector_format

INT_MIN = -2147483648
INT_MAX = 2147483647

MALE = 1
FEMALE = 2


# --- IEEE-754 helpers ------------------------------------------------------

def div(a, b):
    """a / b as IEEE-754 division: x/0 is a signed infinity, 0/0 is NaN."""
    if b == 0.0:
        if a == 0.0 or math.isnan(a):
            return math.nan
        negative = (math.copysign(1.0, a) < 0) != (math.copysign(1.0, b) < 0)
        return -math.inf if negative else math.inf
    return a / b


def floor(x):
    """C floor(): keeps -0.0, infinities and NaN, returns a double."""
    if math.isnan(x) or math.isinf(x) or x == 0.0:
        return x
    return float(math.floor(x))


def round_half_away(x):
    """C round(): nearest integral value, halfway cases away from zero."""
    if math.isnan(x) or math.isinf(x) or x == 0.0:
        return x
    magnitude = abs(x)
    whole = float(math.floor(magnitude))
    if magnitude - whole >= 0.5:  # the subtraction is exact
        whole += 1.0
    return math.copysign(whole, x)


def round_to_int(x):
    """Round half away from zero, then convert; NaN gives 0, values at or
    beyond the int range saturate."""
    rounded = round_half_away(x)
    if math.isnan(rounded):
        return 0
    if rounded >= 2147483647.0:
        return INT_MAX
    if rounded <= -2147483648.0:
        return INT_MIN
    return int(rounded)


def at_most(r, bound):
    return bound if r > bound else r


def at_least(r, bound):
    return bound if bound > r else r


# --- Height and body-mass index --------------------------------------------

def getHeight(heightCm):
    return float(heightCm) / 100.0


def bmi_tenths(weight, height):
    """Ten times the body-mass index, before it is cut to whole tenths."""
    square = height * height
    quotient = div(weight, square)
    return quotient * 10.0


def getBMI(weight, height):
    return floor(bmi_tenths(weight, height)) / 10.0


# --- Body age ---------------------------------------------------------------

BODY_AGE_REFERENCE_BMI = {MALE: 22.0, FEMALE: 21.2}


def body_age_value(age, bmi, sex):
    """The body age before round-to-int (for an age past the gate)."""
    r = 0.0
    reference = BODY_AGE_REFERENCE_BMI.get(sex)
    if reference is not None:
        slope = 0.04 if reference > bmi else 0.02
        r = (1.0 + ((bmi - reference) * slope)) * float(age)
    # age - 10 and age + 10 without int overflow (Python ints are unbounded).
    r = at_least(r, float(age - 10))
    r = at_most(r, float(age + 10))
    return r


def getBodyAge(age, bmi, sex):
    if age <= 17:
        return age
    return round_to_int(body_age_value(age, bmi, sex))


# --- Body fat rate ------------------------------------------------------------

_BFR = {
    #        a      b      c        young s, k      older s, k
    MALE: (1.966, 58.46, 13176.0, (1.8, 67.04), (0.067, 36.79)),
    FEMALE: (1.803, 45.22, 18911.0, (0.485, 49.1), (0.046, 41.5)),
}


def getBFR(sex, bmi, impedance, age):
    if age <= 9:
        return 5.0
    r = 5.0
    if sex in _BFR:
        a, b, c, younger, older = _BFR[sex]
        z = float(impedance)
        years = float(age)
        index_term = div(-1000000.0, ((a * z) - b) * bmi)
        reciprocal = div(c, z)
        if age > 14:
            s, k = older
            r = ((index_term + reciprocal) + (s * years)) + k
        else:
            s, k = younger
            r = ((index_term + reciprocal) - (s * years)) + k
    r = at_most(r, 50.0)
    r = at_least(r, 5.0)
    return r


# --- Body water -----------------------------------------------------------------

_VWC = {
    #        a      b      c        s      k
    MALE: (2.688, 78.28, 10058.0, 0.05, 47.1),
    FEMALE: (2.467, 75.37, 14215.0, 0.034, 43.2),
}


def getVWC(sex, bmi, impedance, age):
    if age <= 4:
        return 60.0
    r = 60.0
    if sex in _VWC:
        a, b, c, s, k = _VWC[sex]
        z = float(impedance)
        years = float(age)
        index_term = div(1000000.0, ((a * z) - b) * bmi)
        r = ((index_term - div(c, z)) - (s * years)) + k
    r = at_least(r, 20.0)
    r = at_most(r, 70.0)
    return r


def getVWCOFPC(total, part, percent):
    if part > total:
        return 60.0
    return ((total - part) * percent) / 100.0


# --- Muscle rate -------------------------------------------------------------------

_ROM = {
    #        p       q          u      v
    MALE: (0.2196, 0.0001262, 49.64, 0.031),
    FEMALE: (0.0448, 0.0001555, 55.76, 0.032),
}


def getROM(sex, weight, height, age, impedance):
    if age <= 9:
        return 5.0
    r = 5.0
    if sex in _ROM:
        p, q, u, v = _ROM[sex]
        z = float(impedance)
        years = float(age)
        m = ((p + (q * z)) * weight) + ((u - (v * z)) * height)
        if age > 15:
            if sex == MALE:
                r = (m + (0.018 * z)) - 36.12
            else:
                r = (m + (0.026 * z)) - 45.51
        else:
            if sex == MALE:
                r = ((m + (0.018 * z)) + (0.52 * years)) - 46.5
            else:
                r = (m + (0.0225 * z)) - 44.41
    r = at_most(r, 75.0)
    r = at_least(r, 15.0)
    return r


# --- Bone mass -------------------------------------------------------------------------

def getBM(sex, ignored, height, age, impedance, mass):
    del ignored  # accepted in its position, never read
    if age <= 9:
        return 1.0
    r = 1.0
    z = float(impedance)
    years = float(age)
    if sex == MALE:
        height_term = (2.0 - (0.00055 * z)) * height
        if age > 14:
            r = ((0.015 * mass) + height_term) - 1.15
        else:
            r = (((0.015 * mass) + height_term) + (0.035 * years)) - 1.79
    elif sex == FEMALE:
        r = ((((0.000022 * z) * mass) + ((4.99 - (0.00284 * z)) * height))
             + (0.0012 * z)) - 4.45
    r = at_least(r, 0.02 * mass)
    r = at_most(r, 0.15 * mass)
    r = at_least(r, 1.0)
    return r


# --- Visceral fat index ---------------------------------------------------------------------

_UVI = {
    #        a      b      g      k
    MALE: (0.224, 25.58, 0.151, 29.0),
    FEMALE: (0.183, 15.34, 0.063, 14.2),
}


def visceral_value(sex, weight, height, age, impedance):
    """The visceral fat index before round-to-int (for an age past the gate)."""
    r = 1.0
    if sex in _UVI:
        a, b, g, k = _UVI[sex]
        z = float(impedance)
        years = float(age)
        r = ((((a * weight) - (b * height)) + (g * years)) + (0.005 * z)) + k
    return r


def getUVI(sex, weight, height, age, impedance):
    if age <= 4:
        return 1
    n = round_to_int(visceral_value(sex, weight, height, age, impedance))
    if n <= 0:
        n = 1
    if n > 20:
        n = 20
    return n


# --- Basal metabolic rate ---------------------------------------------------------------------

_BMR = {
    #        p      q        u       v      c       e      k
    MALE: (9.937, 0.0015, 1350.0, 0.88, 3088.0, 0.748, 1263.0),
    FEMALE: (7.194, 0.00307, 1459.0, 0.989, 3105.0, 0.923, 1386.0),
}


def metabolic_value(sex, weight, height, age, impedance):
    """The basal metabolic rate before round-to-int (for an age past the gate)."""
    r = 0.0
    if sex in _BMR:
        p, q, u, v, c, e, k = _BMR[sex]
        z = float(impedance)
        years = float(age)
        r = (((((p + (q * z)) * weight) + ((u - (v * z)) * height))
              + div(c, years)) + (e * z)) - k
    return r


def getBMR(sex, weight, height, age, impedance):
    if age <= 4:
        return 0
    return round_to_int(metabolic_value(sex, weight, height, age, impedance))


# --- Subcutaneous fat and skeletal muscle rates -------------------------------------------------

def getSFR(sex, age, fatRate):
    if age <= 4:
        return 10.0
    r = 10.0
    if sex == MALE:
        r = 0.898 * fatRate
    elif sex == FEMALE:
        r = (0.876 * fatRate) + 1.66
    r = at_least(r, 10.0)
    return r


def getROSM(age, sex, muscleRate, ignored):
    del ignored  # accepted in its position, never read
    if age <= 14:
        return 0.0
    r = 0.0
    if sex == MALE:
        r = 0.895 * muscleRate
    elif sex == FEMALE:
        r = (0.857 * muscleRate) - 0.36
    return r


# --- Protein percentage --------------------------------------------------------------------------

def getPP(percentA, percentB, numerator, denominator, age, sex):
    if age <= 4:
        return 10.0
    r = 10.0
    if sex == MALE or sex == FEMALE:
        remainder = ((100.0 - percentA) - percentB) - div(numerator, denominator)
        r = (0.8 if sex == MALE else 0.75) * remainder
    r = at_least(r, 10.0)
    r = at_most(r, 50.0)
    return r


# Each export's signature from exports.json: result kind and argument
# kinds in order ('i' for int, 'd' for double).
SIGNATURES = vector_format.SIGNATURES

FIGURES = {name: globals()[name] for name in SIGNATURES}
