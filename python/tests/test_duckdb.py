"""The thirteen functions on a DuckDB connection, both ways (the package's
DuckDB extension through connect(), the Arrow functions over the ufuncs
through register()): every reference vector through SQL bit for bit, the
SQL types of the C signatures, NULL in and NULL out, a query over a Parquet
file, and report() against report_frame()."""

import json
import os

import numpy as np
import pytest

import algorithm_quorin as aq
from conftest import assert_same_bits, hex_bits
from history_tables import assert_same_report, history

duckdb = pytest.importorskip("duckdb")
pa = pytest.importorskip("pyarrow")
pq = pytest.importorskip("pyarrow.parquet")
aqd = pytest.importorskip("algorithm_quorin.duckdb")

C_TO_SQL = {"int": "INTEGER", "double": "DOUBLE"}
FIGURE_KEYS = [k for k in aq.report("male", 30, 175, 70.0, 500) if k not in ("input", "notes")]


def extension_connection():
    if not os.path.isfile(aqd.EXTENSION):
        pytest.skip(f"no DuckDB extension at {aqd.EXTENSION} (built where the DuckDB headers are)")
    return aqd.connect()


def ufunc_connection():
    connection = duckdb.connect()
    aqd.register(connection)
    return connection


@pytest.fixture(params=["extension", "ufuncs"])
def con(request):
    connection = extension_connection() if request.param == "extension" else ufunc_connection()
    yield connection
    connection.close()


def arguments_table(arguments):
    columns = {f"a{i}": pa.array(a) for i, a in enumerate(arguments)}
    columns["row"] = pa.array(np.arange(arguments[0].size))
    return pa.table(columns)


def test_reference_vectors_bit_for_bit_through_sql(con, reference_vectors):
    assert sorted(reference_vectors) == sorted(aq._ufuncs.__all__)
    for name, (arguments, expected) in reference_vectors.items():
        vectors = arguments_table(arguments)  # noqa: F841  (read by DuckDB by name)
        call = ", ".join(f"a{i}" for i in range(len(arguments)))
        got = con.sql(f"SELECT {name}({call}) AS r FROM vectors ORDER BY row").fetchnumpy()["r"]
        assert not np.ma.isMaskedArray(got) or not got.mask.any(), name
        assert_same_bits(name, arguments, np.asarray(got), expected)


def test_declared_types_are_the_c_signatures(con):
    path = os.environ.get("QUORIN_EXPORTS_JSON")
    if not path:
        pytest.skip("QUORIN_EXPORTS_JSON is not set")
    with open(path, encoding="utf-8") as file:
        exports = json.load(file)["exports"]
    query = ("SELECT function_name, parameter_types, return_type FROM duckdb_functions() "
             "WHERE function_type = 'scalar'")
    with duckdb.connect() as plain:
        built_in = {row[0] for row in plain.sql(query).fetchall()}
    declared = {name: (list(types), result) for name, types, result in con.sql(query).fetchall()
                if name not in built_in}
    assert sorted(declared) == sorted(e["name"] for e in exports)
    for export in exports:
        want = ([C_TO_SQL[p["type"]] for p in export["parameters"]], C_TO_SQL[export["result"]])
        assert declared[export["name"]] == want, export["name"]


def test_a_double_where_an_int_is_meant_is_refused_when_bound(con):
    with pytest.raises(duckdb.BinderException):
        con.sql("SELECT getBFR(1, 22.8, 500.0::DOUBLE, 30)").fetchall()
    with pytest.raises(duckdb.BinderException):
        con.sql("SELECT getHeight(3000000000)").fetchall()
    # A narrower int is widened, as C widens it; names in any case.
    assert con.sql("SELECT getheight(175::SMALLINT)").fetchone() == (aq.getHeight(175),)


