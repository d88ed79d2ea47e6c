"""Parquet in, the report block by block, Parquet out: on one machine
(report_parquet, in order on threads) and across two Dask worker processes
on 127.0.0.1 (read_parquet, report_dask, to_parquet), each against
report_frame() of the whole history bit for bit, notes and refusals kept."""

import logging

import numpy as np
import pytest

import algorithm_quorin as aq
from history_tables import FIGURES, assert_same_report, history

pa = pytest.importorskip("pyarrow")
pq = pytest.importorskip("pyarrow.parquet")
aqp = pytest.importorskip("algorithm_quorin.parquet")

N = 60_000


@pytest.fixture(scope="module")
def frame():
    return history(N)


@pytest.fixture(scope="module")
def want(frame):
    return aq.report_frame(frame, errors="coerce")


@pytest.mark.parametrize("threads", [1, 4])
def test_report_parquet_keeps_every_row_in_place(tmp_path, frame, want, threads):
    source, destination = tmp_path / "history.parquet", tmp_path / "figures.parquet"
    pq.write_table(pa.Table.from_pandas(frame, preserve_index=False), source,
                   row_group_size=10_000)
    counts = aqp.report_parquet(source, destination, keep=["person"], batch_rows=7_000,
                                threads=threads)
    assert counts == {"rows": N, "refused": int((want["refused"] != "").sum())}
    written = pq.ParquetFile(destination)
    assert written.metadata.num_row_groups == -(-N // 7_000)
    schema = written.schema_arrow
    assert schema.names == ["person"] + list(want.columns)
    assert [schema.field(k).type for k in ("bmi", "bmr_kcal", "notes")] == \
        [pa.float64(), pa.int32(), pa.string()]
    got = written.read().to_pandas()
    assert list(got["person"]) == list(frame["person"])
    assert_same_report(got, want)
    # No figure is NaN in the file: a row without one has null.
    table = written.read()
    for key in FIGURES:
        assert table[key].null_count == int(want[key].isna().sum()), key


def test_errors_raise_stops_at_the_first_refused_row(tmp_path, frame):
    source = tmp_path / "history.parquet"
    pq.write_table(pa.Table.from_pandas(frame.iloc[:1000], preserve_index=False), source)
    with pytest.raises(ValueError, match=r"^report_frame: row 5: sex: 'x' is not male"):
        aqp.report_parquet(source, tmp_path / "figures.parquet", errors="raise")
    fine = frame[(frame["sex"] != "x") & (frame["height_cm"] != 0)].iloc[:1000]
    table = aqp.report_table(pa.Table.from_pandas(fine, preserve_index=False), errors="raise",
                             batch_rows=300)
    assert "refused" not in table.schema.names
    assert_same_report(table.to_pandas(), aq.report_frame(fine.reset_index(drop=True)))


def test_two_dask_workers_write_what_report_frame_gives(tmp_path, frame, want):
    dd = pytest.importorskip("dask.dataframe")
    distributed = pytest.importorskip("distributed")
    source, destination = tmp_path / "history", tmp_path / "figures"
    dd.from_pandas(frame, npartitions=6).to_parquet(source, engine="pyarrow")
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  host="127.0.0.1", scheduler_port=0, dashboard_address=None,
                                  silence_logs=logging.ERROR) as cluster, \
            distributed.Client(cluster, timeout=60) as client:
        client.wait_for_workers(2, timeout=60)
        history_frame = dd.read_parquet(source, engine="pyarrow")
        figures = aqp.report_dask(history_frame, keep=["person"])
        assert list(figures.columns) == ["person"] + list(want.columns)
        future = client.compute(figures.to_parquet(destination, engine="pyarrow", compute=False))
        distributed.wait(future, timeout=120)
        future.result()
        loaded = client.run(lambda: "algorithm_quorin.parquet" in __import__("sys").modules)
        assert list(loaded.values()) == [True, True]
    got = pq.read_table(destination).to_pandas()
    assert len(got) == N and list(got.index) == list(frame.index)
    assert list(got["person"]) == list(frame["person"])
    assert_same_report(got, want)
    assert got["bmr_kcal"].dtype == "Int32" or np.issubdtype(got["bmr_kcal"].dtype, np.floating)


def arrow_history(n=3_000, seed=8):
    """A history as Arrow columns of the types a Parquet file brings, each
    with nulls: text, dictionary and large text for sex; ints of several
    widths; float32 and float64."""
    rng = np.random.default_rng(seed)
    nulls = rng.random(n) < 0.03
    sex = rng.choice(np.array(["male", "female", "M", "2", " f ", "x", ""], dtype=object), n)
    columns = {
        "sex": pa.array(sex, mask=nulls),
        "age": pa.array(rng.integers(3, 90, n).astype(np.int32), mask=np.roll(nulls, 1)),
        "height_cm": pa.array(rng.integers(120, 200, n).astype(np.int16)),
        "weight_kg": pa.array(np.round(rng.uniform(30.0, 150.0, n), 1), mask=np.roll(nulls, 2)),
        "impedance": pa.array(rng.integers(250, 900, n).astype(np.int32), mask=np.roll(nulls, 3)),
        "hydration": pa.array(np.round(rng.uniform(60, 80, n), 1).astype(np.float32),
                              mask=rng.random(n) < 0.5),
    }
    return pa.table(columns)


@pytest.mark.parametrize("change", [
    {},
    {"sex": lambda c: c.dictionary_encode()},
    {"sex": lambda c: c.cast(pa.large_string())},
    {"age": lambda c: c.cast(pa.uint8()), "impedance": lambda c: c.cast(pa.float64())},
    # An int a double would round is read as its text, as report() reads it.
    {"age": lambda c: pa.concat_arrays([pa.array([2**53 + 1], pa.int64()), c.cast(pa.int64())[1:]])},
    {"height_cm": lambda c: c.cast(pa.float32()), "age": lambda c: c.cast(pa.string())},
    {"age": lambda c: pa.array([True] * len(c))},
])
def test_report_batch_of_arrow_types_is_report_frame_of_the_same_rows(change):
    table = arrow_history()
    for name, make in change.items():
        table = table.set_column(table.schema.get_field_index(name), name,
                                 make(table[name].combine_chunks()))
    want = aq.report_frame(table.to_pandas(), errors="coerce")
    assert (want["refused"] != "").any()
    got = aqp.report_batch(table.to_batches()[0])
    assert_same_report(got.to_pandas(), want)
