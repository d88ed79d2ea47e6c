"""Reports of measurements held in Parquet (or any Arrow data), block by
block: Parquet in, report_frame() on each record batch, Parquet out, on one
machine with pyarrow, and across workers with Dask.

    import algorithm_quorin.parquet as aqp
    aqp.report_parquet("history.parquet", "figures.parquet", keep=["person", "date"])

    import dask.dataframe as dd
    frame = dd.read_parquet("history/")
    aqp.report_dask(frame, keep=["person", "date"]).to_parquet("figures/")

The input columns are found by name as report_frame() finds them (sex, age,
height_cm, weight_kg or weight_lb, impedance, optionally hydration), a null
being an empty cell. The output has the columns named in keep as they came,
every figure in report order (float64; visceral_fat_index, bmr_kcal and
body_age int32; null where a row has none: a refused row's, and a
weighing's figures that need an impedance), notes ("key:mark;key:mark" as
quorin batch writes them, "" for none) and, with errors="coerce" (the
default here), refused: a refused row's reasons as batch gives them, its
figures null, "" for the others. With errors="raise" the first refused row
raises ValueError and nothing more is written.

Every block has the same schema, whatever its rows, so the blocks make one
Parquet file or one dataset. Needs pyarrow (pip install
'algorithm-quorin[parquet]'; Dask: [dask] as well).
"""

from collections import deque
from concurrent.futures import ThreadPoolExecutor
from typing import TYPE_CHECKING, Any, Dict, Iterable, Iterator, List, Optional, Sequence

import numpy as np

from . import _report_core
from ._report import report_frame

if TYPE_CHECKING:
    import pandas
    import pyarrow

__all__ = ["report_batch", "report_dask", "report_meta", "report_parquet", "report_partition",
           "report_schema", "report_table"]


def _figure_fields(errors: str) -> "List[pyarrow.Field]":
    import pyarrow as pa

    fields = [pa.field(key, pa.int32() if is_int else pa.float64())
              for key, is_int in zip(_report_core.FIGURE_KEYS, _report_core.FIGURE_IS_INT)]
    fields.append(pa.field("notes", pa.string()))
    if errors == "coerce":
        fields.append(pa.field("refused", pa.string()))
    return fields


def _check(errors: str) -> None:
    if errors not in ("raise", "coerce"):
        raise ValueError(f"errors must be 'raise' or 'coerce', got {errors!r}")


def report_schema(schema: "pyarrow.Schema", errors: str = "coerce",
                  keep: Sequence[str] = ()) -> "pyarrow.Schema":
    """The schema of the report of rows of schema: the kept columns' fields,
    then the figures, notes and (errors="coerce") refused."""
    import pyarrow as pa

    _check(errors)
    kept = [schema.field(name) for name in keep]
    return pa.schema(kept + _figure_fields(errors))


def _cells(column: Any) -> Any:
    """An Arrow column as the report core takes a column: float64 with NaN
    for null where every value is a number a double holds exactly (ints of
    at most 53 bits, floats), text as objects (None for null, each distinct
    text one object), anything else as pandas would give it to
    report_frame()."""
    import pyarrow as pa
    import pyarrow.compute as pc

    if isinstance(column, pa.ChunkedArray):
        column = column.combine_chunks()
    kind = column.type
    if pa.types.is_dictionary(kind) and (pa.types.is_string(kind.value_type)
                                         or pa.types.is_large_string(kind.value_type)):
        return _text_objects(column.dictionary, column.indices)
    if pa.types.is_string(kind) or pa.types.is_large_string(kind):
        encoded = column.dictionary_encode()
        return _text_objects(encoded.dictionary, encoded.indices)
    if pa.types.is_floating(kind):
        return pc.cast(column, pa.float64()).fill_null(np.nan).to_numpy(zero_copy_only=False)
    if pa.types.is_integer(kind):
        bounds = pc.min_max(column).as_py()
        if bounds["min"] is None or (bounds["min"] > -2**53 and bounds["max"] < 2**53):
            return pc.cast(column, pa.float64()).fill_null(np.nan).to_numpy(zero_copy_only=False)
    from ._report import _cells as frame_cells

    return frame_cells(column.to_pandas())


def _text_objects(dictionary: "pyarrow.Array", indices: "pyarrow.Array") -> Any:
    """The texts of a dictionary-encoded column as objects, None for null."""
    texts = np.append(dictionary.to_numpy(zero_copy_only=False).astype(object), None)
    return texts[indices.fill_null(len(texts) - 1).to_numpy(zero_copy_only=False)]


