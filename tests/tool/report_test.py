"""`quorin report`: every figure of --json bit for bit the same as the
exports called in this process along the host's chain, the masses as the
same arithmetic on those results, and the notes; one table line per figure
whatever the numbers; the sample and child tables;
help, version and a failed write."""
import json
import math
import os
import re
import subprocess
import unittest

from harness import EMULATED, PATHS, TOOL, bits, library, main, quorin

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
with open(os.path.join(ROOT, "report", "report.json"), encoding="utf-8") as _file:
    REPORT = json.load(_file)
KEYS = [figure["key"] for figure in REPORT["figures"]]
INT_KEYS = ["visceral_fat_index", "bmr_kcal", "body_age"]


def chain(q, sex, age, height_cm, weight, impedance, hydration):
    """The host's call order, each result passed on at full precision, and
    the masses worked out here in the same grouping (Python floats round
    once per operator, as binary64)."""
    height_m = q.getHeight(height_cm)
    bmi = q.getBMI(weight, height_m)
    body_fat_rate = q.getBFR(sex, bmi, impedance, age)
    fat_mass_kg = (weight * body_fat_rate) / 100.0
    body_water_rate = q.getVWC(sex, bmi, impedance, age)
    muscle_rate = q.getROM(sex, weight, height_m, age, impedance)
    bone_mass_kg = q.getBM(sex, 0.0, height_m, age, impedance, weight)
    protein_rate = q.getPP(body_fat_rate, body_water_rate, bone_mass_kg, weight, age, sex)
    return {
        "height_m": height_m,
        "bmi": bmi,
        "body_fat_rate": body_fat_rate,
        "fat_mass_kg": fat_mass_kg,
        "lean_mass_kg": weight - fat_mass_kg,
        "subcutaneous_fat_rate": q.getSFR(sex, age, body_fat_rate),
        "body_water_rate": body_water_rate,
        "body_water_kg": q.getVWCOFPC(weight, fat_mass_kg, hydration),
        "muscle_rate": muscle_rate,
        "muscle_mass_kg": (weight * muscle_rate) / 100.0,
        "skeletal_muscle_rate": q.getROSM(age, sex, muscle_rate, 0.0),
        "bone_mass_kg": bone_mass_kg,
        "protein_rate": protein_rate,
        "protein_mass_kg": (weight * protein_rate) / 100.0,
        "visceral_fat_index": q.getUVI(sex, weight, height_m, age, impedance),
        "bmr_kcal": q.getBMR(sex, weight, height_m, age, impedance),
        "body_age": q.getBodyAge(age, bmi, sex),
    }


GATED_BELOW_10 = {"body_fat_rate": "age_gate", "muscle_rate": "age_gate",
                  "skeletal_muscle_rate": "age_gate", "bone_mass_kg": "age_gate",
                  "body_age": "age_gate"}

# sex, age, height (cm), weight (kg), impedance (ohm), hydration (% or None),
# and the marked figures
PEOPLE = [
    (("male", "30", "175", "70", "500", None), {}),
    (("female", "30", "162", "55", "550", None), {}),
    (("male", "8", "130", "25", "600", None),    # a child: gated, and bounded
     {**GATED_BELOW_10, "subcutaneous_fat_rate": "lower_bound",
      "body_water_rate": "upper_bound"}),
    (("1", "12", "140", "35", "650", None),      # younger bands
     {"skeletal_muscle_rate": "age_gate", "body_age": "age_gate"}),
    (("2", "12", "158", "48", "600", None), None),
    (("male", "15", "175", "70", "500", None),   # older band of bone, younger of muscle
     {"body_age": "age_gate"}),
    (("male", "3", "100", "16", "700", None),    # below every age gate
     {key: "age_gate" for key in ["body_fat_rate", "subcutaneous_fat_rate", "body_water_rate",
                                  "muscle_rate", "skeletal_muscle_rate", "bone_mass_kg",
                                  "protein_rate", "visceral_fat_index", "bmr_kcal",
                                  "body_age"]}),
    (("female", "17", "165", "52.3", "480", None), {"body_age": "age_gate"}),
    (("male", "40", "180", "200", "400", None),  # a heavy adult: at the upper bounds
     {"body_fat_rate": "upper_bound", "muscle_rate": "upper_bound",
      "visceral_fat_index": "upper_bound", "body_age": "upper_bound"}),
    (("male", "40", "120", "300", "300", None),  # bone mass at 2 % of the weight
     {"body_fat_rate": "upper_bound", "body_water_rate": "lower_bound",
      "muscle_rate": "upper_bound", "bone_mass_kg": "lower_bound",
      "visceral_fat_index": "upper_bound", "body_age": "upper_bound"}),
    (("female", "45", "170", "95.25", "420", "70.5"), {"body_age": "upper_bound"}),
    (("female", "150", "220", "60", "2000", "5e-324"), None),  # near the ends of the ranges
    (("male", "30", "175", "650", "500", None), None),  # heavy, tall and short: whole lines
    (("male", "30", "300", "650", "500", None), None),
]

