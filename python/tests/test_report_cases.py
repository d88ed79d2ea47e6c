"""The shared report cases (tests/reference/report-cases.json) against
report(): the same figures bit for bit and notes for every accepted case,
the same refusals (input or figure, and reason) for every refused one."""

import json
import os

import pytest

import algorithm_quorin as aq
from conftest import hex_bits

CASES_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                          "reference", "report-cases.json")
with open(CASES_FILE, encoding="utf-8") as _file:
    CASES = json.load(_file)["cases"]


@pytest.mark.parametrize("case", CASES, ids=[c["name"] for c in CASES])
def test_case(case):
    if not case["accepted"]:
        if any(r["reason"] == "missing" for r in case["refusals"]):
            # A missing argument is Python's own TypeError.
            with pytest.raises(TypeError):
                aq.report(**case["input"])
            return
        with pytest.raises(ValueError) as refused:
            aq.report(**case["input"])
        got = [{"field": field, "reason": reason} for field, reason, _ in refused.value.refusals]
        assert got == case["refusals"]
        return
    report = aq.report(**case["input"])
    assert report["input"] == case["reported_input"]
    assert list(report)[1:-1] == list(case["figures"])
    for key, text in case["figures"].items():
        if text == "null":
            assert report[key] is None, key
        else:
            assert hex_bits(float(report[key])) == hex_bits(float(text)), key
    assert report["notes"] == case["notes"] and list(report["notes"]) == list(case["notes"])
