"""The ufuncs on a Dask cluster: two worker processes on 127.0.0.1 compute
body fat and BMR for a few million generated measurements, chunk by chunk,
with the bits of the same arrays computed in this process."""

import logging

import numpy as np
import pytest

from conftest import body_fat_and_bmr

da = pytest.importorskip("dask.array")
distributed = pytest.importorskip("distributed")

N = 3_000_000
CHUNK = 250_000


def generated(n, chunk):
    """Measurements as Dask arrays, generated on the workers."""
    rng = da.random.RandomState(20240607)
    return {
        "sex_code": rng.randint(1, 3, n, chunks=chunk).astype(np.int32),
        "age": rng.randint(5, 90, n, chunks=chunk).astype(np.int32),
        "height_cm": rng.randint(120, 210, n, chunks=chunk).astype(np.int32),
        "weight_kg": da.round(rng.uniform(20.0, 160.0, n, chunks=chunk), 1),
        "impedance_ohm": rng.randint(200, 900, n, chunks=chunk).astype(np.int32),
    }


def test_two_worker_processes_give_the_in_process_bits():
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  host="127.0.0.1", scheduler_port=0, dashboard_address=None,
                                  silence_logs=logging.ERROR) as cluster, \
            distributed.Client(cluster, timeout=60) as client:
        # Time limits, so that a broken worker fails the test instead of
        # hanging it; the with-blocks shut the cluster down either way.
        client.wait_for_workers(2, timeout=60)
        m = generated(N, CHUNK)
        fat, bmr = body_fat_and_bmr(m)
        futures = client.compute([m, fat, bmr])
        distributed.wait(futures, timeout=120)
        inputs, fat, bmr = client.gather(futures)
        # Each worker did part of the work, with the package it imported.
        loaded = client.run(lambda: "algorithm_quorin" in __import__("sys").modules)
        assert list(loaded.values()) == [True, True]
    assert fat.shape == (N,) and bmr.dtype == np.int32
    local_fat, local_bmr = body_fat_and_bmr(inputs)
    assert (fat.view(np.uint64) == local_fat.view(np.uint64)).all()
    assert (bmr == local_bmr).all()
