"""The report of a Parquet history written to Parquet, block by block, beside
quorin batch on the same rows as CSV (output to /dev/null), and the
thirteen functions in a DuckDB query over the Parquet file (through the
package's DuckDB extension, and through register()'s Python functions)
beside the ufuncs on arrays in memory; one run each, printed as seconds and as ratios
to batch.

    /path/to/venv/bin/python bench/parquet_speed.py --package build/default/python \\
        --tool build/default/tools/quorin/quorin [--rows 10000000] [--workers 4]

The venv needs pyarrow and duckdb (pip install 'algorithm-quorin[duckdb,parquet]')
and, for the Dask row, dask and distributed (Debian's, seen through
--system-site-packages, will do). The history is generated (the columns of
quorin batch: date, person, sex in its four spellings, age, height_cm,
weight_kg, impedance), written once as Parquet (row groups of 1,000,000)
and once as CSV; writing them is not timed. Before the timings the Parquet
report's figures and notes are checked bit for bit against read_history()
of the CSV file, so that both do the same work.
"""
import argparse
import logging
import os
import subprocess
import sys
import tempfile
import time

import numpy as np


def generated(rows, seed=20240101):
    """The history as an Arrow table, weight_kg as text with one decimal
    (the CSV's) and as the double that text reads as (Parquet's)."""
    import pyarrow as pa
    import pyarrow.compute as pc

    rng = np.random.default_rng(seed)
    age = rng.integers(3, 91, rows, dtype=np.int32)
    height = np.where(age < 15, rng.integers(100, 201, rows), rng.integers(145, 201, rows))
    tenths = rng.integers(150, 1800, rows)
    tenths = np.maximum(tenths, 6 * height * height // 1000 + 1)
    text = pc.binary_join_element_wise(pa.array(tenths // 10).cast(pa.string()),
                                       pa.array(tenths % 10).cast(pa.string()), ".")
    sexes = pa.array(["male", "female", "1", "2"])
    common = {
        "date": pa.array(np.datetime64("2024-01-01") + (np.arange(rows) % 366)).cast(pa.string()),
        "person": pc.binary_join_element_wise("p", pa.array(rng.integers(0, 5000, rows))
                                              .cast(pa.string()), ""),
        "sex": pc.take(sexes, pa.array(rng.integers(0, 4, rows))),
        "age": pa.array(age),
        "height_cm": pa.array(height.astype(np.int32)),
    }
    impedance = pa.array(rng.integers(250, 901, rows, dtype=np.int32))
    parquet = pa.table({**common, "weight_kg": pa.array(tenths / 10.0), "impedance": impedance})
    csv = pa.table({**common, "weight_kg": text, "impedance": impedance})
    return parquet, csv


def timed(work):
    start = time.perf_counter()
    result = work()
    return time.perf_counter() - start, result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--package", help="the folder that holds algorithm_quorin")
    parser.add_argument("--tool", required=True)
    parser.add_argument("--rows", type=int, default=10_000_000)
    parser.add_argument("--workers", type=int, default=4)
    options = parser.parse_args()
    if options.package:
        # Here and in the Dask workers.
        sys.path.insert(0, options.package)
        os.environ["PYTHONPATH"] = os.pathsep.join(
            [options.package] + [p for p in [os.environ.get("PYTHONPATH")] if p])
    import duckdb
    import pyarrow.csv as pcsv
    import pyarrow.parquet as pq

    import algorithm_quorin as aq
    import algorithm_quorin.duckdb as aqd
    import algorithm_quorin.parquet as aqp

    threads = os.cpu_count() or 1
    seconds = {}
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "history.parquet")
        csv_path = os.path.join(folder, "history.csv")
        parquet_table, csv_table = generated(options.rows)
        pq.write_table(parquet_table, source, row_group_size=1_000_000)
        pcsv.write_csv(csv_table, csv_path)
        del parquet_table, csv_table

        with open(os.devnull, "wb") as sink:
            seconds["`quorin batch` CSV > /dev/null"], _ = timed(lambda: subprocess.run(
                [options.tool, "batch", csv_path], stdout=sink, check=True))
        out = os.path.join(folder, "figures.parquet")
        seconds["`report_parquet`, 1 thread"], _ = timed(
            lambda: aqp.report_parquet(source, out, keep=["date", "person"]))
        seconds[f"`report_parquet`, {threads} threads"], counts = timed(
            lambda: aqp.report_parquet(source, out, keep=["date", "person"], threads=threads))
        check(aq, pq.read_table(out), csv_path, counts)

        dask_seconds = dask_run(aqp, source, folder, options.workers)
        if dask_seconds is not None:
            seconds[f"Dask, {options.workers} worker processes, "
                    "`read_parquet` → `report_dask` → `to_parquet`"] = dask_seconds

        con = aqd.connect()
        seconds[f"DuckDB, the extension (`connect()`, {threads} threads): the 13 functions over "
                "the Parquet file (sums)"], from_sql = timed(
            lambda: con.sql(thirteen_sql(f"'{source}'")).fetchone())
        con.close()
        con = duckdb.connect()
        aqd.register(con)
        seconds["DuckDB, `register()`'s Python functions: the same"], from_python = timed(
            lambda: con.sql(thirteen_sql(f"'{source}'")).fetchone())
        con.close()
        columns = pq.read_table(source, columns=["sex", "age", "height_cm", "weight_kg",
                                                 "impedance"]).to_pydict()
        arrays = {k: np.asarray(v) for k, v in columns.items()}
        seconds["the 13 ufuncs on arrays in memory (sums)"], from_ufuncs = timed(
            lambda: thirteen_ufuncs(aq, arrays))
        # The int figures' sums are exact either way (the float sums add in
        # different orders).
        for sums in (from_sql, from_python):
            if [int(x) for x in sums[10:]] != [int(x) for x in from_ufuncs[10:]]:
                raise SystemExit("parquet_speed.py: DuckDB's sums are not the ufuncs'")

    batch = seconds["`quorin batch` CSV > /dev/null"]
    print(f"{options.rows} rows, one run each, {threads} cores")
    print()
    print("| | seconds | × batch |")
    print("|---|---:|---:|")
    for name, value in seconds.items():
        print(f"| {name} | {value:.2f} | {value / batch:.2f} |")


def check(aq, table, csv_path, counts):
    """The Parquet report's figures and notes are read_history()'s of the CSV."""
    history = aq.read_history(csv_path)
    if counts["refused"] != 0 or table.num_rows != len(history):
        raise SystemExit(f"parquet_speed.py: {counts} against {len(history)} rows")
    for key in aq.report("male", 30, 175, 70.0, 500):
        if key == "input":
            continue
        got = table[key].to_numpy()
        want = history[key].to_numpy(dtype=got.dtype if key != "notes" else object)
        same = (got == want).all() if key == "notes" else \
            (got.astype(np.float64).view(np.uint64) == want.astype(np.float64).view(np.uint64)).all()
        if not same:
            raise SystemExit(f"parquet_speed.py: {key} of the Parquet report is not batch's")


def dask_run(aqp, source, folder, workers):
    try:
        import dask.dataframe as dd
        import distributed
    except ImportError:
        print("parquet_speed.py: no dask.distributed; the Dask row is left out", file=sys.stderr)
        return None
    with distributed.LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                  host="127.0.0.1", scheduler_port=0, dashboard_address=None,
                                  silence_logs=logging.ERROR) as cluster, \
            distributed.Client(cluster) as client:
        client.wait_for_workers(workers, timeout=60)
        client.run(lambda: __import__("algorithm_quorin.parquet"))

        def run():
            frame = dd.read_parquet(source, engine="pyarrow", split_row_groups=True)
            aqp.report_dask(frame, keep=["date", "person"]).to_parquet(
                os.path.join(folder, "figures-dask"), engine="pyarrow")
        elapsed, _ = timed(run)
    return elapsed


