"""The thirteen functions on a DuckDB connection, and the report of a query's
rows as a relation.

    >>> import algorithm_quorin.duckdb
    >>> con = algorithm_quorin.duckdb.connect()        # or connect("history.duckdb")
    >>> con.sql("SELECT getBFR(1, 22.8, 500, 30)").fetchone()
    (17.7125716109557,)

connect() opens a DuckDB database with the thirteen functions loaded from
the package's DuckDB extension (algorithm_quorin.duckdb_extension, built
with the package for DuckDB's C extension interface): each runs the formula
in C over DuckDB's vectors, on all of DuckDB's threads, so a query such as
SELECT getBFR(sex, bmi, impedance, age) FROM 'history.parquet' runs at the
ufuncs' speed or faster. The extension is not signed, and DuckDB loads an
unsigned extension only into a database opened with
allow_unsigned_extensions: connect() opens it so, loads this one file and
switches the setting off before it returns, so the connection loads no
other unsigned extension.

register(connection) declares the same functions on a connection that is
already open (one that cannot be reopened with that setting) as vectorised
(Arrow) Python functions over the ufuncs: the same bits, but DuckDB calls a
Python function for every vector of 2048 rows under the GIL: 25 to 55 times
the ufuncs' time, and a query through connect()'s extension is faster than
the ufuncs (docs/performance.md).

Either way each function has its export's name (DuckDB matches names in any
case: getbfr is getBFR) and the SQL types of its C parameters and result:
int is INTEGER, double is DOUBLE. A row with a NULL argument gets NULL; NaN
and the infinities are DOUBLE values like any other and go through the
formulas. DuckDB casts a SMALLINT or TINYINT argument to INTEGER and an
INTEGER or FLOAT to DOUBLE, as C would; a DOUBLE or DECIMAL where an INTEGER
is meant or a BIGINT is refused when the query is bound (cast it, e.g.
age::INTEGER).

report() runs the rows of a query or relation through report_frame() in
blocks and gives the figures, the notes and the refusals as a relation on
the same connection (see its documentation).

Needs duckdb and pyarrow: pip install 'algorithm-quorin[duckdb]'.
"""

import os
from typing import TYPE_CHECKING, Any, Dict, Iterable, Iterator, Optional, Sequence, Union

import numpy as np

from . import _ufuncs

if TYPE_CHECKING:
    import duckdb
    import pyarrow

__all__ = ["EXTENSION", "SQL_TYPES", "connect", "register", "report", "signature"]

# The DuckDB extension beside this module.
EXTENSION = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                         "algorithm_quorin.duckdb_extension")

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


def connect(database: str = ":memory:", read_only: bool = False,
            config: "Optional[Dict[str, Any]]" = None,
            extension: Optional[str] = None) -> "duckdb.DuckDBPyConnection":
    """A connection to a new DuckDB database (duckdb.connect's database,
    read_only and config) with the thirteen functions of the extension file
    extension (the package's, EXTENSION, by default) loaded. The database
    allows unsigned extensions while that file loads, and no longer once
    connect() returns. Raises FileNotFoundError where the file is missing
    (a package built without it: register() works there)."""
    import duckdb

    path = os.path.abspath(extension or EXTENSION)
    if not os.path.isfile(path):
        raise FileNotFoundError(f"no DuckDB extension at {path}: this package was built "
                                "without it; algorithm_quorin.duckdb.register() declares the "
                                "functions over the ufuncs instead")
    settings = dict(config or {})
    settings["allow_unsigned_extensions"] = "true"
    connection = duckdb.connect(database, read_only=read_only, config=settings)
    try:
        connection.load_extension(path)
        connection.execute("SET allow_unsigned_extensions = false")
    except BaseException:
        connection.close()
        raise
    return connection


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
