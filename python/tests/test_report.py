"""report() against quorin report --json, bit for bit, for a set of people;
report_frame() against the same reports row by row; refused input."""

import json
import math
import subprocess

import numpy as np
import pytest

import algorithm_quorin as aq
from conftest import hex_bits, notes_text

# (sex, age, height_cm, weight_kg, impedance_ohm, hydration_pct or None)
PEOPLE = [
    ("male", 30, 175, 70.0, 500, None),        # the sample person
    ("female", 30, 162, 55.0, 550, None),
    ("female", 52, 168, 81.3, 612, 70.5),
    ("male", 8, 130, 27.5, 700, None),         # a child: age gates
    ("female", 15, 160, 50.2, 580, None),      # between the gates
    ("male", 40, 180, 200.0, 300, None),       # 200 kg: bounds
    (2, 67, 155, 62.4, 480, 73.2),
    (1, 3, 30, 1.0, 10000, 100.0),             # the edges of the ranges
]


def native_report(tool, sex, age, height, weight, impedance, hydration):
    command = [tool, "report", "--json", "--sex", str(sex), "--age", str(age),
               "--height", str(height), "--weight", repr(weight), "--impedance", str(impedance)]
    if hydration is not None:
        command += ["--hydration", repr(hydration)]
    done = subprocess.run(command, capture_output=True, text=True, timeout=60, check=True)
    return json.loads(done.stdout)


def assert_same_report(got, expected):
    assert list(got) == list(expected), "keys and their order"
    assert list(got["input"]) == list(expected["input"])
    assert got["notes"] == expected["notes"] and list(got["notes"]) == list(expected["notes"])
    for section in ("input", None):
        pairs = got[section].items() if section else got.items()
        source = expected[section] if section else expected
        for key, value in pairs:
            if key in ("input", "notes") and section is None:
                continue
            want = source[key]
            if isinstance(value, str) or value is None or want is None:
                assert value == want, key
            else:
                # JSON writes 70.0 as 70: compare the doubles' bits, and
                # int-ness where the tool writes an int figure.
                assert hex_bits(float(value)) == hex_bits(float(want)), \
                    f"{key}: got {hex_bits(float(value))}, expected {hex_bits(float(want))}"
                if isinstance(value, int):
                    assert isinstance(want, int), key


@pytest.mark.parametrize("person", PEOPLE, ids=[f"{p[0]}-{p[1]}y-{p[3]}kg" for p in PEOPLE])
def test_report_equals_quorin_report_json(tool, person):
    assert_same_report(aq.report(*person), native_report(tool, *person))


def test_report_frame_rows_equal_quorin_report_json(tool):
    pd = pytest.importorskip("pandas")
    frame = pd.DataFrame(
        [dict(zip(["sex", "age", "height_cm", "weight_kg", "impedance", "hydration"], p))
         for p in PEOPLE],
        index=[f"person {i}" for i in range(len(PEOPLE))])
    frame["hydration"] = frame["hydration"].fillna(73.2)
    figures = aq.report_frame(frame)
    assert list(figures.index) == list(frame.index)
    for label, person in zip(frame.index, PEOPLE):
        expected = native_report(tool, *person)
        keys = [k for k in expected if k not in ("input", "notes")]
        assert list(figures.columns) == keys + ["notes"]
        assert figures.at[label, "notes"] == notes_text(expected["notes"])
        for key in keys:
            got = figures.at[label, key]
            want = expected[key]
            if want is None:
                assert not math.isfinite(got), key
            else:
                assert hex_bits(float(got)) == hex_bits(float(want)), f"{label} {key}"


def test_report_frame_without_hydration_uses_the_default():
    pd = pytest.importorskip("pandas")
    frame = pd.DataFrame({"sex": ["male", 2], "age": [30, 30], "height_cm": [175, 162],
                          "weight_kg": [70.0, 55.0], "impedance": [500, 550]})
    figures = aq.report_frame(frame)
    for i, person in enumerate([("male", 30, 175, 70.0, 500), ("female", 30, 162, 55.0, 550)]):
        one = aq.report(*person)
        assert hex_bits(figures["body_water_kg"].iloc[i]) == hex_bits(one["body_water_kg"])
    assert figures["bmr_kcal"].dtype == np.int32