def _figure_array(values: Any, field: "pyarrow.Field") -> "pyarrow.Array":
    """A figure's column of the core's (float64, NaN where a row has none)
    as Arrow, null where NaN: float64, or int32 for an int figure."""
    import pyarrow as pa

    missing = np.isnan(values)
    lacking = missing if missing.any() else None
    if pa.types.is_int32(field.type):
        values = np.where(missing, 0, values).astype(np.int32) if lacking is not None \
            else values.astype(np.int32)
    return pa.array(values, type=field.type, mask=lacking)


def _texts_at(rows: Any, texts: Sequence[str], length: int) -> "pyarrow.Array":
    """A string array of length rows, texts[k] at rows[k] (in increasing
    order), "" everywhere else; built from offsets, without an object a row."""
    import pyarrow as pa

    encoded = [t.encode("utf-8") for t in texts]
    sizes = np.zeros(length, dtype=np.int64)
    sizes[np.asarray(rows, dtype=np.int64)] = [len(e) for e in encoded]
    offsets = np.concatenate(([0], np.cumsum(sizes))).astype(np.int32)
    return pa.Array.from_buffers(pa.string(), length,
                                 [None, pa.py_buffer(offsets), pa.py_buffer(b"".join(encoded))])


def report_batch(batch: "pyarrow.RecordBatch", errors: str = "coerce",
                 keep: Sequence[str] = ()) -> "pyarrow.RecordBatch":
    """The report of one record batch (or table) as a record batch of
    report_schema(batch.schema, errors, keep): report_frame()'s of the
    batch's rows, straight from the Arrow columns to the report core and
    back (no DataFrame in between)."""
    import pandas as pd
    import pyarrow as pa

    schema = report_schema(batch.schema, errors, keep)
    positions, pounds, labels, problem = _report_core.frame_columns(list(batch.schema.names))
    if problem is not None:
        raise ValueError(f"report_frame: {problem}")
    cells = tuple(None if at is None else _cells(batch.column(at)) for at in positions)
    table = _report_core.report_block(cells, labels, pounds, (pd.NA, pd.NaT), errors == "raise")
    refused_rows = table["refused_rows"]
    if errors == "raise" and refused_rows.size > 0:
        raise ValueError(f"report_frame: row {int(refused_rows[0])}: {table['refused'][0]}")
    arrays: List[Any] = [batch.column(batch.schema.get_field_index(name)) for name in keep]
    if isinstance(batch, pa.Table):
        arrays = [a.combine_chunks() for a in arrays]
    figures = list(schema)[len(keep):len(keep) + len(_report_core.FIGURE_KEYS)]
    arrays += [_figure_array(values, field) for values, field in zip(table["figures"], figures)]
    arrays.append(pa.array(table["notes"], type=pa.string()))
    if errors == "coerce":
        arrays.append(_texts_at(refused_rows, table["refused"], batch.num_rows))
    return pa.RecordBatch.from_arrays(arrays, schema=schema)


def _in_order(work: Any, items: Iterable[Any], threads: int) -> Iterator[Any]:
    """work(item) for each item, in order, at most 2 * threads at a time."""
    if threads <= 1:
        for item in items:
            yield work(item)
        return
    with ThreadPoolExecutor(threads) as pool:
        pending: "deque[Any]" = deque()
        for item in items:
            pending.append(pool.submit(work, item))
            if len(pending) >= 2 * threads:
                yield pending.popleft().result()
        while pending:
            yield pending.popleft().result()


def report_table(table: "pyarrow.Table", errors: str = "coerce", keep: Sequence[str] = (),
                 batch_rows: int = 1 << 18, threads: int = 1) -> "pyarrow.Table":
    """The report of every row of an Arrow table, batch_rows at a time, on
    threads threads (the report core runs without the GIL)."""
    import pyarrow as pa

    schema = report_schema(table.schema, errors, keep)
    batches = table.to_batches(max_chunksize=batch_rows)
    done = _in_order(lambda b: report_batch(b, errors, keep), batches, threads)
    return pa.Table.from_batches(list(done), schema=schema)


