"""report_frame() through the extension's block path: columns found by
name as batch finds them, pounds, the notes, an empty cell as batch reads
one, blocks that keep every row in its place, and every row bit for bit
report()'s on a frame of every kind of value."""

import struct

import numpy as np
import pytest

import algorithm_quorin as aq
from conftest import notes_text

pd = pytest.importorskip("pandas")

FIGURES = [key for key in aq.report("male", 30, 175, 70.0, 500) if key not in ("input", "notes")]
NEEDS_NO_IMPEDANCE = ("height_m", "bmi", "body_age")
KG_PER_LB = 0.45359237


def bits(x):
    return struct.pack(">d", float(x)).hex()


def assert_row_is_report(frame, at, want, weighing=False):
    """Row 'at' (by position) holds want's figures and notes bit for bit;
    a weighing only those that need no impedance."""
    row = frame.iloc[at]
    for key in FIGURES:
        if weighing and key not in NEEDS_NO_IMPEDANCE:
            assert pd.isna(row[key]), key
        else:
            assert bits(row[key]) == bits(want[key]), (at, key)
    marks = {k: m for k, m in want["notes"].items() if not weighing or k in NEEDS_NO_IMPEDANCE}
    assert row["notes"] == notes_text(marks, weighing)


def test_columns_are_found_as_batch_finds_a_header():
    frame = pd.DataFrame({"person": ["a", "b"], " Weight_KG ": [70.5, 61.25], "SEX": ["male", "F"],
                          "Age": [30, 41], "HEIGHT_CM": [175, 163], "Impedance_Ohm": [500, 520],
                          "Hydration": [None, 70.0]})
    figures = aq.report_frame(frame)
    assert list(figures.columns) == FIGURES + ["notes"]
    assert_row_is_report(figures, 0, aq.report("male", 30, 175, 70.5, 500))
    assert_row_is_report(figures, 1, aq.report("female", 41, 163, 61.25, 520, 70.0))
    # Messages name a column as it is written, without its blanks.
    frame[" Weight_KG "] = frame[" Weight_KG "].astype(object)
    frame.loc[1, " Weight_KG "] = "heavy"
    with pytest.raises(ValueError,
                       match=r"^report_frame: row 1: Weight_KG: 'heavy' is not a number$"):
        aq.report_frame(frame)


@pytest.mark.parametrize("column, factor", [("weight_lb", KG_PER_LB), ("Weight_LBS", KG_PER_LB),
                                            ("weight", 1.0)])
def test_a_weight_column_is_in_the_unit_its_name_says(column, factor):
    weights = [155.4, 120.25, 70.0]
    frame = pd.DataFrame({"sex": ["male"] * 3, "age": [30] * 3, "height_cm": [175] * 3,
                          column: weights, "impedance": [500] * 3})
    figures = aq.report_frame(frame)
    for at, weight in enumerate(weights):
        assert_row_is_report(figures, at, aq.report("male", 30, 175, weight * factor, 500))


@pytest.mark.parametrize("first, second", [
    ("weight_kg", "Weight_KG"), ("impedance", "impedance_ohm"), ("weight_kg", "weight_lb"),
    ("hydration", "hydration_pct")])
def test_two_columns_for_one_input_are_refused(first, second):
    frame = pd.DataFrame({"sex": ["male"], "age": [30], "height_cm": [175], "weight_kg": [70.0],
                          "impedance": [500], first: [1], second: [2]})
    with pytest.raises(ValueError,
                       match=f"^report_frame: columns '{first}' and '{second}' are the same input$"):
        aq.report_frame(frame)


def test_notes_hold_the_marks_as_batch_writes_them():
    people = [("male", 30, 175, 70.0, 500),      # none
              ("male", 8, 130, 27.5, 700),       # a child: age gates
              ("male", 40, 180, 200.0, 300)]     # 200 kg: bounds
    frame = pd.DataFrame(people, columns=["sex", "age", "height_cm", "weight_kg", "impedance"])
    figures = aq.report_frame(frame)
    notes = [aq.report(*person)["notes"] for person in people]
    assert notes[0] == {} and notes[1] and notes[2]
    assert list(figures["notes"]) == [notes_text(n) for n in notes]


# An empty cell of each kind, in an object column, and NaN or NA in a
# numeric one.
EMPTY = {"NaN": (np.nan, object), "None": (None, object), "pandas.NA": (pd.NA, object),
         "empty text": ("", object), "blanks": (" \t\u00a0", object),
         "NaN in float64": (np.nan, np.float64), "NA in Float64": (pd.NA, "Float64"),
         "NA in Int64": (pd.NA, "Int64")}


@pytest.mark.parametrize("empty", EMPTY)
def test_an_empty_cell_is_read_as_batch_reads_an_empty_cell(empty):
    cell, dtype = EMPTY[empty]
    # Row i has column i's cell empty.
    given = {"age": 30, "impedance": 500, "hydration": 70}
    frame = pd.DataFrame({"sex": ["male"] * 3, "height_cm": [175] * 3, "weight_kg": [70.5] * 3,
                          **{column: pd.array([cell if row == at else value for row in range(3)],
                                              dtype=dtype)
                             for at, (column, value) in enumerate(given.items())}})
    figures = aq.report_frame(frame, errors="coerce")
    # An empty age is missing, an empty impedance a weighing, an empty
    # hydration the default.
    assert list(figures["refused"]) == ["missing age", "", ""]
    assert figures.iloc[0][FIGURES].isna().all() and figures["notes"][0] == ""
    assert_row_is_report(figures, 1, aq.report("male", 30, 175, 70.5, 500, 70), weighing=True)
    assert_row_is_report(figures, 2, aq.report("male", 30, 175, 70.5, 500))


