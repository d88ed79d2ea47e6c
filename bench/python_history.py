"""report_frame() on a DataFrame of generated measurements against quorin
batch on the same rows as a CSV file (output to /dev/null), side by side in
one run; and read_history() on that file. Best wall time of --runs each.
First every figure of report_frame() is checked, bit for bit, against
read_history()'s of the file, so that the three do the same work.

    PYTHONPATH=build/default/python /usr/bin/python3 bench/python_history.py \
        --tool build/default/tools/quorin/quorin [--rows 1000000] [--runs 5]

The frame is what pandas.read_csv makes of the file: sex as objects (str),
age, height_cm and impedance int64, weight_kg float64, the date, person and
note columns left alone. Its reading is not timed: report_frame() starts
from a frame in memory, batch from the file.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

import numpy as np
import pandas as pd

import algorithm_quorin as aq

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "tool"))
import measurement_file  # noqa: E402


def best_of(runs, work):
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        work()
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


def batch(tool, path):
    with open(os.devnull, "wb") as sink:
        subprocess.run([tool, "batch", path], stdout=sink, stderr=subprocess.DEVNULL, check=True)


def check_same_figures(frame, history):
    for key in aq.report("male", 30, 175, 70.0, 500):
        if key in ("input", "notes"):
            continue
        got = frame[key].to_numpy(dtype=np.float64, na_value=np.nan).view(np.uint64)
        want = history[key].to_numpy(dtype=np.float64, na_value=np.nan).view(np.uint64)
        if not (got == want).all():
            raise SystemExit(f"python_history.py: report_frame's {key} is not read_history's")
    if not (frame["notes"].to_numpy() == history["notes"].to_numpy()).all():
        raise SystemExit("python_history.py: report_frame's notes are not read_history's")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--rows", type=int, default=1000000)
    parser.add_argument("--runs", type=int, default=5)
    options = parser.parse_args()

    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "history.csv")
        with open(path, "w", newline="") as file:
            measurement_file.write(options.rows, file)
        frame = pd.read_csv(path)
        check_same_figures(aq.report_frame(frame), aq.read_history(path))
        seconds = {
            "report_frame(frame)": best_of(options.runs, lambda: aq.report_frame(frame)),
            "quorin batch FILE > /dev/null":
                best_of(options.runs, lambda: batch(options.tool, path)),
            "read_history(FILE)": best_of(options.runs, lambda: aq.read_history(path)),
        }
    batch_seconds = seconds["quorin batch FILE > /dev/null"]
    print(f"{options.rows} rows, best of {options.runs} runs, one thread each")
    print()
    print("| | seconds | × batch |")
    print("|---|---:|---:|")
    for name, value in seconds.items():
        print(f"| `{name}` | {value:.3f} | {value / batch_seconds:.2f} |")


if __name__ == "__main__":
    main()
