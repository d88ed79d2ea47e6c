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


def argument(value):
    """A case's value as Python passes it: a text as a str, {"number": text}
    as an int (a whole number) or a float, {"boolean": b} as a bool."""
    if not isinstance(value, dict):
        return value
    if "boolean" in value:
        return value["boolean"]
    text = value["number"]
    return int(text) if text.lstrip("-").isdigit() else float(text)


@pytest.mark.parametrize("case", CASES, ids=[c["name"] for c in CASES])
def test_case(case):
    arguments = {key: argument(value) for key, value in case["input"].items()}
    if not case["accepted"]:
        if any(r["reason"] == "missing" and r["field"] not in arguments for r in case["refusals"]):
            # An argument left out is Python's own TypeError.
            with pytest.raises(TypeError):
                aq.report(**arguments)
            return
        with pytest.raises(ValueError) as refused:
            aq.report(**arguments)
        got = [{"field": field, "reason": reason} for field, reason, _ in refused.value.refusals]
        assert got == [{"field": r["field"], "reason": r["reason"]} for r in case["refusals"]]
        for (_, _, message), want in zip(refused.value.refusals, case["refusals"]):
            assert message.endswith(want.get("message_end", "")), message
        return
    report = aq.report(**arguments)
    assert report["input"] == case["reported_input"]
    assert list(report)[1:-1] == list(case["figures"])
    for key, text in case["figures"].items():
        if text == "null":
            assert report[key] is None, key
        else:
            assert hex_bits(float(report[key])) == hex_bits(float(text)), key
    assert report["notes"] == case["notes"] and list(report["notes"]) == list(case["notes"])
