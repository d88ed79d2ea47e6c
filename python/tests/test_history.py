"""read_history() on the shared history files
(tests/reference/history-cases.json), every figure against report()'s bits;
the same frame from every kind of source; the keywords, named in messages as
keywords; the dates."""

import base64
import datetime
import io
import json
import os
import pathlib
import re
import struct
import warnings

import numpy as np
import pytest

import algorithm_quorin as aq
from conftest import assert_same_frame, notes_text

pd = pytest.importorskip("pandas")

CASES_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                          "reference", "history-cases.json")
with open(CASES_FILE, encoding="utf-8") as _file:
    CASES = json.load(_file)["cases"]
INPUTS = ["sex", "age", "height_cm", "weight_kg", "impedance_ohm", "hydration_pct"]
FIGURES = [key for key in aq.report("male", 30, 175, 70.0, 500) if key not in ("input", "notes")]
INT_FIGURES = ["visceral_fat_index", "bmr_kcal", "body_age"]
NEEDS_NO_IMPEDANCE = ("height_m", "bmi", "body_age")


def file_bytes(case):
    return base64.b64decode(case["file_base64"]) if "file_base64" in case else case["file"].encode()


def bits(x):
    return struct.pack(">d", float(x)).hex()


def read_with_warnings(source, **options):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        frame = aq.read_history(source, **options)
    return frame, [str(warning.message) for warning in caught]


@pytest.mark.parametrize("case", CASES, ids=[c["name"] for c in CASES])
def test_history_case(case):
    options = case.get("options", {})
    if "problem" in case:
        with pytest.raises(ValueError, match=re.escape(case["problem"])):
            aq.read_history(file_bytes(case), **options)
        return
    frame, caught = read_with_warnings(file_bytes(case), **options)
    rows = case["rows"]
    assert list(frame["line"]) == [row["line"] for row in rows]
    assert list(frame["kind"]) == [row["kind"] for row in rows]
    assert caught == [row["warning"] for row in rows if "warning" in row]
    assert frame.attrs["dialect"] == case["dialect"]
    for at, row in enumerate(rows):
        got = frame.iloc[at]
        if row["kind"] == "refused":
            assert got["refused"].startswith(row["why"]), got["refused"]
            assert got[INPUTS + FIGURES].isna().all() and got["notes"] == ""
            continue
        weighing = row["kind"] == "weighing"
        # A weighing's figures that need no impedance are those of any impedance.
        want = aq.report(**{key: "500" if text is None else text
                            for key, text in row["input"].items()})
        assert got["refused"] == ""
        assert (got["sex"], got["age"], got["height_cm"]) == \
            (want["input"]["sex"], want["input"]["age"], want["input"]["height_cm"])
        assert bits(got["weight_kg"]) == bits(want["input"]["weight_kg"])
        assert bits(got["hydration_pct"]) == bits(want["input"]["hydration_pct"])
        if weighing:
            assert got["impedance_ohm"] is pd.NA
        else:
            assert got["impedance_ohm"] == want["input"]["impedance_ohm"]
        for key in FIGURES:
            if weighing and key not in NEEDS_NO_IMPEDANCE:
                assert pd.isna(got[key]), key
            else:
                assert bits(got[key]) == bits(want[key]), (row["line"], key)
        marks = {key: mark for key, mark in want["notes"].items()
                 if not weighing or key in NEEDS_NO_IMPEDANCE}
        assert got["notes"] == notes_text(marks, weighing)


def test_columns_in_order_with_their_types():
    frame = aq.read_history(b"date,sex,age,height_cm,weight_kg,impedance,note\n"
                            b"2024-03-05,male,30,175,70.5,500,x\n")
    assert list(frame.columns) == ["line", *INPUTS, "date", *FIGURES, "notes", "kind", "refused"]
    types = {**{key: "float64" for key in FIGURES}, **{key: "Int32" for key in INT_FIGURES},
             "line": "int64", "sex": "object", "age": "Int32", "height_cm": "Int32",
             "weight_kg": "float64", "impedance_ohm": "Int32", "hydration_pct": "float64",
             "date": "datetime64[ns]", "notes": "object", "kind": "object", "refused": "object"}
    assert {key: str(dtype) for key, dtype in frame.dtypes.items()} == types
    assert "date" not in aq.read_history(b"sex,age,height_cm,weight_kg,impedance\n").columns