def test_a_weighing_leaves_the_int_figures_it_lacks_empty_without_raising():
    frame = pd.DataFrame({"sex": ["male", "male"], "age": [30, 30], "height_cm": [175, 175],
                          "weight_kg": [70.5, 70.5], "impedance": [500, None]})
    figures = aq.report_frame(frame)
    assert str(figures["bmr_kcal"].dtype) == "Int32" and figures["bmr_kcal"][1] is pd.NA
    assert figures["body_age"][1] == aq.report("male", 30, 175, 70.5, 500)["body_age"]
    assert figures["bmr_kcal"].dtype == figures["visceral_fat_index"].dtype
    assert aq.report_frame(frame.dropna())["bmr_kcal"].dtype == np.int32


def test_blocks_keep_every_row_in_its_place():
    count = 40000  # rows in more than two of the extension's blocks
    i = np.arange(count)
    frame = pd.DataFrame({
        "sex": np.array(["male", "female", "m"], dtype=object)[i % 3],
        "age": 18 + i % 71, "height_cm": 150 + i % 53, "weight_kg": 50 + (i % 599) / 10,
        "impedance": (300 + i % 601).astype(object),
    }, index=[f"r{n}" for n in i])
    frame.loc["r20000", "age"] = -1
    frame.loc["r33000", "impedance"] = None
    with pytest.raises(ValueError, match="^report_frame: row 'r20000': age: -1 is out of range"):
        aq.report_frame(frame)
    figures = aq.report_frame(frame, errors="coerce")
    assert list(figures.index) == list(frame.index)
    assert list(np.flatnonzero(figures["refused"] != "")) == [20000]
    assert list(np.flatnonzero(figures["notes"].str.contains("not_measured"))) == [33000]
    # Every row as quorin batch's reader reports the same rows from a file.
    history = aq.read_history(frame.to_csv(index=False).encode())
    for key in FIGURES:
        assert (figures[key].to_numpy(dtype=np.float64, na_value=np.nan).view(np.uint64) ==
                history[key].to_numpy(dtype=np.float64, na_value=np.nan).view(np.uint64)).all(), key
    assert (figures["notes"].to_numpy() == history["notes"].to_numpy()).all()
    for at in (0, 16383, 16384, 32767, 32768, 33000, count - 1):
        person = frame.iloc[at]
        impedance = 500 if person["impedance"] is None else person["impedance"]
        want = aq.report(person["sex"], person["age"], person["height_cm"], person["weight_kg"],
                         impedance)
        assert_row_is_report(figures, at, want, weighing=at == 33000)


def varied_people(count):
    """Rows of every kind of value a frame holds: words and codes for the
    sex, numbers as ints, floats, numpy scalars and text, some empty, some
    out of range, some that make no person."""
    rng = np.random.default_rng(20240101)
    sexes = ["male", "female", "M", "f", 1, 2, "2", np.int64(1), " Female "]
    people = []
    for i in range(count):
        age = int(rng.integers(3, 95))
        height = int(rng.integers(100, 210)) if age < 15 else int(rng.integers(145, 205))
        weight = round(float(rng.uniform(15, 180)), 1)
        impedance = int(rng.integers(250, 900))
        person = {"sex": sexes[i % len(sexes)],
                  "age": [age, float(age), str(age), np.int32(age)][i % 4],
                  "height_cm": [height, f"{height}.0", np.float32(height)][i % 3],
                  "weight_kg": [weight, str(weight), np.float64(weight)][i % 3],
                  "impedance": [impedance, None, str(impedance), 0, impedance][i % 5],
                  "hydration": [None, 73.2, round(float(rng.uniform(60, 80)), 2), "71",
                                np.nan][i % 5]}
        if i % 17 == 0:
            person["age"] = [151, "thirty", 30.5][i // 17 % 3]
        people.append(person)
    return people


def test_every_row_is_report_of_its_values_bit_for_bit():
    people = varied_people(600)
    frame = pd.DataFrame(people, dtype=object)
    figures = aq.report_frame(frame, errors="coerce")
    kinds = {"reported": 0, "weighing": 0, "refused": 0}
    for at, person in enumerate(people):
        values = {"sex": person["sex"], "age": person["age"], "height_cm": person["height_cm"],
                  "weight_kg": person["weight_kg"], "impedance_ohm": person["impedance"],
                  "hydration_pct": None if pd.isna(person["hydration"]) else person["hydration"]}
        weighing = values["impedance_ohm"] is None
        if weighing:
            values["impedance_ohm"] = 500
        try:
            want = aq.report(**values)
        except ValueError:
            assert figures["refused"].iloc[at] != "", at
            assert figures.iloc[at][FIGURES].isna().all()
            kinds["refused"] += 1
            continue
        assert figures["refused"].iloc[at] == "", (at, figures["refused"].iloc[at])
        assert_row_is_report(figures, at, want, weighing)
        kinds["weighing" if weighing else "reported"] += 1
    assert all(kinds.values()), kinds