# The masses carry the mark of the rate they are worked out from.
MASS_OF_RATE = {"fat_mass_kg": "body_fat_rate", "lean_mass_kg": "body_fat_rate",
                "body_water_kg": "body_fat_rate", "muscle_mass_kg": "muscle_rate",
                "protein_mass_kg": "protein_rate"}


def with_masses(notes):
    if notes is None:
        return None
    marked = dict(notes)
    for mass, rate in MASS_OF_RATE.items():
        if rate in notes:
            marked[mass] = notes[rate]
    return marked

def report_json(sex, age, height, weight, impedance, hydration):
    arguments = ["report", "--json", "--sex", sex, "--age", age, "--height", height,
                 "--weight", weight, "--impedance", impedance]
    if hydration is not None:
        arguments += ["--hydration", hydration]
    status, out, err = quorin(*arguments)
    if status != 0 or err:
        raise AssertionError(f"quorin {' '.join(arguments)}: exit {status}, {err!r}")
    return out


class JsonReportTest(unittest.TestCase):
    def test_figures_are_the_exports_bit_for_bit(self):
        q = library()[0]
        for person, notes in PEOPLE:
            with self.subTest(person=person):
                sex, age, height, weight, impedance, hydration = person
                text = report_json(*person)
                figures = json.loads(text)
                code = {"male": 1, "female": 2}.get(sex) or int(sex)
                expected = chain(q, code, int(age), int(height), float(weight), int(impedance),
                                 73.2 if hydration is None else float(hydration))

                # Exactly these keys, in report.json's order.
                self.assertEqual(["input"] + KEYS + ["notes"], list(figures))
                for key in KEYS:
                    want = expected[key]
                    if key in INT_KEYS:
                        self.assertIs(type(figures[key]), int, key)
                        self.assertEqual(want, figures[key], key)
                    elif math.isfinite(want):
                        self.assertEqual(bits(want), bits(float(figures[key])),
                                         f"{key}: got {figures[key]!r}")
                    else:
                        self.assertIsNone(figures[key], key)
                notes = with_masses(notes)
                if notes is not None:
                    self.assertEqual(notes, figures["notes"])
                    self.assertEqual([k for k in KEYS if k in notes], list(figures["notes"]))

                echo = figures["input"]
                self.assertEqual(code, echo["sex_code"])
                self.assertEqual("male" if code == 1 else "female", echo["sex"])
                self.assertEqual(int(age), echo["age"])
                self.assertEqual(int(height), echo["height_cm"])
                self.assertEqual(int(impedance), echo["impedance_ohm"])
                for key, given in (("weight_kg", weight), ("hydration_pct", hydration or "73.2")):
                    self.assertEqual(bits(float(given)), bits(float(echo[key])), key)

    def test_table_has_every_figure_on_its_own_line(self):
        # One line per figure, its label first, its unit after the value,
        # and a note exactly on the marked ones, whatever the numbers.
        for person, _ in PEOPLE:
            with self.subTest(person=person):
                sex, age, height, weight, impedance, hydration = person
                arguments = ["report", "--sex", sex, "--age", age, "--height", height,
                             "--weight", weight, "--impedance", impedance]
                if hydration is not None:
                    arguments += ["--hydration", hydration]
                status, table, err = quorin(*arguments)
                self.assertEqual((0, ""), (status, err))
                notes = json.loads(report_json(*person))["notes"]
                lines = table.splitlines()
                self.assertEqual(len(REPORT["figures"]), len(lines), table)
                for figure, line in zip(REPORT["figures"], lines):
                    self.assertTrue(line.startswith(figure["label"] + " "), line)
                    value, unit, *note = line[len(figure["label"]):].split(None, 2)
                    self.assertEqual(figure["unit"], unit, line)
                    self.assertNotIn(value, ("-nan", "-0.0", "-0"), line)
                    self.assertEqual(figure["key"] in notes, bool(note), line)

    def test_numbers_are_plain_json(self):
        # Strict JSON: no NaN or Infinity tokens, doubles in shortest form.
        text = report_json("female", "150", "220", "60", "2000", "5e-324")
        json.loads(text, parse_constant=lambda token: self.fail(f"non-JSON token {token}"))
        sample = report_json("male", "30", "175", "70", "500", None)
        self.assertIn('"body_fat_rate": 17.7125716109557,', sample)
        self.assertIn('"muscle_rate": 52.41400000000001,', sample)


SAMPLE_TABLE = """\
height                      1.75  m
body-mass index             22.8  kg/m2
body fat                    17.7  %
fat mass                    12.4  kg
lean mass                   57.6  kg
subcutaneous fat            15.9  %
body water                  60.1  %
water in lean mass          42.2  kg
muscle                      52.4  %
muscle mass                 36.7  kg
skeletal muscle             46.9  %
bone mass                    2.9  kg
protein                     17.7  %
protein mass                12.4  kg
visceral fat index             7  level
basal metabolic rate        1555  kcal/day
body age                      30  years
"""

