"""`quorin report`: every figure of --json bit for bit the same as the
exports called in this process along the host's chain; the table for a
sample person; --help and --version."""
import json
import math
import re
import unittest

from harness import bits, library, main, quorin

DOUBLE_KEYS = ["height_m", "bmi", "body_fat_rate", "subcutaneous_fat_rate", "body_water_rate",
               "body_water_kg", "muscle_rate", "skeletal_muscle_rate", "bone_mass_kg",
               "protein_rate"]
INT_KEYS = ["visceral_fat_index", "bmr_kcal", "body_age"]


def chain(q, sex, age, height_cm, weight, impedance, hydration):
    """The host's call order, each result passed on at full precision."""
    height_m = q.getHeight(height_cm)
    bmi = q.getBMI(weight, height_m)
    body_fat_rate = q.getBFR(sex, bmi, impedance, age)
    body_water_rate = q.getVWC(sex, bmi, impedance, age)
    muscle_rate = q.getROM(sex, weight, height_m, age, impedance)
    bone_mass_kg = q.getBM(sex, 0.0, height_m, age, impedance, weight)
    return {
        "height_m": height_m,
        "bmi": bmi,
        "body_fat_rate": body_fat_rate,
        "subcutaneous_fat_rate": q.getSFR(sex, age, body_fat_rate),
        "body_water_rate": body_water_rate,
        "body_water_kg": q.getVWCOFPC(weight, (weight * body_fat_rate) / 100.0, hydration),
        "muscle_rate": muscle_rate,
        "skeletal_muscle_rate": q.getROSM(age, sex, muscle_rate, 0.0),
        "bone_mass_kg": bone_mass_kg,
        "protein_rate": q.getPP(body_fat_rate, body_water_rate, bone_mass_kg, weight, age, sex),
        "visceral_fat_index": q.getUVI(sex, weight, height_m, age, impedance),
        "bmr_kcal": q.getBMR(sex, weight, height_m, age, impedance),
        "body_age": q.getBodyAge(age, bmi, sex),
    }


# sex, age, height (cm), weight (kg), impedance (ohm), hydration (% or None)
PEOPLE = [
    ("male", "30", "175", "70", "500", None),
    ("female", "30", "162", "55", "550", None),
    ("1", "12", "140", "35", "650", None),       # younger bands
    ("2", "12", "158", "48", "600", None),
    ("male", "15", "175", "70", "500", None),    # older band of bone, younger of muscle
    ("male", "3", "100", "16", "700", None),     # below every age gate
    ("female", "17", "165", "52.3", "480", None),
    ("male", "80", "190", "150", "300", None),   # upper bounds
    ("female", "45", "170", "95.25", "420", "70.5"),
    ("male", "30", "175", "70", "0", None),      # impedance 0: infinite terms, bounded
    ("female", "30", "175", "70", "-500", None),
    ("male", "-5", "175", "70", "500", None),
    ("male", "2147483647", "175", "70", "2147483647", None),
    ("female", "60", "1", "500", "500", None),   # index near 5e6
    ("male", "30", "175", "5e-324", "500", None),
    ("male", "30", "175", "inf", "500", None),   # NaN and infinite figures: null
    ("male", "30", "175", "70", "500", "nan"),
    ("male", "30", "175", "70", "500", "-inf"),
]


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
        for person in PEOPLE:
            with self.subTest(person=person):
                sex, age, height, weight, impedance, hydration = person
                text = report_json(*person)
                figures = json.loads(text)
                code = {"male": 1, "female": 2}.get(sex) or int(sex)
                expected = chain(q, code, int(age), int(height), float(weight), int(impedance),
                                 73.2 if hydration is None else float(hydration))

                # Exactly these keys, in the host's call order.
                self.assertEqual(["input"] + DOUBLE_KEYS + INT_KEYS, list(figures))
                for key in DOUBLE_KEYS:
                    want = expected[key]
                    if math.isfinite(want):
                        self.assertEqual(bits(want), bits(float(figures[key])), key)
                    else:
                        self.assertIsNone(figures[key], key)
                for key in INT_KEYS:
                    self.assertIs(type(figures[key]), int, key)
                    self.assertEqual(expected[key], figures[key], key)

                echo = figures["input"]
                self.assertEqual(code, echo["sex_code"])
                self.assertEqual("male" if code == 1 else "female", echo["sex"])
                self.assertEqual(int(age), echo["age"])
                self.assertEqual(int(height), echo["height_cm"])
                self.assertEqual(int(impedance), echo["impedance_ohm"])
                for key, given in (("weight_kg", weight), ("hydration_pct", hydration or "73.2")):
                    if math.isfinite(float(given)):
                        self.assertEqual(bits(float(given)), bits(float(echo[key])), key)
                    else:
                        self.assertIsNone(echo[key], key)

    def test_numbers_are_plain_json(self):
        # Strict JSON: no NaN or Infinity tokens, doubles in shortest form.
        text = report_json("male", "30", "175", "inf", "500", "nan")
        json.loads(text, parse_constant=lambda token: self.fail(f"non-JSON token {token}"))
        sample = report_json("male", "30", "175", "70", "500", None)
        self.assertIn('"body_fat_rate": 17.7125716109557,', sample)
        self.assertIn('"muscle_rate": 52.41400000000001,', sample)


SAMPLE_TABLE = """\
height                      1.75  m
body-mass index             22.8  kg/m2
body fat                    17.7  %
subcutaneous fat            15.9  %
body water                  60.1  %
water in lean mass          42.2  kg
muscle                      52.4  %
skeletal muscle             46.9  %
bone mass                    2.9  kg
protein                     17.7  %
visceral fat index             7  level
basal metabolic rate        1555  kcal/day
body age                      30  years
"""


class TableAndHelpTest(unittest.TestCase):
    def test_sample_person_table(self):
        status, out, err = quorin("report", "--sex", "male", "--age", "30", "--height", "175",
                                  "--weight", "70", "--impedance", "500")
        self.assertEqual((0, SAMPLE_TABLE, ""), (status, out, err))

    def test_options_in_any_order_and_with_equals(self):
        status, out, _ = quorin("report", "--impedance=500", "--weight", "70", "--height=175",
                                "--age", "30", "--sex=1")
        self.assertEqual((0, SAMPLE_TABLE), (status, out))

    def test_help_shows_usage_with_an_example(self):
        for arguments in (["--help"], ["report", "--help"], ["call", "--help"]):
            with self.subTest(arguments=arguments):
                status, out, err = quorin(*arguments)
                self.assertEqual((0, ""), (status, err))
                self.assertIn("Usage:", out)
                self.assertIn("quorin report --sex male --age 30 --height 175 --weight 70 "
                              "--impedance 500", out)
                self.assertIn("double getPP(double percentA, double percentB, double numerator, "
                              "double denominator, int age, int sex)", out)

    def test_version(self):
        status, out, err = quorin("--version")
        self.assertEqual((0, ""), (status, err))
        self.assertRegex(out, r"^quorin \d+\.\d+\.\d+\n$")


if __name__ == "__main__":
    main()