def report_parquet(source: Any, destination: Any, errors: str = "coerce",
                   keep: Sequence[str] = (), batch_rows: int = 1 << 18, threads: int = 1,
                   compression: str = "snappy") -> Dict[str, int]:
    """Reads the Parquet file source batch_rows rows at a time, reports each
    batch (on threads threads, in order) and writes the reports to the
    Parquet file destination, one row group a batch, the rows in source's
    order. Memory holds a few batches, never the file. Returns {"rows": ...,
    "refused": ...}. source and destination are paths or files, as pyarrow
    takes them."""
    import pyarrow.parquet as pq

    _check(errors)
    reader = pq.ParquetFile(source)
    schema = report_schema(reader.schema_arrow, errors, keep)
    # Only the columns the report reads and the kept ones.
    wanted = _wanted(reader.schema_arrow.names, keep)
    batches = reader.iter_batches(batch_size=batch_rows, columns=wanted, use_threads=True)
    rows = refused = 0
    with pq.ParquetWriter(destination, schema, compression=compression,
                          use_dictionary=_dictionary_columns(schema, keep)) as writer:
        for done in _in_order(lambda b: report_batch(b, errors, keep), batches, threads):
            writer.write_batch(done)
            rows += done.num_rows
            if errors == "coerce":
                column = done.column(done.schema.get_field_index("refused"))
                refused += done.num_rows - _count_empty(column)
    return {"rows": rows, "refused": refused}


def _dictionary_columns(schema: "pyarrow.Schema", keep: Sequence[str]) -> List[str]:
    """The columns worth a dictionary in Parquet: those of few distinct
    values (the kept ones, the int figures, the height and the BMI, notes
    and refused). The other figures take nearly as many values as rows,
    where trying a dictionary first costs as long again as writing them."""
    few = {"height_m", "bmi", "notes", "refused"}
    few.update(k for k, is_int in zip(_report_core.FIGURE_KEYS, _report_core.FIGURE_IS_INT)
               if is_int)
    return [name for name in schema.names if name in few or name in keep]


def _count_empty(column: "pyarrow.Array") -> int:
    import pyarrow.compute as pc

    return int(pc.sum(pc.equal(pc.binary_length(column), 0)).as_py() or 0)


def _wanted(names: Sequence[str], keep: Sequence[str]) -> List[str]:
    """Of names, the columns report_frame() reads and those in keep."""
    positions = _report_core.frame_columns(list(names))[0]
    read = {names[at] for at in positions if at is not None}
    return [name for name in names if name in read or name in keep]


def report_meta(keep_meta: Optional["pandas.DataFrame"] = None,
                errors: str = "coerce") -> "pandas.DataFrame":
    """An empty DataFrame of report_partition()'s columns and dtypes (Dask's
    meta): keep_meta's columns, float64 figures, Int32 int figures, notes
    and (errors="coerce") refused as objects."""
    import pandas as pd

    _check(errors)
    meta = pd.DataFrame(index=pd.RangeIndex(0)) if keep_meta is None else keep_meta.iloc[:0].copy()
    for key, is_int in zip(_report_core.FIGURE_KEYS, _report_core.FIGURE_IS_INT):
        meta[key] = pd.array([], dtype="Int32" if is_int else np.float64)
    meta["notes"] = pd.array([], dtype=object)
    if errors == "coerce":
        meta["refused"] = pd.array([], dtype=object)
    return meta


def report_partition(frame: "pandas.DataFrame", errors: str = "coerce",
                     keep: Sequence[str] = ()) -> "pandas.DataFrame":
    """report_frame() of one partition with the kept columns first and the
    int figures always nullable Int32, so that every partition has
    report_meta()'s dtypes (Dask's map_partitions, to_parquet)."""
    figures = report_frame(frame, errors=errors)
    for key, is_int in zip(_report_core.FIGURE_KEYS, _report_core.FIGURE_IS_INT):
        if is_int and figures[key].dtype != "Int32":
            figures[key] = figures[key].astype("Int32")
    if keep:
        figures = frame[list(keep)].join(figures)
    return figures


def report_dask(frame: Any, errors: str = "coerce", keep: Sequence[str] = ()) -> Any:
    """The report of a Dask DataFrame, partition by partition on its
    workers, as a Dask DataFrame of report_meta()'s columns, with the
    partitions and index of frame: .to_parquet() writes it."""
    _check(errors)
    meta = report_meta(frame._meta[list(keep)], errors)
    return frame.map_partitions(report_partition, errors=errors, keep=tuple(keep), meta=meta)
