"""The shared report cases (tests/reference/report-cases.json) through a JNI
library's Report.run without a JVM: jni_harness --report calls the entry
point as Report.java does, on the library's CPU (under qemu-user for the
Android ABIs), and this holds each answer to its case: the status, every
figure to the bit in the figures array and as text in the JSON, the
reported inputs, the notes, and each refusal with its reason (and how its
message ends, where the case says).

    report_cases.py <cases.json> <command ...>

where the command is the harness and the library, run as given with
"--report <case file>" added.
"""
import json
import math
import os
import struct
import subprocess
import sys
import tempfile

FIELDS = ["sex", "age", "height_cm", "weight_kg", "impedance_ohm", "hydration_pct"]


def bits(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def field(value):
    if value is None:
        return "a"
    if isinstance(value, dict) and "number" in value:
        return "n:%016x" % bits(float(value["number"]))
    if isinstance(value, dict) and "boolean" in value:
        return "b:%d" % bool(value["boolean"])
    return "t:" + value.encode("utf-8", "surrogatepass").hex()


def check(case, line):
    """The differences of one answer line from its case, as texts."""
    status, figures, marks, inputs, answer = (line.split(" ") + [""])[:5]
    text = bytes.fromhex(answer).decode("utf-8")
    problems = []
    if status != ("1" if case["accepted"] else "0"):
        return ["status %s: %s" % (status, text)]
    if case["accepted"]:
        shown = json.loads(text, parse_float=str, parse_int=str)
        values = json.loads(text)
        keys = [k for k in shown if k not in ("input", "notes")]
        got = [int(b, 16) for b in figures.split(",")]
        if keys != list(case["figures"]):
            problems.append("figures %s" % keys)
        for i, key in enumerate(case["figures"]):
            expected = case["figures"][key]
            want = float(expected) if expected is not None else math.nan
            if i < len(keys) and shown.get(key) != expected:
                problems.append("%s: %s in the JSON, not %s" % (key, shown.get(key), expected))
            if not (math.isnan(want) and got[i] >> 52 & 0x7FF == 0x7FF and got[i] & (2**52 - 1)) \
                    and got[i] != bits(want):
                problems.append("%s: bits %016x, not %016x" % (key, got[i], bits(want)))
        if values["input"] != case["reported_input"]:
            problems.append("input %s" % values["input"])
        if values["notes"] != case["notes"]:
            problems.append("notes %s" % values["notes"])
    else:
        refusals = [r.split("\t") for r in text.splitlines()]
        if [r[:2] for r in refusals] != [[r["field"], r["reason"]] for r in case["refusals"]]:
            problems.append("refusals %s" % refusals)
        for got, want in zip(refusals, case["refusals"]):
            if "message_end" in want and not got[2].endswith(want["message_end"]):
                problems.append("message %r" % got[2])
    return problems


def main():
    cases = json.load(open(sys.argv[1], encoding="utf-8"))["cases"]
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "cases.txt")
        with open(path, "w", encoding="ascii") as f:
            for case in cases:
                f.write(" ".join(field(case["input"].get(k)) for k in FIELDS) + "\n")
        run = subprocess.run(sys.argv[2:] + ["--report", path], stdout=subprocess.PIPE, text=True)
    lines = run.stdout.splitlines()
    if run.returncode != 0 or len(lines) != len(cases):
        print("the harness failed (%d), %d answers for %d cases" % (run.returncode, len(lines), len(cases)))
        return 1
    failed = 0
    for case, line in zip(cases, lines):
        problems = check(case, line)
        if problems:
            failed += 1
            print("%s:\n  %s" % (case["name"], "\n  ".join(problems)))
    print("%d cases, %d failed" % (len(cases), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
