"""The SQLite extension through Python's sqlite3 module (Debian's
/usr/bin/python3 and its SQLite): the reference vectors bit for bit, the
shared report cases, NULL and NaN, the arguments refused, and how the
functions are registered.

    QUORIN_SQLITE_EXTENSION=<the module> QUORIN_REFERENCE_VECTORS=<file> \
    QUORIN_EXPORTS_JSON=<build>/generated/exports.json /usr/bin/python3 test_sqlite.py

Doubles are bound and read as Python floats, which are binary64: nothing
is converted on the way. SQLite has no NaN: a NaN bound is NULL, a NaN
result comes back as None.
"""
import json
import math
import os
import sqlite3
import struct
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "reference"))
import vector_format  # noqa: E402

EXTENSION = os.environ["QUORIN_SQLITE_EXTENSION"]
VECTORS = os.environ["QUORIN_REFERENCE_VECTORS"]
CASES = os.path.join(ROOT, "tests", "reference", "report-cases.json")
FIELDS = ("sex", "age", "height_cm", "weight_kg", "impedance_ohm", "hydration_pct")
INPUTS = ("sex_code", "age", "height_cm", "weight_kg", "impedance_ohm", "hydration_pct")
WHOLE_FIGURES = ("visceral_fat_index", "bmr_kcal", "body_age")
# sqlite3.h's flags as PRAGMA function_list shows them.
SQLITE_DETERMINISTIC = 0x000000800
SQLITE_INNOCUOUS = 0x000200000


def bits(x):
    return struct.pack(">d", x).hex()


def connect():
    db = sqlite3.connect(":memory:")
    db.enable_load_extension(True)
    db.load_extension(EXTENSION)
    db.enable_load_extension(False)
    return db


def call(db, name, *args):
    placeholders = ", ".join("?" * len(args))
    return db.execute(f"SELECT {name}({placeholders})", args).fetchone()[0]


def report_arguments(first):
    """The six inputs after `first` other parameters, as SQLite takes a
    case's: a text as TEXT (its bytes as given, through a blob where Python
    cannot encode it), a number as REAL. The statement is the same for
    every case."""
    return ", ".join(f"CASE typeof(?{n}) WHEN 'blob' THEN CAST(?{n} AS TEXT) ELSE ?{n} END"
                     for n in range(first + 1, first + 7))


def case_values(case):
    """The six values to bind, or (None, why) where SQLite cannot pass them."""
    values = []
    for field in FIELDS:
        value = case["input"].get(field)
        if isinstance(value, dict):
            if "boolean" in value:
                return None, "SQLite has no boolean"
            value = float(value["number"])
            if math.isnan(value):
                return None, "SQLite has no NaN"
        elif isinstance(value, str):
            try:
                value.encode("utf-8")
            except UnicodeEncodeError:
                value = value.encode("utf-8", "surrogatepass")
        values.append(value)
    return values, None


class Vectors(unittest.TestCase):
    def test_every_vector_bit_for_bit(self):
        db = connect()
        calls = vector_format.read(VECTORS)
        self.assertTrue(calls)
        by_export = {}
        for line, name, args, expected in calls:
            by_export.setdefault(name, []).append((line, args, expected))
        self.assertEqual(set(by_export), set(vector_format.EXPORTS))
        for name, rows in by_export.items():
            result_kind, kinds = vector_format.SIGNATURES[name]
            arity = len(kinds)
            columns = ", ".join(f"a{k}" for k in range(arity))
            db.execute(f"CREATE TEMP TABLE v_{name} (line INTEGER, {columns})")
            db.executemany(f"INSERT INTO v_{name} VALUES (?, {', '.join('?' * arity)})",
                           [(line, *args) for line, args, _ in rows])
            actual = dict(db.execute(f"SELECT line, {name}({columns}) FROM v_{name}"))
            differing = []
            for line, args, expected in rows:
                got = actual[line]
                nan_argument = any(k == "d" and math.isnan(a) for k, a in zip(kinds, args))
                if nan_argument or (result_kind == "d" and math.isnan(expected)):
                    ok = got is None  # a NaN bound is NULL; a NaN result comes back NULL
                elif result_kind == "i":
                    ok = type(got) is int and got == expected
                else:
                    ok = type(got) is float and bits(got) == bits(expected)
                if not ok:
                    differing.append((line, args, expected, got))
            with self.subTest(export=name):
                self.assertEqual(differing[:10], [], f"{len(differing)} of {len(rows)} differ")


