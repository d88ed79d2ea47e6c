"""The SQL extensions' speed beside quorin batch, on the same generated rows
(tests/tool/measurement_file.py): one run each, printed as a Markdown table.

    sql/bench_speed.py --tool build/default/tools/quorin/quorin \
        --pg-build build/default/sql/postgresql \
        --sqlite-extension build/default/sql/sqlite/algorithm_quorin_sqlite.so \
        [--duckdb-python VENV/bin/python --package build/default/python] [--rows 1000000]

The rows go into a PostgreSQL table (a server of its own, sql/postgresql/
server.py, with the built extension installed into its tree) and a SQLite
database file, with the chain's intermediate figures (height, BMI, body fat,
muscle and water rates, bone mass) computed once at loading, so that the
timed SELECT calls each of the thirteen functions once a row, as a host's
chain does:
  - the thirteen figures summed (13 aggregates: every call made, nothing
    sent back), PostgreSQL as it plans it and on one core;
  - the thirteen figures of every row written out as CSV (COPY ... TO
    '/dev/null' on the server; the sqlite3 shell's .mode csv to /dev/null);
  - DuckDB (with --duckdb-python, an interpreter that has duckdb and
    pyarrow, and --package, the folder of the built algorithm_quorin with
    its DuckDB extension): the same rows and intermediate figures written
    as a Parquet file, and the same 13 sums over it through the extension
    (algorithm_quorin.duckdb.connect()), on all threads and on one; the
    13 figures of every row written to a Parquet file by COPY; the sums
    through register()'s Python functions; and the same 13 calls as
    ufuncs on the columns in memory, summed by numpy;
  - quorin batch on the same rows as CSV, CSV out (the whole report, 17
    figures a row), on one core and on all.
Loading is not timed. Each time is the wall time of one psql or sqlite3
run, its connection and start included (a few milliseconds), or of one
DuckDB query.
"""
import argparse
import glob
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "postgresql"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "tool"))
import measurement_file  # noqa: E402
from server import Server, pg_config  # noqa: E402

SEX_CODES = {"male": 1, "female": 2, "1": 1, "2": 2}

# The thirteen calls of one measurement, each once, on the table's columns.
THIRTEEN = [
    "getHeight(height_cm)",
    "getBMI(weight_kg, height_m)",
    "getBM(sex, 0.0, height_m, age, impedance, weight_kg)",
    "getROM(sex, weight_kg, height_m, age, impedance)",
    "getVWC(sex, bmi, impedance, age)",
    "getVWCOFPC(weight_kg, fat_kg, 73.2)",
    "getBFR(sex, bmi, impedance, age)",
    "getSFR(sex, age, fat_rate)",
    "getROSM(age, sex, muscle_rate, 0.0)",
    "getPP(fat_rate, water_rate, bone_kg, weight_kg, age, sex)",
    "getUVI(sex, weight_kg, height_m, age, impedance)",
    "getBMR(sex, weight_kg, height_m, age, impedance)",
    "getBodyAge(age, bmi, sex)",
]
SUM = "SELECT " + ", ".join(f"sum({call})" for call in THIRTEEN) + " FROM weighings"
ALL = "SELECT " + ", ".join(THIRTEEN) + " FROM weighings"
COLUMNS = "sex, age, height_cm, weight_kg, impedance"
# The chain's intermediate figures, filled in once the rows are in.
DERIVED = [
    ("height_m", "getHeight(height_cm)"),
    ("bmi", "getBMI(weight_kg, getHeight(height_cm))"),
    ("fat_rate", "getBFR(sex, getBMI(weight_kg, getHeight(height_cm)), impedance, age)"),
    ("muscle_rate", "getROM(sex, weight_kg, getHeight(height_cm), age, impedance)"),
    ("water_rate", "getVWC(sex, getBMI(weight_kg, getHeight(height_cm)), impedance, age)"),
    ("bone_kg", "getBM(sex, 0.0, getHeight(height_cm), age, impedance, weight_kg)"),
]


def timed(command, **kwargs):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, **kwargs)
    return time.perf_counter() - start


def measurements(history):
    with open(history, encoding="utf-8") as f:
        next(f)
        for line in f:
            fields = line.split(",")
            yield (SEX_CODES[fields[2]], int(fields[3]), int(fields[4]), float(fields[5]),
                   int(fields[6]))