# (field, a value outside its range); the message names the field.
OUT_OF_RANGE = [
    ("age", -5), ("age", 151), ("age", 2**40), ("age", 30.5),
    ("height_cm", 29), ("height_cm", 301),
    ("weight_kg", 0.0), ("weight_kg", -70.0), ("weight_kg", 700.1), ("weight_kg", math.inf),
    ("weight_kg", math.nan),
    ("impedance_ohm", 0), ("impedance_ohm", 10001),
    ("hydration_pct", 0.0), ("hydration_pct", 100.5), ("hydration_pct", math.nan),
    ("sex", "other"), ("sex", 3),
]


@pytest.mark.parametrize("field, value", OUT_OF_RANGE, ids=[f"{f}={v!r}" for f, v in OUT_OF_RANGE])
def test_out_of_range_input_is_refused_naming_the_field(field, value):
    person = {"sex": "male", "age": 30, "height_cm": 175, "weight_kg": 70.0, "impedance_ohm": 500,
              "hydration_pct": 73.2, field: value}
    with pytest.raises(ValueError, match=f"^{field}: "):
        aq.report(**person)


@pytest.mark.parametrize("column, bad, says", [
    ("impedance", 0, "impedance: 0 is out of range"),
    ("age", "thirty", "age: 'thirty' is not a whole number"),
    ("age", None, "missing age"),
    ("weight_kg", "70,5", "weight_kg: '70,5' has a decimal comma"),
    ("sex", "x", "sex: 'x' is not male, female, m, f, 1 or 2"),
])
def test_report_frame_names_the_row_and_column_of_every_kind_of_bad_cell(column, bad, says):
    pd = pytest.importorskip("pandas")
    frame = pd.DataFrame({"sex": ["male", "female"], "age": [30, 30], "height_cm": [175, 162],
                          "weight_kg": [70.0, 55.0], "impedance": [500, 550]},
                         index=["a", "b"], dtype=object)
    frame.loc["b", column] = bad
    with pytest.raises(ValueError, match=f"^report_frame: row 'b': {says}"):
        aq.report_frame(frame)
    coerced = aq.report_frame(frame, errors="coerce")
    assert list(coerced.index) == ["a", "b"]
    assert coerced.loc["a", "refused"] == ""
    assert coerced.loc["b", "refused"].startswith(says)
    assert math.isnan(coerced.loc["b", "body_fat_rate"]) and pd.isna(coerced.loc["b", "bmr_kcal"])
    assert coerced.loc["a", "bmr_kcal"] == aq.report("male", 30, 175, 70.0, 500)["bmr_kcal"]


def test_report_frame_and_report_accept_what_batch_accepts():
    # A whole float for a whole-number input, as JSON clients send it; the
    # JSON keys as column names; an NA hydration is the default.
    pd = pytest.importorskip("pandas")
    frame = pd.DataFrame({"sex": ["M", "f"], "age": [30.0, 30.0], "height_cm": [175.0, 162.0],
                          "weight_kg": ["70", 55.0], "impedance_ohm": [500, 550],
                          "hydration_pct": [None, 70.5]})
    figures = aq.report_frame(frame)
    for i, person in enumerate([("male", 30, 175, 70.0, 500, None), ("female", 30, 162, 55.0, 550, 70.5)]):
        assert hex_bits(figures["body_water_kg"].iloc[i]) == hex_bits(aq.report(*person)["body_water_kg"])
    assert aq.report("male", 30.0, "175", "70", 500) == aq.report("male", 30, 175, 70.0, 500)
    with pytest.raises(ValueError, match="weight_kg"):
        aq.report_frame(frame.drop(columns="weight_kg"))


def test_every_refusal_at_once_with_the_inputs_to_check():
    with pytest.raises(ValueError) as refused:
        aq.report("female", 50, 170, 50.0, 3000)
    assert [(f, r) for f, r, _ in refused.value.refusals] == [("bmr_kcal", "impossible_figure")]
    assert str(refused.value).endswith("check sex, age, height_cm, weight_kg and impedance_ohm")
    with pytest.raises(ValueError) as refused:
        aq.report("x", 30.5, 175, "1e1,5", 500)
    assert [(f, r) for f, r, _ in refused.value.refusals] == [
        ("sex", "not_a_sex"), ("age", "not_whole"), ("weight_kg", "decimal_comma")]
