"""The shared report cases (tests/reference/report-cases.json) against
`quorin report`: every accepted case gives the same figures (as shortest
text, so bit for bit), notes and table lines; every refused one exits 2
with one line per refusal, about that input and for that reason."""
import json
import os
import subprocess
import unittest

from harness import PATHS, main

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
    """The command line of a case as bytes (a lone surrogate as its own
    bytes); None when it holds a value a command line cannot (a boolean)."""
    words = [b"report"]
    for key, value in case["input"].items():
        if isinstance(value, dict):
            if "number" not in value:
                return None
            value = value["number"]  # a command line has text only
        words += [OPTIONS[key].encode(), value.encode("utf-8", "surrogatepass")]
    return words


def quorin(*words):
    done = subprocess.run([PATHS.tool.encode(), *words], capture_output=True, timeout=60,
                          stdin=subprocess.DEVNULL)
    return done.returncode, done.stdout.decode(), done.stderr.decode()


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
            words = arguments(case)
            if words is None:
                continue
            with self.subTest(case=case["name"]):
                status, out, err = quorin(*words, b"--json")
                if case["accepted"]:
                    self.assertEqual((0, ""), (status, err))
                    report = json.loads(out)
                    self.assertEqual(case["reported_input"], report["input"])
                    self.assertEqual(list(case["figures"]), list(report)[1:-1])
                    self.assertEqual(case["figures"], figure_texts(out))
                    self.assertEqual(case["notes"], report["notes"])
                    self.assertEqual(list(case["notes"]), list(report["notes"]))
                    status, out, err = quorin(*words)
                    self.assertEqual((0, case["lines"], ""), (status, out.splitlines(), err))
                    continue
                self.assertEqual((2, ""), (status, out))
                lines = err.splitlines()
                self.assertEqual(len(case["refusals"]), len(lines), err)
                for refusal, line in zip(case["refusals"], lines):
                    self.assertIn(PHRASES[refusal["reason"]], line)
                    if refusal["field"] in OPTIONS:
                        self.assertIn(OPTIONS[refusal["field"]], line)
                    typed = isinstance(case["input"].get(refusal["field"]), dict)
                    if "message_end" in refusal and not typed:
                        self.assertTrue(line.endswith(refusal["message_end"]), line)


if __name__ == "__main__":
    main()