def postgresql(options, folder, history):
    pg = options.pg_config
    module = os.path.join(options.pg_build, "algorithm_quorin.so")
    data = [os.path.join(options.pg_build, "algorithm_quorin.control"),
            *glob.glob(os.path.join(options.pg_build, "algorithm_quorin--*.sql"))]

    def install(destdir):
        libdir = destdir + pg_config(pg, "--pkglibdir")
        extension = destdir + pg_config(pg, "--sharedir") + "/extension"
        os.makedirs(libdir)
        os.makedirs(extension)
        shutil.copy(module, libdir)
        for path in data:
            shutil.copy(path, extension)

    rows = os.path.join(folder, "rows.tsv")
    with open(rows, "w", encoding="utf-8") as f:
        for row in measurements(history):
            f.write("\t".join(map(str, row)) + "\n")
    psql = [os.path.join(pg_config(pg, "--bindir"), "psql"), "-X", "-q", "-v", "ON_ERROR_STOP=1"]
    with Server(pg, install, settings=["shared_buffers=512MB"]) as server:
        def run(sql):
            return timed([*psql, "-c", sql], env=server.env)

        run("CREATE EXTENSION algorithm_quorin")
        run("CREATE TABLE weighings (sex integer, age integer, height_cm integer, "
            "weight_kg double precision, impedance integer, height_m double precision, "
            "bmi double precision, fat_rate double precision, muscle_rate double precision, "
            "water_rate double precision, bone_kg double precision, fat_kg double precision)")
        subprocess.run([*psql, "-c", f"\\copy weighings ({COLUMNS}) FROM '{rows}'"],
                       env=server.env, check=True)
        run("UPDATE weighings SET " + ", ".join(f"{c} = {e}" for c, e in DERIVED))
        run("UPDATE weighings SET fat_kg = weight_kg * fat_rate / 100.0")
        run("VACUUM ANALYZE weighings")
        run(SUM)  # the table in the server's buffers
        plan = subprocess.run([*psql, "-A", "-t", "-c", "EXPLAIN " + SUM], env=server.env,
                              check=True, capture_output=True, text=True).stdout
        workers = next((line.split(":")[1].strip() for line in plan.splitlines()
                        if "Workers Planned" in line), "0")
        return [
            (f"PostgreSQL 15: `SELECT` 13 sums, as planned ({workers} workers)", run(SUM)),
            ("PostgreSQL 15: the same on one core",
             run("SET max_parallel_workers_per_gather = 0; " + SUM)),
            ("PostgreSQL 15: `COPY (SELECT` 13 figures`) TO '/dev/null' CSV`",
             run(f"COPY ({ALL}) TO '/dev/null' WITH (FORMAT csv)")),
        ]


def sqlite(options, folder, history):
    path = os.path.join(folder, "weighings.sqlite3")
    db = sqlite3.connect(path)
    db.execute("CREATE TABLE weighings (sex INTEGER, age INTEGER, height_cm INTEGER, "
               "weight_kg REAL, impedance INTEGER, height_m REAL, bmi REAL, fat_rate REAL, "
               "muscle_rate REAL, water_rate REAL, bone_kg REAL, fat_kg REAL)")
    db.executemany(f"INSERT INTO weighings ({COLUMNS}) VALUES (?, ?, ?, ?, ?)",
                   measurements(history))
    db.commit()
    db.close()
    load = f".load '{options.sqlite_extension}'\n"

    def run(script):
        return timed([options.sqlite3, "-batch", path], input=load + script, text=True)

    run("UPDATE weighings SET " + ", ".join(f"{c} = {e}" for c, e in DERIVED) + ";\n"
        "UPDATE weighings SET fat_kg = weight_kg * fat_rate / 100.0;\n")
    run(SUM + ";\n")  # the file in the page cache
    return [
        ("SQLite 3.40: `SELECT` 13 sums", run(SUM + ";\n")),
        ("SQLite 3.40: 13 figures a row, `.mode csv` to `/dev/null`",
         run(".mode csv\n.output /dev/null\n" + ALL + ";\n")),
    ]


def duckdb_rows(options, folder, history):
    """The DuckDB rows, run by --duckdb-python (this script again, with
    --duckdb-child): a list of (name, seconds)."""
    if not options.duckdb_python:
        print("bench_speed.py: no --duckdb-python; the DuckDB rows are left out", file=sys.stderr)
        return []
    child = subprocess.run(
        [options.duckdb_python, "-B", os.path.abspath(__file__), "--duckdb-child", history,
         "--package", os.path.abspath(options.package), "--folder", folder],
        check=True, stdout=subprocess.PIPE, text=True)
    return [tuple(row) for row in json.loads(child.stdout)]


