"""Nanoseconds per element of each ufunc of the Python package, against the
same export called through ctypes one value at a time and against the same
formula in plain Python (the reference model, tests/reference/model.py).

The arguments are those of a report's call order (report/core/report.cpp) for
generated plausible measurements: 10 million elements for the ufuncs, fewer
for the one-at-a-time loops, whose cost per element does not depend on the
count. Best of --repeat runs.

    PYTHONPATH=build/default/python /usr/bin/python3 bench/python_ufuncs.py \\
        --library build/default/libalgorithm-quorin-dastrelk_x64.so
"""

import argparse
import os
import sys
import time

import numpy as np

import algorithm_quorin as aq

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path[:0] = [os.path.join(ROOT, d) for d in ("examples", "tests/reference", "python/tests")]
import ctypes_host  # noqa: E402  (examples/: argtypes and restype of the thirteen)
import model  # noqa: E402  (tests/reference/: the formulas in plain Python)
from population import measurements  # noqa: E402  (python/tests/: generated measurements)


def chain_calls(q, v):
    """(export, arguments) of each figure's call along a report's chain, for
    the measurement values v (arrays or scalars), each result passed on."""
    found = []

    def call(name, *arguments):
        found.append((name, list(arguments)))
        return getattr(q, name)(*arguments)

    sex, age, impedance, weight = v["sex_code"], v["age"], v["impedance_ohm"], v["weight_kg"]
    height = call("getHeight", v["height_cm"])
    bmi = call("getBMI", weight, height)
    fat = call("getBFR", sex, bmi, impedance, age)
    fat_mass = (weight * fat) / 100
    call("getSFR", sex, age, fat)
    water = call("getVWC", sex, bmi, impedance, age)
    call("getVWCOFPC", weight, fat_mass, v["hydration_pct"])
    muscle = call("getROM", sex, weight, height, age, impedance)
    call("getROSM", age, sex, muscle, 0.0)
    bone = call("getBM", sex, 0.0, height, age, impedance, weight)
    call("getPP", fat, water, bone, weight, age, sex)
    call("getUVI", sex, weight, height, age, impedance)
    call("getBMR", sex, weight, height, age, impedance)
    call("getBodyAge", age, bmi, sex)
    return found


def calls(n):
    """(export, argument arrays or numbers) of each figure's call."""
    return chain_calls(aq, measurements(n))


def best(repeat, run):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return min(times)


def one_at_a_time(function, arguments, n):
    columns = [a[:n].tolist() if isinstance(a, np.ndarray) else [a] * n for a in arguments]
    rows = list(zip(*columns))
    return lambda: [function(*row) for row in rows]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--library", required=True, help="the built shared library")
    parser.add_argument("--elements", type=int, default=10_000_000)
    parser.add_argument("--loop-elements", type=int, default=200_000)
    parser.add_argument("--repeat", type=int, default=3)
    options = parser.parse_args()
    library = ctypes_host.load(options.library)
    n, m = options.elements, options.loop_elements

    print(f"numpy {np.__version__}, Python {sys.version.split()[0]}; ufuncs over {n:,} "
          f"elements, ctypes and plain Python over {m:,}; best of {options.repeat}; ns per element")
    print("| Function | ufunc | ctypes, one call a value | plain Python |")
    print("|---|---:|---:|---:|")
    chain = 0.0
    for name, arguments in calls(n):
        ufunc = getattr(aq, name)
        seconds = best(options.repeat, lambda: ufunc(*arguments))
        chain += seconds
        native = best(options.repeat, one_at_a_time(getattr(library, name), arguments, m))
        python = best(options.repeat, one_at_a_time(getattr(model, name), arguments, m))
        print(f"| `{name}` | {seconds / n * 1e9:.1f} | {native / m * 1e9:.0f} | {python / m * 1e9:.0f} |")
    print(f"| one measurement, 13 figures | {chain / n * 1e9:.1f} | | |")


if __name__ == "__main__":
    main()
