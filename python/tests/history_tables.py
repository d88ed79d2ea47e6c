"""A generated history as a pandas DataFrame with every kind of row the
report knows: both sexes in both spellings, children below the age gates,
weighings (no impedance), a hydration given or empty, and rows the report
refuses; for the Parquet and DuckDB tests."""

import numpy as np
import pandas as pd

import algorithm_quorin as aq


def history(n, seed=36):
    rng = np.random.default_rng(seed)
    sex = rng.choice(np.array(["male", "female", "M", "2"], dtype=object), n)
    age = rng.integers(3, 90, n)
    frame = pd.DataFrame({
        "person": [f"p{i % 97}" for i in range(n)],
        "sex": sex,
        "age": age,
        "height_cm": rng.integers(120, 200, n),
        "weight_kg": np.round(rng.uniform(30.0, 150.0, n), 2),
        "impedance": rng.integers(250, 900, n).astype(np.float64),
        "hydration": np.where(rng.random(n) < 0.5, np.nan, np.round(rng.uniform(65, 80, n), 1)),
    })
    frame.loc[frame.index % 11 == 3, "impedance"] = np.nan        # weighings
    frame.loc[frame.index % 29 == 5, "sex"] = "x"                 # refused: the sex code
    frame.loc[frame.index % 31 == 7, "height_cm"] = 0             # refused: the height
    return frame


def float_bits(column):
    """A figure column as uint64 bit patterns, a missing value (NaN, NA or
    null: no figure) as one pattern, all ones."""
    values = pd.Series(column).to_numpy(dtype=np.float64, na_value=np.nan)
    return np.where(np.isnan(values), np.uint64(2**64 - 1), values.view(np.uint64))


def assert_same_report(got, want):
    """got (a DataFrame read back from Arrow) holds report_frame()'s want:
    every figure bit for bit (NaN, NA and null alike), notes and refused."""
    for key in want.columns:
        if key in ("notes", "refused"):
            assert list(got[key]) == list(want[key]), key
        else:
            assert (float_bits(got[key]) == float_bits(want[key])).all(), key


FIGURES = [k for k in aq.report("male", 30, 175, 70.0, 500) if k not in ("input", "notes")]
