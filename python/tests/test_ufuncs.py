"""The ufuncs: every reference vector bit for bit, worked values as
scalars, broadcasting, out=, and which inputs numpy's casting refuses."""

import os
import sys
import warnings

import numpy as np
import pytest

import algorithm_quorin as aq
from conftest import assert_same_bits, same_bits

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "reference"))
import worked_examples  # noqa: E402  (the hand-worked figures, tests/reference/)

WORKED = [row for row in worked_examples.EXAMPLES if row[0] in aq.__all__]


def test_reference_vectors_bit_for_bit(reference_vectors):
    assert sorted(reference_vectors) == sorted(aq._ufuncs.__all__)
    for name, (arguments, expected) in reference_vectors.items():
        # NaN, infinite and huge arguments included: the formulas report no
        # floating-point error, whatever numpy's error state.
        with np.errstate(all="raise"):
            got = getattr(aq, name)(*arguments)
        assert_same_bits(name, arguments, got, expected)


@pytest.mark.parametrize("name, arguments, expected", WORKED,
                         ids=[f"{n}{a}" for n, a, _ in WORKED])
def test_worked_value_from_python_scalars(name, arguments, expected):
    got = getattr(aq, name)(*arguments)
    assert isinstance(got, np.float64 if isinstance(expected, float) else np.int32)
    assert_same_bits(name, arguments, got, np.asarray(expected, dtype=got.dtype))


def test_broadcasting_matches_element_by_element():
    sex = np.array([[1], [2], [3]], dtype=np.int32)          # column
    bmi = np.array([17.8, 22.8, 31.4, np.nan])                # row
    age = np.array([9, 12, 15, 40], dtype=np.int32)           # row
    got = aq.getBFR(sex, bmi, 500, age)
    assert got.shape == (3, 4)
    expected = np.array([[aq.getBFR(int(s), float(b), 500, int(a)) for b, a in zip(bmi, age)]
                         for s in sex[:, 0]])
    assert same_bits(got, expected).all()


def test_out_receives_the_result_and_strided_inputs_are_read_in_place():
    weight = np.arange(40.0, 130.0, 0.5)
    height = np.linspace(1.4, 2.0, weight.size * 2)[::2]      # a strided view
    out = np.full(weight.size, -1.0)
    assert aq.getBMI(weight, height, out=out) is out
    assert same_bits(out, [aq.getBMI(float(w), float(h)) for w, h in zip(weight, height)]).all()
    levels = np.zeros(weight.size, dtype=np.int32)
    aq.getUVI(1, weight, height, 40, 500, out=levels)
    assert (levels == [aq.getUVI(1, float(w), float(h), 40, 500) for w, h in zip(weight, height)]).all()


def test_integer_inputs_of_any_width_give_the_int32_results():
    ages = np.arange(-3, 120)
    expected = aq.getBodyAge(ages.astype(np.int32), 25.0, 1)
    for dtype in (np.int8, np.int16, np.int64, np.uint8, np.uint16, np.uint32):
        if np.iinfo(dtype).min > ages.min():
            continue
        assert (aq.getBodyAge(ages.astype(dtype), 25.0, 1) == expected).all(), dtype
    assert (aq.getBodyAge(ages.tolist(), 25.0, 1) == expected).all()


# (ufunc, arguments, what numpy raises): a float where an int is meant, and
# types that no loop takes.
REFUSED = [
    ("getHeight", (np.array([175.0]),), TypeError),
    ("getHeight", (175.0,), TypeError),
    ("getBFR", (1, 22.8, 500, np.array([30.5])), TypeError),
    ("getBFR", (np.float32(1), 22.8, 500, 30), TypeError),
    ("getSFR", (1, 30, np.array([17.7 + 1j])), TypeError),
    ("getHeight", (np.array([175], dtype=np.uint64),), TypeError),
    ("getBMI", (np.array(["70"]), 1.75), TypeError),
    ("getHeight", (2**70,), TypeError),
]


@pytest.mark.parametrize("name, arguments, error", REFUSED,
                         ids=[f"{n}{tuple(map(repr, a))}" for n, a, _ in REFUSED])
def test_casting_refuses(name, arguments, error):
    with pytest.raises(error):
        getattr(aq, name)(*arguments)


@pytest.mark.parametrize("name, arguments", [
    ("getHeight", (2**31,)),
    ("getBodyAge", (-2**31 - 1, 22.0, 1)),
    ("getBFR", (1, 22.8, np.array([500, 2**40]), 30)),
    ("getBMR", (1, 70.0, 1.75, np.array([30, 30]), np.array([500, -2**35]))),
])
def test_an_int_beyond_32_bits_is_an_invalid_value(name, arguments):
    with np.errstate(invalid="raise"), pytest.raises(FloatingPointError):
        getattr(aq, name)(*arguments)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        got = np.atleast_1d(getattr(aq, name)(*arguments))
    no_figure = np.isnan(got) if got.dtype == np.float64 else got == np.iinfo(np.int32).min
    assert no_figure[-1], "the value that does not fit gives no figure"
    assert not no_figure[:-1].any(), "the values that fit are computed"


def test_docstring_is_the_header_comment_with_the_parameter_names():
    doc = aq.getBFR.__doc__
    assert "getBFR(sex: int32, bmi: float64, impedance: int32, age: int32) -> float64" in doc
    assert "Note the order: impedance before age." in doc
    assert aq.getBFR.nin == 4 and aq.getBFR.nout == 1
