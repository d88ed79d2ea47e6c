"""Many threads calling the ufuncs at once (numpy runs the loops without the
GIL) give the bits of a single call."""

from concurrent.futures import ThreadPoolExecutor

import numpy as np

from conftest import body_fat_and_bmr
from population import measurements


def test_threads_give_identical_bits():
    m = measurements(200_000, seed=3)
    fat, bmr = body_fat_and_bmr(m)
    with ThreadPoolExecutor(max_workers=8) as pool:
        results = list(pool.map(lambda _: body_fat_and_bmr(m), range(32)))
    for got_fat, got_bmr in results:
        assert (got_fat.view(np.uint64) == fat.view(np.uint64)).all()
        assert (got_bmr == bmr).all()