def test_a_null_argument_gives_null_and_leaves_the_other_rows(con):
    sex = np.array([1, 2, 1, 2], dtype=np.int32)
    bmi = np.array([22.8, 19.5, 31.4, np.nan])
    impedance = np.array([500, 450, 620, 510], dtype=np.int32)
    age = np.array([30, 41, 12, 50], dtype=np.int32)
    want = aq.getBFR(sex, bmi, impedance, age)
    for position in range(4):
        columns = [pa.array(c) for c in (sex, bmi, impedance, age)]
        values = columns[position].to_pylist()
        values[position] = None
        columns[position] = pa.array(values, type=columns[position].type)
        t = pa.table({"s": columns[0], "b": columns[1], "i": columns[2], "a": columns[3],  # noqa: F841
                      "row": pa.array(range(4))})
        got = con.sql("SELECT getBFR(s, b, i, a) AS r FROM t ORDER BY row").arrow()["r"]
        assert got.null_count == 1 and not got[position].is_valid, position
        keep = np.arange(4) != position
        assert (got.to_numpy(zero_copy_only=False)[keep].view(np.uint64)
                == want[keep].view(np.uint64)).all()
    # NaN is a value, not NULL: getBodyAge gives 0 for a NaN bmi.
    assert con.sql("SELECT getBodyAge(40, 'NaN'::DOUBLE, 1), getUVI(1, NULL, 1.75, 30, 500)"
                   ).fetchone() == (0, None)


def test_a_query_over_a_parquet_file_gives_the_ufuncs_bits(con, tmp_path):
    n = 50_000
    rng = np.random.default_rng(4)
    sex = rng.integers(1, 3, n, dtype=np.int32)
    height = rng.integers(140, 200, n, dtype=np.int32)
    weight = np.round(rng.uniform(40, 130, n), 1)
    impedance = rng.integers(300, 800, n, dtype=np.int32)
    age = rng.integers(5, 80, n, dtype=np.int32)
    path = tmp_path / "history.parquet"
    pq.write_table(pa.table({"sex": sex, "height_cm": height, "weight_kg": weight,
                             "impedance": impedance, "age": age}), path, row_group_size=7_000)
    got = con.sql(f"""
        SELECT getBFR(sex, getBMI(weight_kg, getHeight(height_cm)), impedance, age) AS fat,
               getBMR(sex, weight_kg, getHeight(height_cm), age, impedance) AS bmr
        FROM '{path}'""").fetchnumpy()
    m = aq.getHeight(height)
    assert (np.asarray(got["fat"]).view(np.uint64)
            == aq.getBFR(sex, aq.getBMI(weight, m), impedance, age).view(np.uint64)).all()
    assert np.asarray(got["bmr"]).dtype == np.int32
    assert (np.asarray(got["bmr"]) == aq.getBMR(sex, weight, m, age, impedance)).all()


def test_report_gives_report_frames_figures_notes_and_refusals(con):
    frame = history(20_000)
    want = aq.report_frame(frame, errors="coerce")
    assert (want["refused"] != "").any() and (want["notes"] != "").any()
    relation = aqd.report(con, con.from_df(frame), keep=["person"], batch_rows=3_000)
    got = relation.df()
    assert list(got.columns) == ["person"] + list(want.columns)
    assert list(got["person"]) == list(frame["person"])
    assert_same_report(got, want)
    # A refused row's figures are NULL in SQL, not NaN; the relation is a
    # relation of the connection like any other.
    nulls = con.sql("SELECT count(*) FROM relation WHERE refused <> '' AND bmi IS NULL").fetchone()
    assert nulls == ((want["refused"] != "").sum(),)
    con.register("history", frame)
    with pytest.raises(ValueError, match=r"sex: 'x' is not male"):
        aqd.report(con, "SELECT * FROM history", errors="raise")