def as_path(data, folder):
    path = folder / "history.csv"
    path.write_bytes(data)
    return str(path)


SOURCES = {
    "bytearray": lambda data, folder: bytearray(data),
    "memoryview": lambda data, folder: memoryview(data),
    "binary file": lambda data, folder: io.BytesIO(data),
    "buffered file": lambda data, folder: io.BufferedReader(io.BytesIO(data), buffer_size=7),
    "text file": lambda data, folder: io.StringIO(data.decode("utf-8", "surrogateescape")),
    "path": as_path,
    "PathLike": lambda data, folder: pathlib.Path(as_path(data, folder)),
}


@pytest.mark.parametrize("source", SOURCES)
def test_every_source_reads_as_the_bytes_read(source, tmp_path):
    for case in CASES:
        data = file_bytes(case)
        if source == "text file" and data.startswith(b"\xff\xfe"):
            continue  # UTF-16 is no text Python reads as UTF-8
        options = case.get("options", {})
        if "problem" in case:
            with pytest.raises(ValueError, match=re.escape(case["problem"])):
                aq.read_history(SOURCES[source](data, tmp_path), **options)
            continue
        frame, caught = read_with_warnings(SOURCES[source](data, tmp_path), **options)
        from_bytes, caught_from_bytes = read_with_warnings(data, **options)
        assert_same_frame(frame, from_bytes)
        assert caught == caught_from_bytes


def test_a_text_file_of_many_byte_characters_over_many_blocks_reads_as_its_bytes():
    # More characters than bytes asked for in one read: each read of a text
    # file gives up to four bytes a character, handed on over several reads.
    lines = ["sex;age;height_cm;weight_kg;impedance;note"]
    lines += [f"female;{20 + i % 50};{150 + i % 40};{50 + i % 30},5;{400 + i % 500};"
              f"{'é€😀' * (i % 40)}" for i in range(40000)]
    text = "\n".join(lines) + "\n"
    assert len(text.encode()) > 3 << 20
    frame = aq.read_history(io.StringIO(text))
    assert_same_frame(frame, aq.read_history(text.encode()))
    assert (frame["kind"] == "reported").all()


def test_a_read_that_fails_raises_its_own_error():
    class FailingFile(io.RawIOBase):
        def __init__(self):
            self.reads = 0

        def readable(self):
            return True

        def readinto(self, into):
            self.reads += 1
            if self.reads > 1:
                raise OSError("the disk went away")
            data = b"sex,age,height_cm,weight_kg,impedance\nmale,30,175,70.5,500\n"
            into[:len(data)] = data
            return len(data)

    with pytest.raises(OSError, match="the disk went away"):
        aq.read_history(FailingFile())


WHOLE_NUMBER_FLOATS = next(c for c in CASES if c["name"].startswith("a whole-number float"))


def test_errors_raise_names_the_line_of_the_first_refused_row(tmp_path):
    data = file_bytes(WHOLE_NUMBER_FLOATS)
    with pytest.raises(ValueError,
                       match=r"^read_history: line 3: age: '30\.5' is not a whole number$"):
        aq.read_history(data, errors="raise")
    path = as_path(data, tmp_path)
    with pytest.raises(ValueError, match=f"^read_history: {re.escape(path)}: line 3: "):
        aq.read_history(path, errors="raise")
    weighings = b"sex,age,height_cm,weight_kg,impedance\nmale,30,175,70.5,\n"
    assert list(aq.read_history(weighings, errors="raise")["kind"]) == ["weighing"]


# Rows with a date and weight only: the profile gives the rest.
DATED = b"date,weight_kg,impedance\n2024-03-05,70.5,500\n"


