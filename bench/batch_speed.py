"""quorin batch's speed: a generated history of measurements, CSV to CSV,
with one job and with 1, 2, 4, 8 and all cores' jobs, next to the same file
through cat (the I/O floor), through a hand-written C loop with strtod and
printf("%.17g") (bench/batch/naive_loop.c), and, where they are installed
(bench/requirements-peers.txt), through DuckDB and polars on all threads
with the height and the body-mass index written as their expressions (two
figures against batch's seventeen). Each is run a few times, output to
/dev/null; the best wall time counts. Prints a Markdown table, then the
goals as ratios of this run.

    bench/batch_speed.py --tool build/default/tools/quorin/quorin \
        --naive-loop build/default/bench/quorin_batch_naive_loop [--rows 1000000]
        [--runs 5] [--memory-rows 10000000]

--memory-rows also writes a file of that many rows and reports quorin
batch's peak resident memory over it (GNU time's maximum resident set size).

Last, the header check's cost: a header of 320,000 passed-through columns
against one of 20,000, both with one row. The header is checked in time
linear in its width, so the ratio of the times stays near 16 (a quadratic
check would make it 256).
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "tool"))
import measurement_file  # noqa: E402


def write_history(path, rows):
    # Blocks of 100,000 generated rows, repeated: quick to write at any size.
    block = "\n".join(measurement_file.rows(min(rows, 100000))) + "\n"
    with open(path, "w") as f:
        f.write(measurement_file.HEADER + "\n")
        for start in range(0, rows, 100000):
            count = min(100000, rows - start)
            f.write(block if count == 100000 else "\n".join(block.split("\n")[:count]) + "\n")


def best_time(command, stdin_path, runs):
    best = None
    for _ in range(runs):
        with open(stdin_path, "rb") as source, open(os.devnull, "wb") as sink:
            start = time.perf_counter()
            subprocess.run(command, stdin=source, stdout=sink, stderr=subprocess.DEVNULL,
                           check=True)
            elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


# The peers' query: the height in metres and the body-mass index cut to one
# decimal, as include/algorithm-quorin.h writes them, over every row.
def duckdb_command(python, history):
    script = (
        "import duckdb, sys; duckdb.sql(\"COPY (SELECT *, height_cm / 100.0 AS height_m, "
        "floor((weight_kg / ((height_cm / 100.0) * (height_cm / 100.0))) * 10.0) / 10.0 AS bmi "
        "FROM read_csv('\" + sys.argv[1] + \"')) TO '/dev/stdout' (FORMAT CSV)\")")
    return [python, "-c", script, history]


def polars_command(python, history):
    script = (
        "import polars as pl, sys; h = pl.col('height_cm') / 100.0; "
        "pl.read_csv(sys.argv[1]).with_columns(height_m=h, "
        "bmi=((pl.col('weight_kg') / (h * h)) * 10.0).floor() / 10.0).write_csv(sys.stdout)")
    return [python, "-c", script, history]


def has_module(python, name):
    return subprocess.run([python, "-c", f"import {name}"], capture_output=True).returncode == 0


def wide_header_seconds(tool, folder, columns, runs):
    """quorin batch over a header of 'columns' extra columns and one row."""
    path = os.path.join(folder, f"wide{columns}.csv")
    names = ",".join(f"c{i}" for i in range(columns))
    with open(path, "w") as f:
        f.write("sex,age,height_cm,weight_kg,impedance," + names + "\n")
        f.write("male,30,175,70,500," + "," * (columns - 1) + "\n")
    seconds = best_time([tool, "batch", "--quiet", path], path, runs)
    os.remove(path)
    return seconds


def peak_memory_kb(command):
    done = subprocess.run(["/usr/bin/time", "-f", "%M", *command], stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, check=True)
    return int(done.stderr.decode().split()[-1])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--naive-loop", required=True)
    parser.add_argument("--rows", type=int, default=1000000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--memory-rows", type=int, default=0)
    parser.add_argument("--jobs", default="1,2,4,8,all",
                        help="the job counts to time, 'all' for every core")
    parser.add_argument("--peers-python", default=sys.executable,
                        help="a Python with bench/requirements-peers.txt installed")
    options = parser.parse_args()
    cores = os.cpu_count() or 1

    with tempfile.TemporaryDirectory() as folder:
        history = os.path.join(folder, "history.csv")
        write_history(history, options.rows)
        megabytes = os.path.getsize(history) / 1e6
        jobs = [cores if n == "all" else int(n) for n in options.jobs.split(",")]
        commands = [
            ("cat", "`cat` (the I/O floor)", ["cat"]),
            ("loop", "C loop: `strtod`, `printf(\"%.17g\")`", [options.naive_loop]),
            ("one", "`quorin batch --jobs 1` (CSV to CSV)",
             [options.tool, "batch", "--quiet", "--jobs", "1", "-"]),
            ("jsonl", "`quorin batch --jobs 1 --format jsonl`",
             [options.tool, "batch", "--quiet", "--jobs", "1", "--format", "jsonl", "-"]),
        ]
        for n in jobs:
            label = f"`quorin batch --jobs {n}`" + (" (all cores)" if n == cores else "")
            commands.append((f"jobs{n}", label,
                             [options.tool, "batch", "--quiet", "--jobs", str(n), "-"]))
        for module, make in (("duckdb", duckdb_command), ("polars", polars_command)):
            if has_module(options.peers_python, module):
                commands.append((module, f"{module}, all threads (2 figures)",
                                 make(options.peers_python, history)))
            else:
                print(f"({module} is not installed for {options.peers_python}: skipped)")
        print(f"{options.rows} rows, {megabytes:.1f} MB of CSV, best of {options.runs} runs, "
              f"{cores} cores")
        print()
        print("| | seconds | rows per second | MB/s in |")
        print("|---|---:|---:|---:|")
        seconds = {}
        for key, name, command in commands:
            seconds[key] = best_time(command, history, options.runs)
            print(f"| {name} | {seconds[key]:.3f} | {options.rows / seconds[key] / 1e6:.2f} M | "
                  f"{megabytes / seconds[key]:.0f} |")
        print()
        goals = [("JSON Lines against CSV, one job", seconds["one"] / seconds["jsonl"], 0.8),
                 ("one job against the C loop", seconds["loop"] / seconds["one"], 8.0)]
        if 8 in jobs:
            goals.append(("8 jobs against one", seconds["one"] / seconds["jobs8"], 6.0))
        if "polars" in seconds and cores in jobs:
            goals.append(("all cores against polars' all threads",
                          seconds["polars"] / seconds[f"jobs{cores}"], 1.0))
        for name, ratio, goal in goals:
            verdict = "met" if ratio >= goal else "MISSED"
            print(f"{name}: {ratio:.2f} (goal at least {goal:g}: {verdict})")
        if options.memory_rows:
            big = os.path.join(folder, "big.csv")
            os.remove(history)
            write_history(big, options.memory_rows)
            kb = peak_memory_kb([options.tool, "batch", "--quiet", big])
            print()
            print(f"peak resident memory over {options.memory_rows} rows "
                  f"({os.path.getsize(big) / 1e6:.0f} MB): {kb / 1024:.1f} MiB")
        narrow = wide_header_seconds(options.tool, folder, 20000, options.runs)
        wide = wide_header_seconds(options.tool, folder, 320000, options.runs)
        print()
        print(f"header check: 20,000 columns {narrow:.3f} s, 320,000 columns {wide:.3f} s, "
              f"ratio {wide / narrow:.1f} (linear: 16; quadratic: 256)")


if __name__ == "__main__":
    main()
