"""The shared history files (tests/reference/history-cases.json) through
`quorin batch`: each file, with its profile given as options, gives the
rows, kinds, reasons, warnings and dialect the table says, and every figure
of a row is, bit for bit, the figure `quorin report --json` gives for the
row's measurement."""
import base64
import json
import os
import struct
import tempfile
import unittest

from harness import PATHS, main, quorin

CASES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "reference",
                     "history-cases.json")
# The table's options as the tool's.
OPTIONS = {"sex": "--sex", "age": "--age", "height_cm": "--height",
           "birth_date": "--birth-date", "weight_unit": "--weight-unit",
           "delimiter": "--delimiter"}
REPORT_OPTIONS = {"sex": "--sex", "age": "--age", "height_cm": "--height",
                  "weight_kg": "--weight", "impedance_ohm": "--impedance"}
NEEDS_NO_IMPEDANCE = ("height_m", "bmi", "body_age")
PLAIN = "delimiter ',' (found from the header)"


def bits(x):
    return None if x is None else struct.pack(">d", x).hex()


def report(measurement):
    arguments = []
    for key, value in measurement.items():
        arguments += [REPORT_OPTIONS[key], value if value is not None else "500"]
    status, out, err = quorin("report", "--json", *arguments)
    assert status == 0, err
    return json.loads(out)


def batch(case):
    data = (base64.b64decode(case["file_base64"]) if "file_base64" in case
            else case["file"].encode())
    options = []
    for key, value in case.get("options", {}).items():
        options += [OPTIONS[key], value]
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "in.csv")
        with open(path, "wb") as f:
            f.write(data)
        status, out, err = quorin("batch", path, "--format", "jsonl", *options)
    return status, out.splitlines(), err.replace(path, "in.csv").splitlines()


class HistoryCasesTest(unittest.TestCase):
    def test_cases(self):
        with open(CASES, encoding="utf-8") as f:
            cases = json.load(f)["cases"]
        for case in cases:
            with self.subTest(case=case["name"]):
                self.check(case)

    def check(self, case):
        status, out, err = batch(case)
        if "problem" in case:
            self.assertEqual((status, out), (2, []))
            self.assertEqual(len(err), 1, err)
            self.assertIn(case["problem"], err[0])
            return
        rows = case["rows"]
        refused = [r for r in rows if r["kind"] == "refused"]
        self.assertEqual(status, 1 if refused else 0, err)
        written = iter(json.loads(line) for line in out)
        messages = {int(e.split(":")[1]): e.split(": ", 1)[1] for e in err
                    if e.startswith("in.csv:") and ": warning: " not in e}
        warnings = {int(e.split(":")[1]): e.split(": warning: ", 1)[1] for e in err
                    if ": warning: " in e}
        for row in rows:
            if row["kind"] == "refused":
                self.assertTrue(messages.get(row["line"], "").startswith(row["why"]),
                                (row, messages))
                continue
            got = next(written)
            self.assertEqual(warnings.get(row["line"]), row.get("warning"))
            want = report(row["input"])
            for key, value in want.items():
                if key in ("input", "notes"):
                    continue
                if row["kind"] == "weighing" and key not in NEEDS_NO_IMPEDANCE:
                    self.assertIsNone(got[key], key)
                else:
                    self.assertEqual(bits(got[key]), bits(value), (row["line"], key))
            if row["kind"] == "weighing":
                self.assertEqual(got["notes"], {"impedance_ohm": "not_measured"})
                self.assertIsNone(got["input"]["impedance_ohm"])
            else:
                self.assertEqual(got["notes"], want["notes"])
        self.assertIsNone(next(written, None))
        weighings = sum(r["kind"] == "weighing" for r in rows)
        summary = (f"{len(rows)} rows: {len(rows) - len(refused)} written"
                   + (f" ({weighings} without impedance)" if weighings else "")
                   + f", {len(refused)} rejected"
                   + ("" if case["dialect"] == PLAIN else "; read with " + case["dialect"]))
        self.assertEqual(err[-1], summary)


if __name__ == "__main__":
    main()