@pytest.mark.parametrize("options, says", [
    ({"weight_unit": "stone"}, "read_history: weight_unit must be 'kg' or 'lb', got 'stone'"),
    ({"delimiter": "|"}, "read_history: delimiter must be ',', ';' or tab, got '|'"),
    ({"errors": "ignore"}, "read_history: errors must be 'raise' or 'coerce', got 'ignore'"),
    ({"hydration_pct": "lots"}, "hydration_pct: 'lots' is not a number"),
    ({"hydration_pct": 0}, "hydration_pct: 0 is out of range"),
    ({"sex": "x"}, "sex=: 'x' is not male, female, m, f, 1 or 2"),
    ({"height_cm": 20}, "height_cm=: '20' is out of range"),
    ({"height_cm": 175.5}, "height_cm=: '175.5' is not a whole number"),
    ({"birth_date": "1990-02-30"}, "birth_date=: "),
    ({"age": 30, "birth_date": "1990-01-01"}, "age= and birth_date= both give the age"),
], ids=lambda x: repr(x) if isinstance(x, dict) else None)
def test_keywords_refused_are_named_as_keywords(options, says):
    profile = {"sex": "male", "height_cm": 175, **({} if "birth_date" in options else {"age": 30}),
               **options}
    with pytest.raises(ValueError, match=re.escape(says)):
        aq.read_history(DATED, **profile)


@pytest.mark.parametrize("typed, text", [
    ({"height_cm": 175}, {"height_cm": "175"}),
    ({"height_cm": 175.0}, {"height_cm": "175"}),
    ({"height_cm": np.int32(175)}, {"height_cm": "175"}),
    ({"age": np.float64(30.0)}, {"age": "30"}),
    ({"sex": 2}, {"sex": "female"}),
    ({"birth_date": datetime.date(1993, 3, 6)}, {"birth_date": "1993-03-06"}),
    ({"birth_date": pd.Timestamp("1993-03-06")}, {"birth_date": "1993-03-06"}),
], ids=lambda x: repr(x))
def test_profile_values_of_python_types_read_as_their_text(typed, text):
    profile = {"sex": "male", "height_cm": "175"}
    if "birth_date" not in typed:
        profile["age"] = "30"
    typed_frame = aq.read_history(DATED, **{**profile, **typed})
    assert_same_frame(typed_frame, aq.read_history(DATED, **{**profile, **text}))
    assert typed_frame["kind"][0] == "reported"


def test_hydration_for_rows_without_their_own_read_as_batch_reads_it():
    data = (b"sex,age,height_cm,weight_kg,impedance,hydration\n"
            b"male,30,175,70.5,500,\nmale,30,175,70.5,500,71\n")
    frame = aq.read_history(data, hydration_pct="70,5")
    for at, hydration in enumerate([70.5, 71.0]):
        want = aq.report("male", 30, 175, 70.5, 500, hydration)
        assert bits(frame["hydration_pct"][at]) == bits(hydration)
        assert bits(frame["body_water_kg"][at]) == bits(want["body_water_kg"])


def test_dates_with_a_zone_are_utc_and_those_without_as_written():
    dates = {
        "2024-03-05": "2024-03-05T00:00",
        "2024-03-05 07:12": "2024-03-05T07:12",
        " 2024-03-05T07:12:30.1259+01:30 ": "2024-03-05T05:42:30.125",
        "2024-03-05T23:30-0200": "2024-03-06T01:30",
        "2024-03-05T07:12Z": "2024-03-05T07:12",
        "5 March 2024": "NaT",   # not read, and the row reported without it
        "2400-01-01": "NaT",     # beyond pandas' nanoseconds
    }
    data = "date,sex,age,height_cm,weight_kg,impedance\n" + "".join(
        f"{written},male,30,175,70.5,500\n" for written in dates)
    frame = aq.read_history(data.encode())
    assert (frame["kind"] == "reported").all()
    want = np.array(list(dates.values()), dtype="datetime64[ns]")
    assert (frame["date"].to_numpy().view(np.int64) == want.view(np.int64)).all()