class Arguments(unittest.TestCase):
    def setUp(self):
        self.db = connect()

    def test_a_null_argument_gives_null(self):
        for name, (_, kinds) in vector_format.SIGNATURES.items():
            for k in range(len(kinds)):
                args = [None if j == k else 1 for j in range(len(kinds))]
                with self.subTest(export=name, argument=k):
                    self.assertIsNone(call(self.db, name, *args))

    def test_nan_and_infinity(self):
        # Height 0: +inf for a positive weight, NaN (so NULL) for weight 0.
        self.assertEqual(call(self.db, "getBMI", 70.0, 0.0), math.inf)
        self.assertIsNone(call(self.db, "getBMI", 0.0, 0.0))
        # A NaN bound is NULL, and a NULL argument gives NULL, not the
        # export's answer for NaN.
        self.assertIsNone(call(self.db, "getUVI", 1, math.nan, 1.75, 30, 500))
        # SQLite's own NaN-free arithmetic: 0.0/0.0 is NULL there too.
        self.assertIsNone(self.db.execute("SELECT getBMI(0.0 / 0.0, 1.75)").fetchone()[0])

    def test_int_parameters(self):
        self.assertEqual(call(self.db, "getHeight", 175), 1.75)
        # A REAL of a whole value is that int; -0.0 is 0.
        self.assertEqual(call(self.db, "getHeight", 175.0), 1.75)
        self.assertEqual(bits(call(self.db, "getHeight", -0.0)), bits(0.0))
        self.assertEqual(call(self.db, "getHeight", 2147483647), 21474836.47)
        refused = [
            ((2147483648,), "getHeight: heightCm: not in the int range"),
            ((-2147483649,), "getHeight: heightCm: not in the int range"),
            ((1e300,), "getHeight: heightCm: not in the int range"),
            ((math.inf,), "getHeight: heightCm: not in the int range"),
            ((175.5,), "getHeight: heightCm: not a whole number"),
            (("175",), "getHeight: heightCm: a text is not a number"),
            ((b"\x00",), "getHeight: heightCm: a blob is not a number"),
        ]
        for args, message in refused:
            with self.subTest(args=args):
                with self.assertRaises(sqlite3.OperationalError) as raised:
                    call(self.db, "getHeight", *args)
                self.assertEqual(str(raised.exception), message)

    def test_double_parameters(self):
        # An INTEGER is its double; a text is no number.
        self.assertEqual(call(self.db, "getBMI", 70, 1.75), 22.8)
        with self.assertRaises(sqlite3.OperationalError) as raised:
            call(self.db, "getBMI", "70", 1.75)
        self.assertEqual(str(raised.exception), "getBMI: weight: a text is not a number")
        # Negative zero reaches the formula as itself.
        self.assertEqual(bits(call(self.db, "getVWCOFPC", -0.0, 0.0, 1.0)), bits(-0.0 * 1.0 / 100.0))

    def test_names_know_no_case(self):
        self.assertEqual(call(self.db, "getbfr", 1, 22.8, 500, 30),
                         call(self.db, "GETBFR", 1, 22.8, 500, 30))

    def test_registered_deterministic_and_innocuous(self):
        expected = {(name.lower(), len(kinds)) for name, (_, kinds) in
                    vector_format.SIGNATURES.items()}
        expected |= {("quorin_report", 5), ("quorin_report", 6), ("quorin_report_figure", 6),
                     ("quorin_report_figure", 7), ("quorin_refusals", 5), ("quorin_refusals", 6)}
        names = sorted({name for name, _ in expected})
        listed = {(name, narg): flags for name, narg, flags in self.db.execute(
            "SELECT name, narg, flags FROM pragma_function_list WHERE builtin = 0 AND name IN "
            f"({', '.join('?' * len(names))})", names)}
        self.assertEqual(set(listed), expected)
        for key, flags in listed.items():
            with self.subTest(function=key):
                self.assertTrue(flags & SQLITE_DETERMINISTIC)
                self.assertTrue(flags & SQLITE_INNOCUOUS)
        # Deterministic functions may stand in an index and a generated column.
        self.db.execute("CREATE TABLE w (weight REAL, height REAL, "
                        "bmi REAL GENERATED ALWAYS AS (getBMI(weight, height)))")
        self.db.execute("CREATE INDEX w_bmi ON w (getBMI(weight, height))")
        self.db.execute("INSERT INTO w (weight, height) VALUES (70, 1.75)")
        self.assertEqual(self.db.execute("SELECT bmi FROM w").fetchone()[0], 22.8)


