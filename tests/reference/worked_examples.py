"""Checks the reference model against the hand-worked figures before any
vector is trusted: every row must match to the last bit (NaN matches NaN).

    python3 worked_examples.py      exits non-zero and lists the rows that differ
"""

import math
import struct
import sys

import model

inf = math.inf
nan = math.nan

# (export, arguments, expected result)
EXAMPLES = [
    # Round-to-int
    ("round_to_int", (6.5,), 7),
    ("round_to_int", (-0.5,), -1),
    ("round_to_int", (2.5,), 3),
    ("round_to_int", (-2.5,), -3),
    ("round_to_int", (2.4,), 2),
    ("round_to_int", (0.49999999999999994,), 0),
    ("round_to_int", (nan,), 0),
    ("round_to_int", (inf,), model.INT_MAX),
    ("round_to_int", (-inf,), model.INT_MIN),
    ("round_to_int", (2147483646.5,), model.INT_MAX),
    ("round_to_int", (-2147483648.4,), model.INT_MIN),
    ("round_to_int", (-2147483647.4,), -2147483647),
    # Height and body-mass index
    ("getHeight", (0,), 0.0),
    ("getHeight", (-50,), -0.5),
    ("getHeight", (175,), 1.75),
    ("getHeight", (162,), 1.62),
    ("getBMI", (70.0, 1.75), 22.8),
    ("getBMI", (55.0, 1.62), 20.9),
    ("getBMI", (100.0, 2.0), 25.0),
    ("getBMI", (70.0, 0.0), inf),
    ("getBMI", (0.0, 0.0), nan),
    ("getBMI", (-70.0, 1.75), -22.9),
    ("getBMI", (70.0, -1.75), 22.8),
    # Body age
    ("getBodyAge", (17, 30.0, 1), 17),
    ("getBodyAge", (18, 22.0, 1), 18),
    ("getBodyAge", (30, 22.8, 1), 30),
    ("getBodyAge", (45, 29.3, 1), 52),
    ("getBodyAge", (45, 18.0, 1), 38),
    ("getBodyAge", (40, 30.0, 2), 47),
    ("getBodyAge", (30, 20.9, 2), 30),
    ("getBodyAge", (60, 45.0, 1), 70),
    ("getBodyAge", (60, 10.0, 2), 50),
    ("getBodyAge", (30, 22.8, 3), 20),
    ("getBodyAge", (50, 22.5, 1), 51),
    ("getBodyAge", (30, nan, 1), 0),
    ("getBodyAge", (model.INT_MAX, 22.0, 1), model.INT_MAX),
    # Body fat rate
    ("getBFR", (1, 22.8, 500, 30), 17.7125716109557),
    ("getBFR", (2, 20.9, 550, 30), 26.7085081955171),
    ("getBFR", (1, 17.8, 650, 12), 19.640626147961655),
    ("getBFR", (2, 19.2, 600, 12), 24.55297520049908),
    ("getBFR", (1, 40.0, 200, 30), 29.99516998267312),
    ("getBFR", (2, 15.0, 900, 60), 23.010724981897987),
    ("getBFR", (1, 22.8, 500, 9), 5.0),
    ("getBFR", (3, 22.8, 500, 30), 5.0),
    ("getBFR", (1, 22.8, 0, 30), 50.0),
    ("getBFR", (1, 0.0, 500, 30), 5.0),
    ("getBFR", (1, nan, 500, 30), nan),
    # Body water
    ("getVWC", (1, 22.8, 500, 30), 60.135936544264936),
    ("getVWC", (2, 20.9, 550, 30), 53.671757078724625),
    ("getVWC", (1, 17.8, 650, 12), 64.68850751253622),
    ("getVWC", (1, 22.8, 500, 4), 60.0),
    ("getVWC", (3, 22.8, 500, 30), 60.0),
    ("getVWC", (1, 22.8, 0, 30), 20.0),
    ("getVWC", (1, 10.0, 300, 30), 70.0),
    ("getVWC", (1, 26.1, 631, 30), 53.34240724544173),
    ("getVWC", (1, 0.0, 500, 30), 70.0),
    ("getVWCOFPC", (100.0, 17.7, 73.2), 60.243599999999994),
    ("getVWCOFPC", (70.0, 12.4, 73.2), 42.1632),
    ("getVWCOFPC", (10.0, 20.0, 50.0), 60.0),
    ("getVWCOFPC", (50.0, 50.0, 70.0), 0.0),
    ("getVWCOFPC", (100.0, 25.9, 73.0), 54.09299999999999),
    ("getVWCOFPC", (65.5, 20.3, 68.3), 30.871599999999997),
    ("getVWCOFPC", (nan, 20.0, 50.0), nan),
    ("getVWCOFPC", (10.0, 20.0, nan), 60.0),
    # Muscle rate
    ("getROM", (1, 70.0, 1.75, 30, 500), 52.41400000000001),
    ("getROM", (2, 55.0, 1.62, 30, 550), 37.77707499999999),
    ("getROM", (1, 35.0, 1.4, 12, 650), 23.283050000000003),
    ("getROM", (2, 48.0, 1.58, 12, 600), 33.48360000000001),
    ("getROM", (1, 70.0, 1.75, 15, 500), 49.834),
    ("getROM", (1, 70.0, 1.75, 16, 500), 52.41400000000001),
    ("getROM", (1, 70.0, 1.75, 9, 500), 5.0),
    ("getROM", (3, 70.0, 1.75, 30, 500), 15.0),
    ("getROM", (1, 150.0, 1.9, 30, 300), 75.0),
    ("getROM", (1, 60.0, 1.75, 30, 400), 52.4548),
    # Bone mass
    ("getBM", (1, 0.0, 1.75, 30, 500, 70.0), 2.9187500000000006),
    ("getBM", (2, 0.0, 1.62, 30, 550, 55.0), 2.4288600000000002),
    ("getBM", (1, 0.0, 1.4, 12, 650, 35.0), 1.4545),
    ("getBM", (2, 0.0, 1.58, 12, 600, 48.0), 2.0954800000000002),
    ("getBM", (1, 0.0, 1.75, 9, 500, 70.0), 1.0),
    ("getBM", (3, 0.0, 1.75, 30, 500, 70.0), 1.4000000000000001),
    ("getBM", (3, 0.0, 1.75, 30, 500, 30.0), 1.0),
    ("getBM", (1, 0.0, 1.75, 30, 500, 5.0), 1.0),
    ("getBM", (2, 0.0, 1.62, 30, 407, 52.0), 2.715282400000002),
    ("getBM", (1, nan, 1.75, 30, 500, 70.0), 2.9187500000000006),
    # Visceral fat index
    ("getUVI", (1, 70.0, 1.75, 30, 500), 7),
    ("getUVI", (2, 55.0, 1.62, 30, 550), 4),
    ("getUVI", (1, 95.0, 1.8, 45, 420), 13),
    ("getUVI", (1, 40.0, 1.9, 20, 300), 1),
    ("getUVI", (1, 200.0, 1.6, 80, 700), 20),
    ("getUVI", (1, 70.0, 1.75, 4, 500), 1),
    ("getUVI", (3, 70.0, 1.75, 30, 500), 1),
    # Basal metabolic rate
    ("getBMR", (1, 70.0, 1.75, 30, 500), 1555),
    ("getBMR", (2, 55.0, 1.62, 30, 550), 1196),
    ("getBMR", (1, 95.0, 1.8, 45, 420), 1888),
    ("getBMR", (1, 70.0, 1.75, 4, 500), 0),
    ("getBMR", (3, 70.0, 1.75, 30, 500), 0),
    # Subcutaneous fat and skeletal muscle rates
    ("getSFR", (2, 30, 26.7), 25.0492),
    ("getSFR", (2, 30, 60.0), 54.22),
    ("getSFR", (1, 30, 8.0), 10.0),
    ("getSFR", (1, 4, 20.0), 10.0),
    ("getSFR", (3, 30, 20.0), 10.0),
    ("getROSM", (30, 1, 52.4, 0.0), 46.897999999999996),
    ("getROSM", (30, 2, 37.8, 0.0), 32.0346),
    ("getROSM", (15, 2, 37.8, 0.0), 32.0346),
    ("getROSM", (14, 1, 52.4, 0.0), 0.0),
    ("getROSM", (30, 3, 52.4, 0.0), 0.0),
    ("getROSM", (30, 2, 0.0, 0.0), -0.36),
    # Protein percentage
    ("getPP", (17.7, 60.1, 2.9, 70.0, 30, 1), 17.72685714285714),
    ("getPP", (26.7, 53.7, 2.4, 55.0, 30, 2), 14.667272727272724),
    ("getPP", (45.0, 45.0, 3.0, 70.0, 30, 1), 10.0),
    ("getPP", (5.0, 20.0, 3.0, 70.0, 30, 1), 50.0),
    ("getPP", (17.7, 60.1, 2.9, 70.0, 4, 1), 10.0),
    ("getPP", (17.7, 60.1, 2.9, 70.0, 30, 3), 10.0),
    ("getPP", (17.7, 60.1, 2.9, 0.0, 30, 1), 10.0),
    ("getPP", (17.7, 60.1, 0.0, 0.0, 30, 1), nan),
]

