"""Checks the PostgreSQL extension's Debian package as its users see it:
lintian reports no error, the package is named for its server and depends
on it, and unpacked where a server of its own looks for extensions
(server.py), CREATE EXTENSION loads it and it gives the sample person's
figures of tests/reference/report-cases.json, bit for bit.

    check_deb.py PG_CONFIG PACKAGE.deb
"""
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from server import Server, pg_config  # noqa: E402

CASES = os.path.join(HERE, "..", "..", "tests", "reference", "report-cases.json")


def main():
    program, package = sys.argv[1:]
    subprocess.run(["lintian", "--fail-on", "error", package], check=True)
    fields = subprocess.run(["dpkg-deb", "--field", package, "Package", "Depends"], check=True,
                            capture_output=True, text=True).stdout
    major = pg_config(program, "--version").split()[1].split(".")[0]
    if not fields.startswith(f"Package: postgresql-{major}-algorithm-quorin\n") or \
            f"Depends: postgresql-{major}, " not in fields:
        raise SystemExit(f"{package}: not the extension's package for PostgreSQL {major}:\n{fields}")

    with open(CASES, encoding="utf-8") as f:
        case = next(c for c in json.load(f)["cases"] if c["name"] == "the sample person")
    i = case["input"]
    expected = case["figures"]

    def install(destdir):
        subprocess.run(["dpkg-deb", "-x", package, destdir], check=True)

    psql = [os.path.join(pg_config(program, "--bindir"), "psql"), "-X", "-q", "-A", "-t",
            "-v", "ON_ERROR_STOP=1"]
    query = ("CREATE EXTENSION algorithm_quorin;\n"
             "SET extra_float_digits = 3;\n"
             "SELECT body_fat_rate, lean_mass_kg, bmr_kcal, "
             f"getBFR(1, getBMI({i['weight_kg']}, getHeight({i['height_cm']})), "
             f"{i['impedance_ohm']}, {i['age']}) "
             f"FROM quorin_report('{i['sex']}', {i['age']}, {i['height_cm']}, {i['weight_kg']}, "
             f"{i['impedance_ohm']});\n")
    with Server(program, install) as server:
        done = subprocess.run(psql, input=query, env=server.env, capture_output=True, text=True)
    if done.returncode != 0:
        raise SystemExit(f"psql: {done.stderr}")
    got = done.stdout.strip().split("|")
    want = [expected["body_fat_rate"], expected["lean_mass_kg"], expected["bmr_kcal"],
            expected["body_fat_rate"]]
    if got != want:
        raise SystemExit(f"the installed extension gave {got}, the case {want}")
    print(f"{os.path.basename(package)}: lintian clean, loads, the sample person's figures {got}")


if __name__ == "__main__":
    main()
