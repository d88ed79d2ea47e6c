"""The thirteen functions on a DuckDB connection, and the report of a query's
rows as a relation.

    >>> import duckdb, algorithm_quorin.duckdb
    >>> con = duckdb.connect()
    >>> algorithm_quorin.duckdb.register(con)
    >>> con.sql("SELECT getBFR(1, 22.8, 500, 30)").fetchone()
    (17.7125716109557,)

register() declares each function under its export's name (DuckDB matches
names in any case: getbfr is getBFR) with the SQL types of its C parameters
and result: int is INTEGER, double is DOUBLE. DuckDB hands a function whole
vectors as Arrow arrays; each runs through the package's ufunc in one call,
so a query computes the bits the C library does, at about the ufuncs' speed
plus DuckDB's scan. A row with a NULL argument gets NULL; NaN and the
infinities are DOUBLE values like any other and go through the formulas.
DuckDB casts a SMALLINT or TINYINT argument to INTEGER and an INTEGER or
FLOAT to DOUBLE, as C would; a DOUBLE or DECIMAL where an INTEGER is meant
or a BIGINT is refused when the query is bound (cast it, e.g. age::INTEGER).

report() runs the rows of a query or relation through report_frame() in
blocks and gives the figures, the notes and the refusals as a relation on
the same connection (see its documentation).

Needs duckdb and pyarrow: pip install 'algorithm-quorin[duckdb]'.
"""

from typing import TYPE_CHECKING, Any, Iterable, Iterator, Sequence, Union

import numpy as np

from . import _ufuncs

if TYPE_CHECKING:
    import duckdb
    import pyarrow

__all__ = ["SQL_TYPES", "register", "report", "signature"]

# numpy's type character of a ufunc loop -> DuckDB's type of the C type.
SQL_TYPES = {"i": "INTEGER", "d": "DOUBLE"}
_NUMPY_TYPES = {"i": np.int32, "d": np.float64}


def signature(name: str) -> "tuple[list[str], str]":
    """(parameter types, result type) in SQL of an export, read from its
    ufunc's int32/float64 loop: the C signature."""
    loop = getattr(_ufuncs, name).types[0]
    arguments, result = loop.split("->")
    return [SQL_TYPES[code] for code in arguments], SQL_TYPES[result]


def _numbers(column: Any, code: str) -> "tuple[np.ndarray, Any]":
    """A column DuckDB passed (an Arrow array or chunked array) as the
    ufunc's dtype, and its validity (None where every row is valid)."""
    import pyarrow as pa

    if isinstance(column, pa.ChunkedArray):
        column = column.combine_chunks() if column.num_chunks != 1 else column.chunk(0)
    valid = None
    if column.null_count:
        valid = column.is_valid().to_numpy(zero_copy_only=False)
        column = column.fill_null(0)
    values = column.to_numpy(zero_copy_only=False)
    return values.astype(_NUMPY_TYPES[code], copy=False), valid


def _vectorised(ufunc: Any, codes: str) -> Any:
    """A function of len(codes) parameters (DuckDB counts them) that runs
    ufunc over the Arrow columns DuckDB passes, NULL where any argument is."""
    import pyarrow as pa

    def columns(*arguments):  # type: ignore[no-untyped-def]  (DuckDB reads annotations)
        arrays = []
        valid = None
        for column, code in zip(arguments, codes):
            values, column_valid = _numbers(column, code)
            arrays.append(values)
            if column_valid is not None:
                valid = column_valid if valid is None else valid & column_valid
        result = ufunc(*arrays)
        return pa.array(result, mask=None if valid is None else ~valid)

    names = ", ".join(f"{ufunc.__name__}_{i}" for i in range(len(codes)))
    namespace = {"columns": columns}
    exec(f"def {ufunc.__name__}({names}):\n    return columns({names})\n", namespace)
    return namespace[ufunc.__name__]


def register(connection: "duckdb.DuckDBPyConnection") -> None:
    """Registers the thirteen functions on connection, each as a vectorised
    (Arrow) function of its export's name and C types. Registering twice on
    one connection raises, as DuckDB does for any function name."""
    for name in _ufuncs.__all__:
        ufunc = getattr(_ufuncs, name)
        parameters, result = signature(name)
        codes = ufunc.types[0].split("->")[0]
        connection.create_function(name, _vectorised(ufunc, codes), parameters, result,
                                   type="arrow", side_effects=False)


def report_batches(batches: Iterable["pyarrow.RecordBatch"], errors: str = "coerce",
                   keep: Sequence[str] = ()) -> Iterator["pyarrow.RecordBatch"]:
    """Each record batch's report, as a record batch: the columns named in
    keep as they are, then report_frame()'s columns (every figure, notes,
    and refused with errors="coerce"). The schema is the same for every
    batch: the figures float64 and the int figures int32, null where a row
    has none."""
    from .parquet import report_batch

    for batch in batches:
        yield report_batch(batch, errors=errors, keep=keep)


def report(connection: "duckdb.DuckDBPyConnection",
           query: Union[str, "duckdb.DuckDBPyRelation"], errors: str = "coerce",
           keep: Sequence[str] = (), batch_rows: int = 1 << 20) -> "duckdb.DuckDBPyRelation":
    """The report of every row of a query (SQL text) or relation, as a
    relation on connection, in the rows' order: the columns named in keep
    (an id, a date) as they are, every figure, notes ("key:mark;..." as
    quorin batch writes them), and with errors="coerce" (the default)
    refused, the reasons of a refused row as batch gives them ("" for the
    others; that row's figures are NULL).

    The input columns are found by name as report_frame() finds them (sex,
    age, height_cm, weight_kg or weight_lb, impedance, optionally
    hydration); a NULL is an empty cell. The rows go through the report
    core batch_rows at a time; the whole result is held in memory (an Arrow
    table) for the relation, so for more rows than memory holds write
    Parquet with algorithm_quorin.parquet.report_parquet() instead.

        figures = algorithm_quorin.duckdb.report(con, "SELECT * FROM 'history.parquet'",
                                                 keep=["person", "date"])
        figures.filter("refused <> ''").show()
    """
    import pyarrow as pa

    from .parquet import report_schema

    relation = connection.sql(query) if isinstance(query, str) else query
    reader = relation.fetch_arrow_reader(batch_rows)
    schema = report_schema(reader.schema, errors, keep)
    table = pa.Table.from_batches(list(report_batches(reader, errors, keep)), schema=schema)
    return connection.from_arrow(table)