# Every gated export: its default at the threshold, a formula at threshold + 1.
GATES = {
    "getBM": (9, (1, 0.0, 1.75, None, 500, 70.0), 1.0),
    "getROM": (9, (1, 70.0, 1.75, None, 500), 5.0),
    "getBFR": (9, (1, 22.8, 500, None), 5.0),
    "getVWC": (4, (1, 22.8, 500, None), 60.0),
    "getSFR": (4, (1, None, 26.7), 10.0),
    "getPP": (4, (17.7, 60.1, 2.9, 70.0, None, 1), 10.0),
    "getUVI": (4, (1, 95.0, 1.8, None, 420), 1),
    "getBMR": (4, (1, 70.0, 1.75, None, 500), 0),
    "getROSM": (14, (None, 1, 52.4, 0.0), 0.0),
    "getBodyAge": (17, (None, 30.0, 1), None),
}


def same(expected, actual):
    if isinstance(expected, int):
        return type(actual) is int and expected == actual
    if math.isnan(expected):
        return isinstance(actual, float) and math.isnan(actual)
    return isinstance(actual, float) and struct.pack("<d", expected) == struct.pack("<d", actual)


def function(name):
    return getattr(model, name)


def failures():
    found = []
    for name, args, expected in EXAMPLES:
        actual = function(name)(*args)
        if not same(expected, actual):
            found.append(f"{name}{args}: model gives {actual!r}, expected {expected!r}")
    for name, (threshold, template, default) in GATES.items():
        at = tuple(threshold if a is None else a for a in template)
        past = tuple(threshold + 1 if a is None else a for a in template)
        expected = threshold if default is None else default
        if not same(expected, function(name)(*at)):
            found.append(f"{name}{at}: not the default {expected!r} at the gate")
        if same(expected, function(name)(*past)):
            found.append(f"{name}{past}: still the default one year past the gate")
    for sex in (0, 3, -1, model.INT_MIN, model.INT_MAX):
        for name, args, expected in [
            ("getVWC", (sex, 22.8, 500, 30), 60.0), ("getBFR", (sex, 22.8, 500, 30), 5.0),
            ("getSFR", (sex, 30, 26.7), 10.0), ("getPP", (17.7, 60.1, 2.9, 70.0, 30, sex), 10.0),
            ("getROSM", (30, sex, 52.4, 0.0), 0.0), ("getUVI", (sex, 95.0, 1.8, 45, 420), 1),
            ("getBMR", (sex, 70.0, 1.75, 30, 500), 0), ("getROM", (sex, 70.0, 1.75, 30, 500), 15.0),
            ("getBodyAge", (30, 22.8, sex), 20),
        ]:
            if not same(expected, function(name)(*args)):
                found.append(f"{name}{args}: sex code {sex} does not give {expected!r}")
    return found


def main():
    found = failures()
    for line in found:
        print("worked example differs:", line, file=sys.stderr)
    if found:
        return 1
    print(f"reference model matches all {len(EXAMPLES)} worked examples, gates and sex codes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