class ReportCases(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(CASES, encoding="utf-8") as f:
            cls.cases = json.load(f)["cases"]
        cls.db = connect()

    def report(self, function, values, *first):
        placeholders = "".join(f"?{n}, " for n in range(1, len(first) + 1))
        statement = f"SELECT {function}({placeholders}{report_arguments(len(first))})"
        return self.db.execute(statement, [*first, *values]).fetchone()[0]

    def test_every_case(self):
        run = 0
        for case in self.cases:
            values, why = case_values(case)
            with self.subTest(case=case["name"]):
                if values is None:
                    self.skipTest(why)
                run += 1
                if case["accepted"]:
                    self.check_accepted(case, values)
                else:
                    self.check_refused(case, values)
        self.assertGreater(run, 0)

    def check_accepted(self, case, values):
        report = json.loads(self.report("quorin_report", values))
        # The JSON's numbers as Python reads them (correctly rounded), and
        # each figure at full precision: the case's bits.
        for key, text in case["figures"].items():
            figure = self.report("quorin_report_figure", values, key)
            if key in WHOLE_FIGURES:
                self.assertIs(type(figure), int, key)
                self.assertEqual(figure, int(text), key)
                self.assertEqual(report[key], int(text), key)
            else:
                self.assertIs(type(figure), float, key)
                self.assertEqual(bits(figure), bits(float(text)), key)
                self.assertEqual(bits(report[key]), bits(float(text)), key)
        for key in INPUTS:
            self.assertEqual(report["input"][key], case["reported_input"][key], key)
        self.assertEqual(report["notes"], case["notes"])
        self.assertEqual(json.loads(self.report("quorin_refusals", values)), [])

    def check_refused(self, case, values):
        refusals = json.loads(self.report("quorin_refusals", values))
        self.assertEqual([(r["field"], r["reason"]) for r in refusals],
                         [(r["field"], r["reason"]) for r in case["refusals"]])
        for got, expected in zip(refusals, case["refusals"]):
            if "message_end" in expected:
                self.assertTrue(got["message"].endswith(expected["message_end"]), got["message"])
        # The report and a figure raise every message at once.
        for function, first in (("quorin_report", ()), ("quorin_report_figure", ("bmi",))):
            with self.assertRaises(sqlite3.OperationalError) as raised:
                self.report(function, values, *first)
            self.assertEqual(str(raised.exception), "; ".join(r["message"] for r in refusals))


class Report(unittest.TestCase):
    def setUp(self):
        self.db = connect()

    def test_five_inputs_take_the_default_hydration(self):
        five = json.loads(call(self.db, "quorin_report", "male", 30, 175, 70, 500))
        six = json.loads(call(self.db, "quorin_report", "male", 30, 175, 70, 500, None))
        self.assertEqual(five, six)
        self.assertEqual(five["input"]["hydration_pct"], 73.2)
        self.assertEqual(call(self.db, "quorin_report_figure", "body_water_kg", 1, 30, 175, 70, 500),
                         call(self.db, "quorin_report_figure", "body_water_kg", 1, 30, 175, 70, 500,
                              73.2))

    def test_refusal_messages(self):
        refused = [
            (("male", 30, 175, "+70", 500), "weight_kg: '+70' is not a number"),
            (("male", 30, 175, 70, None), "missing impedance_ohm"),
            (("male", 30, 175, 9007199254740993, 500),
             "weight_kg: '9007199254740993' is out of range (accepted: 1 to 700 kg)"),
            (("male", 30, 175, 18014398509481984, 500),
             "weight_kg: 18014398509481984 is out of range (accepted: 1 to 700 kg)"),
            (("male", 30, 175, b"70", 500), "quorin_report: weight_kg: a blob is neither a number "
                                            "nor a text"),
        ]
        for args, message in refused:
            with self.subTest(args=args):
                with self.assertRaises(sqlite3.OperationalError) as raised:
                    call(self.db, "quorin_report", *args)
                self.assertEqual(str(raised.exception), message)

    def test_an_unknown_figure(self):
        with self.assertRaises(sqlite3.OperationalError) as raised:
            call(self.db, "quorin_report_figure", "fat", "male", 30, 175, 70, 500)
        self.assertTrue(str(raised.exception).startswith(
            "quorin_report_figure: no figure named 'fat' (height_m, bmi, body_fat_rate,"))

    def test_a_table_of_weighings(self):
        self.db.execute("CREATE TABLE weighings (id INTEGER, sex TEXT, age INTEGER, "
                        "height_cm INTEGER, weight_kg REAL, impedance INTEGER)")
        self.db.executemany("INSERT INTO weighings VALUES (?, ?, ?, ?, ?, ?)",
                            [(1, "male", 30, 175, 70, 500), (2, "f", 45, 170, 95.25, 420),
                             (3, "male", 30, 175, 0.5, 500)])
        rows = self.db.execute(
            "SELECT id, quorin_report_figure('bmi', sex, age, height_cm, weight_kg, impedance) "
            "FROM weighings WHERE quorin_refusals(sex, age, height_cm, weight_kg, impedance) = '[]' "
            "ORDER BY id").fetchall()
        self.assertEqual(rows, [(1, 22.8), (2, 32.9)])
        refused = self.db.execute(
            "SELECT w.id, r.value ->> '$.field', r.value ->> '$.reason' FROM weighings w, "
            "json_each(quorin_refusals(w.sex, w.age, w.height_cm, w.weight_kg, w.impedance)) r"
        ).fetchall()
        self.assertEqual(refused, [(3, "weight_kg", "out_of_range")])


if __name__ == "__main__":
    unittest.main(verbosity=1)
