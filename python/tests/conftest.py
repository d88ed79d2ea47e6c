"""What the package's tests share: the reference vectors, bit patterns, and
the paths CTest passes in the environment (QUORIN_REFERENCE_VECTORS for the
vector file, QUORIN_TOOL for the quorin program)."""

import os
import struct

import numpy as np
import pytest

import algorithm_quorin as aq

DTYPES = {"i": np.int32, "d": np.float64}


def hex_bits(x):
    """A double's bit pattern, or an int, as text for failure messages."""
    if isinstance(x, (float, np.floating)):
        return struct.pack(">d", float(x)).hex()
    return str(int(x))


def same_bits(got, expected):
    """Element-wise: identical bit patterns, or both NaN (any NaN)."""
    got, expected = np.asarray(got), np.asarray(expected)
    if got.dtype != expected.dtype:
        return np.zeros(np.broadcast(got, expected).shape, dtype=bool)
    if got.dtype == np.float64:
        return (got.view(np.uint64) == expected.view(np.uint64)) | (np.isnan(got) & np.isnan(expected))
    return got == expected


def assert_same_bits(name, arguments, got, expected):
    """Fails naming the first differing calls with arguments, got and expected."""
    ok = same_bits(got, expected)
    if ok.all():
        return
    rows = []
    for i in np.flatnonzero(~ok.ravel())[:5]:
        args = " ".join(hex_bits(np.broadcast_to(a, ok.shape).ravel()[i]) for a in arguments)
        rows.append(f"{name}({args}): got {hex_bits(np.ravel(got)[i])}, "
                    f"expected {hex_bits(np.ravel(expected)[i])}")
    pytest.fail(f"{int((~ok).sum())} of {ok.size} differ:\n" + "\n".join(rows))


def assert_same_frame(got, expected):
    """The same columns, types, index and values: float columns bit for bit."""
    assert list(got.columns) == list(expected.columns)
    assert list(got.dtypes) == list(expected.dtypes)
    assert got.index.equals(expected.index)
    for key in got.columns:
        if got[key].dtype == np.float64:
            got_bits = got[key].to_numpy().view(np.uint64)
            assert (got_bits == expected[key].to_numpy().view(np.uint64)).all(), key
        else:
            assert got[key].equals(expected[key]), key


def notes_text(notes, weighing=False):
    """A report's notes as quorin batch writes them: "key:mark;key:mark",
    after impedance_ohm:not_measured for a weighing."""
    words = ["impedance_ohm:not_measured"] if weighing else []
    return ";".join(words + [f"{key}:{mark}" for key, mark in notes.items()])


def _value(token):
    kind, text = token.split(":", 1)
    return kind, int(text) if kind == "i" else struct.unpack(">d", bytes.fromhex(text))[0]


@pytest.fixture(scope="session")
def reference_vectors():
    """{export: (argument arrays, expected array)} from the vector file."""
    path = os.environ.get("QUORIN_REFERENCE_VECTORS")
    if not path:
        pytest.skip("QUORIN_REFERENCE_VECTORS is not set")
    calls = {}
    with open(path, encoding="ascii") as vectors:
        for line in vectors:
            if line.startswith("#") or not line.strip():
                continue
            left, right = line.split(" -> ")
            name, *arguments = left.split()
            calls.setdefault(name, []).append([_value(t) for t in arguments] + [_value(right.strip())])
    arrays = {}
    for name, rows in calls.items():
        columns = list(zip(*rows))
        typed = [np.array([v for _, v in column], dtype=DTYPES[column[0][0]]) for column in columns]
        arrays[name] = (typed[:-1], typed[-1])
    return arrays


@pytest.fixture(scope="session")
def tool():
    path = os.environ.get("QUORIN_TOOL")
    if not path:
        pytest.skip("QUORIN_TOOL is not set")
    return path


def body_fat_and_bmr(m):
    """Body fat rate and basal metabolic rate along the call order."""
    height = aq.getHeight(m["height_cm"])
    bmi = aq.getBMI(m["weight_kg"], height)
    return (aq.getBFR(m["sex_code"], bmi, m["impedance_ohm"], m["age"]),
            aq.getBMR(m["sex_code"], m["weight_kg"], height, m["age"], m["impedance_ohm"]))