# Figures that are an age-gate default or sit on a bound say so.
CHILD_TABLE = """\
height                      1.30  m
body-mass index             14.7  kg/m2
body fat                     5.0  %         no estimate below age 10
fat mass                     1.2  kg        from body fat: no estimate below age 10
lean mass                   23.8  kg        from body fat: no estimate below age 10
subcutaneous fat            10.0  %         at the lower limit 10 %
body water                  70.0  %         at the upper limit 70 %
water in lean mass          17.4  kg        from body fat: no estimate below age 10
muscle                       5.0  %         no estimate below age 10
muscle mass                  1.2  kg        from muscle: no estimate below age 10
skeletal muscle              0.0  %         no estimate below age 15
bone mass                    1.0  kg        no estimate below age 10
protein                     20.0  %
protein mass                 5.0  kg
visceral fat index             6  level
basal metabolic rate         911  kcal/day
body age                       8  years     no estimate below age 18
"""


class TableAndHelpTest(unittest.TestCase):
    def test_sample_person_table(self):
        status, out, err = quorin("report", "--sex", "male", "--age", "30", "--height", "175",
                                  "--weight", "70", "--impedance", "500")
        self.assertEqual((0, SAMPLE_TABLE, ""), (status, out, err))

    def test_child_table_marks_what_is_no_estimate(self):
        status, out, err = quorin("report", "--sex", "male", "--age", "8", "--height", "130",
                                  "--weight", "25", "--impedance", "600")
        self.assertEqual((0, CHILD_TABLE, ""), (status, out, err))

    def test_options_in_any_order_and_with_equals(self):
        status, out, _ = quorin("report", "--impedance=500", "--weight", "70", "--height=175",
                                "--age", "30", "--sex=1")
        self.assertEqual((0, SAMPLE_TABLE), (status, out))

    def test_help_of_each_command(self):
        # (arguments, what that help shows): -h and --help wherever an
        # option stands, the command's own help.
        report_help = ["quorin report --sex male --age 30 --height 175 --weight 70 "
                       "--impedance 500", "--age YEARS        0 to 150 years, whole numbers",
                       "--hydration PCT    above 0, at most 100 % (default 73.2)",
                       "water of the lean mass"]
        call_help = ["getUVI, getBMR and getBodyAge give an int",
                     "double getPP(double percentA, double percentB, double numerator, "
                     "double denominator, int age, int sex)"]
        sample = ["--sex", "male", "--age", "30", "--height", "175", "--weight", "70",
                  "--impedance", "500"]
        cases = [
            (["--help"], report_help + call_help),
            (["-h"], report_help + call_help),
            (["help"], report_help + call_help),
            (["report", "--help"], report_help),
            (["report", *sample, "-h"], report_help),
            (["call", "-h"], call_help),
            (["call", "getHeight", "--help"], call_help),
        ]
        for arguments, shown in cases:
            with self.subTest(arguments=arguments):
                status, out, err = quorin(*arguments)
                self.assertEqual((0, ""), (status, err))
                self.assertTrue(out.startswith("Usage: "), out)
                for text in shown + ["Exit status:\n  0  success\n", "\n  2  bad input",
                                     "\n  3  the output is incomplete"]:
                    self.assertIn(text, out)

    @unittest.skipUnless(os.path.exists("/dev/full"), "needs /dev/full")
    def test_a_failed_write_or_a_closed_pipe_is_exit_3(self):
        with open("/dev/full", "w") as full:
            for arguments, prefix in ((["report", "--sex", "2", "--age", "40", "--height", "160",
                                        "--weight", "60", "--impedance", "450"], "report: "),
                                      (["call", "getHeight", "175"], "call: "),
                                      (["--help"], "")):
                with self.subTest(arguments=arguments):
                    done = subprocess.run([*TOOL, *arguments], stdout=full,
                                          stderr=subprocess.PIPE, text=True, timeout=60)
                    self.assertEqual(3, done.returncode)
                    self.assertRegex(done.stderr, "^quorin: " + prefix +
                                     "cannot write the output: [^\n]+\n$")
                    # A closed pipe: the same, never a silent death by SIGPIPE.
                    reader, writer = os.pipe()
                    os.close(reader)
                    done = subprocess.run([*TOOL, *arguments], stdout=writer,
                                          stderr=subprocess.PIPE, text=True, timeout=60)
                    os.close(writer)
                    self.assertEqual(3, done.returncode)
                    # (The Windows C runtime calls it EINVAL, "Invalid argument".)
                    reason = "(Broken pipe|Invalid argument)" if EMULATED else "Broken pipe"
                    self.assertRegex(done.stderr, f"^quorin: {prefix}cannot write the output: "
                                                  f"{reason}\n$")

    def test_version(self):
        status, out, err = quorin("--version")
        self.assertEqual((0, ""), (status, err))
        self.assertRegex(out, r"^quorin \d+\.\d+\.\d+\n$")


if __name__ == "__main__":
    main()