def duckdb_child(history, package, folder):
    """Runs in the interpreter that has duckdb: prints the DuckDB rows as JSON."""
    sys.path.insert(0, package)
    import duckdb
    import numpy as np
    import pyarrow as pa
    import pyarrow.parquet as pq

    import algorithm_quorin as aq
    import algorithm_quorin.duckdb as aqd

    columns = list(zip(*measurements(history)))
    table = {name: np.array(values, dtype=np.float64 if name == "weight_kg" else np.int32)
             for name, values in zip(COLUMNS.split(", "), columns)}
    # The chain's intermediate figures, as the tables have them.
    table["height_m"] = aq.getHeight(table["height_cm"])
    table["bmi"] = aq.getBMI(table["weight_kg"], table["height_m"])
    table["fat_rate"] = aq.getBFR(table["sex"], table["bmi"], table["impedance"], table["age"])
    table["muscle_rate"] = aq.getROM(table["sex"], table["weight_kg"], table["height_m"],
                                     table["age"], table["impedance"])
    table["water_rate"] = aq.getVWC(table["sex"], table["bmi"], table["impedance"], table["age"])
    table["bone_kg"] = aq.getBM(table["sex"], 0.0, table["height_m"], table["age"],
                                table["impedance"], table["weight_kg"])
    table["fat_kg"] = table["weight_kg"] * table["fat_rate"] / 100.0
    path = os.path.join(folder, "weighings.parquet")
    pq.write_table(pa.table(table), path, row_group_size=122_880)
    parquet_sum = SUM.replace("FROM weighings", f"FROM '{path}'")
    figures = os.path.join(folder, "figures.parquet")

    answers = []

    def timed_query(connection, sql):
        start = time.perf_counter()
        answers.append(connection.execute(sql).fetchall())
        return time.perf_counter() - start

    rows = []
    with aqd.connect() as con:
        threads = con.sql("SELECT current_setting('threads')").fetchone()[0]
        timed_query(con, parquet_sum)  # the file in the page cache
        rows.append((f"DuckDB 1.1.3 extension: `SELECT` 13 sums over Parquet ({threads} threads)",
                     timed_query(con, parquet_sum)))
        con.execute("SET threads = 1")
        rows.append(("DuckDB 1.1.3 extension: the same on one thread",
                     timed_query(con, parquet_sum)))
        con.execute(f"SET threads = {threads}")
        select_all = ALL.replace("FROM weighings", f"FROM '{path}'")
        rows.append(("DuckDB 1.1.3 extension: `COPY (SELECT` 13 figures`) TO` Parquet",
                     timed_query(con, f"COPY ({select_all}) TO '{figures}' (FORMAT parquet)")))
    with duckdb.connect() as con:
        aqd.register(con)
        rows.append(("DuckDB 1.1.3, `register()`'s Python functions: the 13 sums over Parquet",
                     timed_query(con, parquet_sum)))
    t = {name: table[name] for name in table}
    start = time.perf_counter()
    sums = [getattr(aq, call.split("(")[0])(*[
        t[a] if a in t else float(a) for a in call[call.index("(") + 1:-1].split(", ")]).sum()
        for call in THIRTEEN]
    rows.append(("the 13 ufuncs on the columns in memory, summed by numpy (one thread)",
                 time.perf_counter() - start))
    # The int figures' sums are exact whatever the order of the additions:
    # every query computed what the ufuncs did.
    whole = [int(x) for x in sums[-3:]]
    for answer in answers:
        if len(answer[0]) == len(THIRTEEN) and [int(x) for x in answer[0][-3:]] != whole:
            raise SystemExit(f"bench_speed.py: DuckDB's sums {answer[0][-3:]} are not {whole}")
    print(json.dumps(rows))


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--duckdb-child":
        child = argparse.ArgumentParser()
        child.add_argument("--duckdb-child")
        child.add_argument("--package")
        child.add_argument("--folder")
        arguments = child.parse_args()
        duckdb_child(arguments.duckdb_child, arguments.package, arguments.folder)
        return
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--pg-build", required=True)
    parser.add_argument("--pg-config", default="/usr/lib/postgresql/15/bin/pg_config")
    parser.add_argument("--sqlite-extension", required=True)
    parser.add_argument("--sqlite3", default="sqlite3")
    parser.add_argument("--duckdb-python", help="an interpreter that has duckdb and pyarrow")
    parser.add_argument("--package", default="build/default/python",
                        help="the folder of the built algorithm_quorin (for DuckDB)")
    parser.add_argument("--rows", type=int, default=1000000)
    options = parser.parse_args()
    options.sqlite_extension = os.path.abspath(options.sqlite_extension)

    with tempfile.TemporaryDirectory() as folder:
        history = os.path.join(folder, "history.csv")
        with open(history, "w", encoding="utf-8") as f:
            measurement_file.write(options.rows, f)
        results = postgresql(options, folder, history)
        results += sqlite(options, folder, history)
        results += duckdb_rows(options, folder, history)
        timed(["cat", history])  # the file in the page cache
        for jobs in ("1", str(os.cpu_count() or 1)):
            command = [options.tool, "batch", "--quiet", "--jobs", jobs, history]
            results.append((f"`quorin batch --jobs {jobs}`, CSV to CSV (17 figures a row)",
                            timed(command)))

    print(f"{options.rows:,} rows, one run each, {os.cpu_count()} cores")
    print()
    print("| | seconds | rows per second |")
    print("|---|---:|---:|")
    for name, seconds in results:
        print(f"| {name} | {seconds:.2f} | {options.rows / seconds / 1e6:.2f} M |")
    times = dict(results)
    ufuncs = times.get("the 13 ufuncs on the columns in memory, summed by numpy (one thread)")
    if ufuncs:
        print()
        for name, seconds in results:
            if name.startswith("DuckDB") and "sums" in name or "same on one thread" in name:
                print(f"{name}: {seconds / ufuncs:.2f} times the ufuncs' time")


if __name__ == "__main__":
    main()
