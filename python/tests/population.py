"""Generated plausible measurements, for the tests and bench/python_ufuncs.py."""

import numpy as np


def measurements(n, seed=12):
    """n measurements (both sexes in random order, ages 10 to 79, 140 to
    199 cm, 40 to 130 kg, 300 to 799 ohm) as the int32/float64
    arrays the ufuncs take, under a report's input names."""
    rng = np.random.default_rng(seed)
    return {
        "sex_code": rng.integers(1, 3, n, dtype=np.int32),
        "age": rng.integers(10, 80, n, dtype=np.int32),
        "height_cm": rng.integers(140, 200, n, dtype=np.int32),
        "weight_kg": np.round(rng.uniform(40.0, 130.0, n), 1),
        "impedance_ohm": rng.integers(300, 800, n, dtype=np.int32),
        "hydration_pct": np.full(n, 73.2),
    }
