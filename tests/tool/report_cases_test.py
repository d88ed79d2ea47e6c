"""The shared report cases (tests/reference/report-cases.json) against
`quorin report`: every accepted case gives the same figures (as shortest
text, so bit for bit), notes and table lines; every refused one exits 2
with one line per refusal, about that input and for that reason."""
import json
import os
import unittest

from harness import main, quorin

CASES_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "reference",
                          "report-cases.json")
with open(CASES_FILE, encoding="utf-8") as _file:
    CASES = json.load(_file)["cases"]

OPTIONS = {"sex": "--sex", "age": "--age", "height_cm": "--height", "weight_kg": "--weight",
           "impedance_ohm": "--impedance", "hydration_pct": "--hydration"}
# What a message of each reason says, in any host's words.
PHRASES = {"missing": "missing ", "not_a_sex": "is not male, female, m, f, 1 or 2",
           "not_a_number": "is not a number", "not_whole": "is not a whole number",
           "decimal_comma": "has a decimal comma", "underflow": "underflows",
           "out_of_range": "is out of range", "implausible_bmi": "body-mass index",
           "impossible_figure": "which no person has"}


def arguments(case):
    words = ["report"]
    for key, text in case["input"].items():
        words += [OPTIONS[key], text]
    return words


def figure_texts(json_text):
    """Each figure's number exactly as written: "key": text."""
    texts = {}
    for line in json_text.splitlines()[2:-2]:
        key, value = line.strip().rstrip(",").split(": ", 1)
        texts[json.loads(key)] = value
    return texts


class ReportCasesTest(unittest.TestCase):
    def test_cases(self):
        for case in CASES:
            with self.subTest(case=case["name"]):
                status, out, err = quorin(*arguments(case), "--json")
                if case["accepted"]:
                    self.assertEqual((0, ""), (status, err))
                    report = json.loads(out)
                    self.assertEqual(case["reported_input"], report["input"])
                    self.assertEqual(list(case["figures"]), list(report)[1:-1])
                    self.assertEqual(case["figures"], figure_texts(out))
                    self.assertEqual(case["notes"], report["notes"])
                    self.assertEqual(list(case["notes"]), list(report["notes"]))
                    status, out, err = quorin(*arguments(case))
                    self.assertEqual((0, case["lines"], ""), (status, out.splitlines(), err))
                    continue
                self.assertEqual((2, ""), (status, out))
                lines = err.splitlines()
                self.assertEqual(len(case["refusals"]), len(lines), err)
                for refusal, line in zip(case["refusals"], lines):
                    self.assertIn(PHRASES[refusal["reason"]], line)
                    if refusal["field"] in OPTIONS:
                        self.assertIn(OPTIONS[refusal["field"]], line)


if __name__ == "__main__":
    main()