SIGNATURE_SQL = """
    SELECT sum(getHeight(height_cm)), sum(getBMI(weight_kg, getHeight(height_cm))),
      sum(getBM(sex_code, 0.0, getHeight(height_cm), age, impedance, weight_kg)),
      sum(getROM(sex_code, weight_kg, getHeight(height_cm), age, impedance)),
      sum(getVWC(sex_code, getBMI(weight_kg, getHeight(height_cm)), impedance, age)),
      sum(getVWCOFPC(weight_kg, 10.0, 73.2)),
      sum(getBFR(sex_code, getBMI(weight_kg, getHeight(height_cm)), impedance, age)),
      sum(getSFR(sex_code, age, 20.0)), sum(getROSM(age, sex_code, 40.0, 0.0)),
      sum(getPP(20.0, 55.0, 3.0, weight_kg, age, sex_code)),
      sum(getUVI(sex_code, weight_kg, getHeight(height_cm), age, impedance)),
      sum(getBMR(sex_code, weight_kg, getHeight(height_cm), age, impedance)),
      sum(getBodyAge(age, getBMI(weight_kg, getHeight(height_cm)), sex_code))
    FROM (SELECT CASE sex WHEN 'male' THEN 1 WHEN '1' THEN 1 ELSE 2 END AS sex_code, *
          FROM {source})"""


def thirteen_sql(source):
    return SIGNATURE_SQL.format(source=source)


def thirteen_ufuncs(aq, a):
    """The same thirteen calls, summed by numpy."""
    sex = np.where(np.isin(a["sex"], ["male", "1"]), 1, 2).astype(np.int32)
    age, impedance, weight = a["age"], a["impedance"], a["weight_kg"]
    height = aq.getHeight(a["height_cm"])
    bmi = aq.getBMI(weight, height)
    results = [height, bmi, aq.getBM(sex, 0.0, height, age, impedance, weight),
               aq.getROM(sex, weight, height, age, impedance), aq.getVWC(sex, bmi, impedance, age),
               aq.getVWCOFPC(weight, 10.0, 73.2), aq.getBFR(sex, bmi, impedance, age),
               aq.getSFR(sex, age, 20.0), aq.getROSM(age, sex, 40.0, 0.0),
               aq.getPP(20.0, 55.0, 3.0, weight, age, sex),
               aq.getUVI(sex, weight, height, age, impedance),
               aq.getBMR(sex, weight, height, age, impedance), aq.getBodyAge(age, bmi, sex)]
    return tuple(r.sum(dtype=np.int64) if r.dtype == np.int32 else r.sum() for r in results)


if __name__ == "__main__":
    main()
