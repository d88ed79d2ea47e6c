"""Checks the reference model against the worked values (worked-values.txt)
before any vector is trusted: every row must match to the last bit (NaN
matches NaN), and so must the decimal call written above it.

    python3 worked_examples.py      exits non-zero and lists the rows that differ
"""

import math
import re
import sys

import model
import vector_format

inf = math.inf
nan = math.nan

# (export, arguments, expected result), from the one table of worked values.
EXAMPLES = [(name, args, expected)
            for _, name, args, expected in vector_format.read(vector_format.WORKED_VALUES)]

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


same = vector_format.same

# "#   getBFR(1, 22.8, 500, 9) = 5.0   (gate)" above each row: the call in
# decimal, then why the row is there, when it says.
_DECIMAL = re.compile(r"^#   (\w+)\((.*)\) = (\S+)(?:   \(.*\))?$")


def _number(kind, text):
    return int(text) if kind == "i" else float(text)


def decimal_differences(path=vector_format.WORKED_VALUES):
    """Rows whose decimal line above them is missing or says another call."""
    found = []
    with open(path, encoding="ascii") as table:
        lines = table.read().splitlines()
    rows = {number: (name, args, expected)
            for number, name, args, expected in vector_format.read(path)}
    for number, (name, args, expected) in rows.items():
        above = _DECIMAL.match(lines[number - 2]) if number >= 2 else None
        if not above:
            found.append(f"line {number}: no decimal call above {lines[number - 1]}")
            continue
        result_kind, kinds = vector_format.SIGNATURES_WITH_HELPERS[name]
        texts = [t.strip() for t in above.group(2).split(",")]
        if (above.group(1) != name or len(texts) != len(kinds)
                or not all(same(a, _number(k, t)) for k, t, a in zip(kinds, texts, args))
                or not same(expected, _number(result_kind, above.group(3)))):
            found.append(f"line {number}: {lines[number - 2]!r} is not {lines[number - 1]!r}")
    return found


def function(name):
    return getattr(model, name)


def failures():
    found = decimal_differences()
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
