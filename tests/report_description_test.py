"""report/report.json, the description of a report for readers and for the
JavaScript package's reportDescription, says what the report core runs:
the same inputs and ranges, the same figures in order with their labels,
units, decimals, age gates and bounds.

    python3 report_description_test.py DUMP_PROGRAM REPORT_JSON
"""
import json
import subprocess
import sys

dump, description = sys.argv[1], sys.argv[2]
core = json.loads(subprocess.run([dump], check=True, capture_output=True, text=True).stdout)
with open(description, encoding="utf-8") as f:
    written = json.load(f)

problems = []
if core["ranges"] != written["ranges"]:
    problems.append(f"ranges: the core has {core['ranges']}, report.json {written['ranges']}")
if [f["key"] for f in core["figures"]] != [f["key"] for f in written["figures"]]:
    problems.append("the figures' keys or order differ")
for ours, theirs in zip(core["figures"], written["figures"]):
    for field in ("label", "unit", "decimals"):
        if ours[field] != theirs[field]:
            problems.append(f"{ours['key']}: {field} {ours[field]!r} in the core, {theirs[field]!r} in report.json")
    gate = theirs.get("gate", {}).get("age")
    if ours["gate"] != gate:
        problems.append(f"{ours['key']}: gate {ours['gate']} in the core, {gate} in report.json")
    for side in ("lower", "upper"):
        if ours[side] != theirs.get(side, []):
            problems.append(f"{ours['key']}: {side} {ours[side]} in the core, {theirs.get(side, [])} in report.json")
for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