def test_the_extensions_connection_loads_no_other_unsigned_extension(tmp_path):
    with extension_connection() as connection:
        assert connection.sql("SELECT current_setting('allow_unsigned_extensions')"
                              ).fetchone() == (False,)
        # Loaded once per database: a second load of the same file is a no-op,
        # a file that is not an extension is refused as unsigned.
        connection.load_extension(aqd.EXTENSION)
        other = tmp_path / "other.duckdb_extension"
        other.write_bytes(open(aqd.EXTENSION, "rb").read())
        with pytest.raises(duckdb.IOException, match="signature"):
            connection.load_extension(str(other))
    with pytest.raises(FileNotFoundError, match="register"):
        aqd.connect(extension=str(tmp_path / "missing.duckdb_extension"))


def test_the_extension_runs_a_query_on_all_threads_with_the_ufuncs_bits(tmp_path):
    # Many row groups, so that DuckDB's threads each take some; NULLs among
    # them, on a boundary of DuckDB's validity words and inside one.
    n = 300_000
    rng = np.random.default_rng(9)
    sex = rng.integers(0, 4, n, dtype=np.int32)
    bmi = rng.uniform(10, 45, n)
    impedance = rng.integers(-10, 1200, n, dtype=np.int32)
    age = rng.integers(-1, 100, n, dtype=np.int32)
    nulls = np.zeros(n, dtype=bool)
    nulls[[63, 64, 2047, 2048, 100_001]] = True
    path = tmp_path / "rows.parquet"
    pq.write_table(pa.table({"row": np.arange(n), "sex": pa.array(sex, mask=nulls), "bmi": bmi,
                             "impedance": impedance, "age": age}), path, row_group_size=10_000)
    with extension_connection() as connection:
        connection.execute("SET threads = 4")
        got = connection.sql(f"SELECT getBFR(sex, bmi, impedance, age) AS r FROM '{path}' "
                             "ORDER BY row").arrow()["r"]
    assert got.null_count == nulls.sum()
    assert (np.asarray(got.is_null()) == nulls).all()
    want = aq.getBFR(sex, bmi, impedance, age)
    values = got.fill_null(0.0).to_numpy()
    assert (values[~nulls].view(np.uint64) == want[~nulls].view(np.uint64)).all()


def sql_literal(value):
    """A report case's value as a DuckDB literal of its type: text, a whole
    number as INTEGER (BIGINT beyond), another as DOUBLE, a boolean."""
    if isinstance(value, dict) and "boolean" in value:
        return "true" if value["boolean"] else "false"
    if isinstance(value, dict):
        text = value["number"]
        return f"{text}::BIGINT" if text.lstrip("-").isdigit() else f"'{text}'::DOUBLE"
    return "'" + value.replace("'", "''") + "'"


def test_the_shared_report_cases_through_report(con):
    from test_report_cases import CASES

    tried = 0
    for case in CASES:
        if any(r["reason"] == "missing" and r["field"] not in case["input"]
               for r in case.get("refusals", [])):
            continue  # a column left out is no row of a relation
        if any("\ud800" <= ch <= "\udfff" for v in case["input"].values()
               if isinstance(v, str) for ch in v):
            continue  # DuckDB's text holds UTF-8 only: no lone surrogate
        tried += 1
        select = ", ".join(f"{sql_literal(v)} AS {k}" for k, v in case["input"].items())
        row = aqd.report(con, f"SELECT {select}").fetchall()[0]
        got = dict(zip(FIGURE_KEYS + ["notes", "refused"], row))
        if not case["accepted"]:
            # Refused, with the core's messages; the figures NULL.
            assert all(got[k] is None for k in FIGURE_KEYS), case["name"]
            assert got["refused"] != "", case["name"]
            for refusal in case["refusals"]:
                assert refusal.get("message_end", "") in got["refused"], case["name"]
            continue
        assert got["refused"] == "", case["name"]
        for key, text in case["figures"].items():
            if text == "null":
                assert got[key] is None, (case["name"], key)
            else:
                assert hex_bits(float(got[key])) == hex_bits(float(text)), (case["name"], key)
        assert got["notes"] == ";".join(f"{k}:{m}" for k, m in case["notes"].items()), case["name"]
    assert tried >= len(CASES) - 3, tried
