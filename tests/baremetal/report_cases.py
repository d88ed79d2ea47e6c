"""The shared report cases (tests/reference/report-cases.json) that a
firmware can give as numbers, as a C++ table for the board's report test:
each input a number or absent, whether the case is accepted, every figure's
bit pattern and mark, or every refusal's input or figure and reason.

    report_cases.py report-cases.json report_cases.inc

A case is taken when each of its inputs is a number, a text of plain
decimal digits (with a point), or the sex as male or female: read as a
number, such a text is the same value. The others are about reading text,
which the firmware's core does not do."""
import json
import re
import struct
import sys

FIELDS = ["sex", "age", "height_cm", "weight_kg", "impedance_ohm", "hydration_pct"]
FIGURES = ["height_m", "bmi", "body_fat_rate", "fat_mass_kg", "lean_mass_kg",
           "subcutaneous_fat_rate", "body_water_rate", "body_water_kg", "muscle_rate",
           "muscle_mass_kg", "skeletal_muscle_rate", "bone_mass_kg", "protein_rate",
           "protein_mass_kg", "visceral_fat_index", "bmr_kcal", "body_age"]
MARKS = ["", "age_gate", "lower_bound", "upper_bound"]
REASONS = ["missing", "not_a_sex", "not_a_number", "not_whole", "decimal_comma", "underflow",
           "out_of_range", "implausible_bmi", "impossible_figure"]
PLAIN = re.compile(r"-?[0-9]+(\.[0-9]+)?")


def number_of(field, value):
    """The case's value as a number, or None when it is about text."""
    if isinstance(value, dict):
        return float(value["number"]) if "number" in value else None
    if field == "sex" and value in ("male", "female"):
        return 1.0 if value == "male" else 2.0
    return float(value) if PLAIN.fullmatch(value) else None


def bits(x):
    return "0x%016xu" % struct.unpack("<Q", struct.pack("<d", x))[0]


def main():
    with open(sys.argv[1], encoding="utf-8") as file:
        cases = json.load(file)["cases"]
    rows = []
    for case in cases:
        numbers = {f: number_of(f, v) for f, v in case["input"].items()}
        if any(n is None for n in numbers.values()):
            continue
        given = ", ".join("{%d, %s}" % ((1, bits(numbers[f])) if f in numbers else (0, "0u"))
                          for f in FIELDS)
        if case["accepted"]:
            figures = ", ".join(bits(float(case["figures"][k])) for k in FIGURES)
            marks = ", ".join(str(MARKS.index(case["notes"].get(k, ""))) for k in FIGURES)
            refusals = ""
            count = 0
        else:
            figures = "0u"
            marks = "0"
            count = len(case["refusals"])
            refusals = ", ".join(
                "{%d, %d, %d}" % (FIELDS.index(r["field"]) if r["field"] in FIELDS else -1,
                                  FIGURES.index(r["field"]) if r["field"] in FIGURES else -1,
                                  REASONS.index(r["reason"]))
                for r in case["refusals"])
        rows.append('    {"%s", {%s}, %d, {%s}, {%s}, %d, {%s}},' % (
            case["name"].replace("\\", "\\\\").replace('"', '\\"'), given,
            1 if case["accepted"] else 0, figures, marks, count, refusals))
    with open(sys.argv[2], "w", encoding="utf-8") as out:
        out.write("// Written by report_cases.py from report-cases.json.\n")
        out.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
