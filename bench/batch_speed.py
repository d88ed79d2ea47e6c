"""quorin batch's speed on one core: a generated history of measurements,
CSV to CSV, next to the same file through cat (the I/O floor) and through a
hand-written C loop with strtod and printf("%.17g") (bench/batch/naive_loop.c).
Each is run a few times, output to /dev/null; the best wall time counts.
Prints a Markdown table.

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
    options = parser.parse_args()

    with tempfile.TemporaryDirectory() as folder:
        history = os.path.join(folder, "history.csv")
        write_history(history, options.rows)
        megabytes = os.path.getsize(history) / 1e6
        commands = [
            ("`cat` (the I/O floor)", ["cat"]),
            ("C loop: `strtod`, `printf(\"%.17g\")`", [options.naive_loop]),
            ("`quorin batch` (CSV to CSV)", [options.tool, "batch", "--quiet", "-"]),
            ("`quorin batch --format jsonl`",
             [options.tool, "batch", "--quiet", "--format", "jsonl", "-"]),
        ]
        print(f"{options.rows} rows, {megabytes:.1f} MB of CSV, best of {options.runs} runs")
        print()
        print("| | seconds | rows per second | MB/s in |")
        print("|---|---:|---:|---:|")
        for name, command in commands:
            seconds = best_time(command, history, options.runs)
            print(f"| {name} | {seconds:.3f} | {options.rows / seconds / 1e6:.2f} M | "
                  f"{megabytes / seconds:.0f} |")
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
