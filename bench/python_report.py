"""Microseconds per call of report() for one measurement (one call into the
report core), against the thirteen scalar ufunc calls of the same chain it
stands for (each result passed on, the masses in Python). Best of --repeat
runs of --calls calls each.

    PYTHONPATH=build/default/python QUORIN_EXPORTS_JSON=build/default/generated/exports.json \
        /usr/bin/python3 bench/python_report.py
"""

import argparse
import os
import sys
import timeit

import algorithm_quorin as aq

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from python_ufuncs import chain_calls  # noqa: E402

SAMPLE = {"sex_code": 1, "age": 30, "height_cm": 175, "weight_kg": 70.0, "impedance_ohm": 500,
          "hydration_pct": 73.2}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--calls", type=int, default=20000)
    parser.add_argument("--repeat", type=int, default=5)
    options = parser.parse_args()
    n = options.calls

    def per_call(run):
        return min(timeit.repeat(run, number=n, repeat=options.repeat)) / n * 1e6

    scalar = per_call(lambda: chain_calls(aq, SAMPLE))
    report = per_call(lambda: aq.report("male", 30, 175, 70.0, 500))
    print(f"report(): {report:.2f} us a call; the 13 scalar ufunc calls: {scalar:.2f} us "
          f"({report / scalar:.2f} of their cost)")


if __name__ == "__main__":
    main()
