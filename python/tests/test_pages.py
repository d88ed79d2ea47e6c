"""The Python of the README and of the Python page (docs/python.md) runs as
shown: each page's ```python blocks in order, in one namespace, in a
scratch folder that holds the files they read (history.parquet, the
dataset history/). A block of `>>>` lines is a doctest; any other is run as
a script. A block that imports what is not installed here (duckdb,
pyarrow) is skipped, and so is every later block of its page, which may use
what it made; .ci/python.sh runs them where both are installed."""

import doctest
import os
import re

import pytest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
PAGES = ["README.md", os.path.join("docs", "python.md")]
# Every module a page's Python imports, beyond the package, numpy, pandas
# and Dask (which every run of this test has).
OPTIONAL = ("duckdb", "pyarrow")


def python_blocks(page):
    with open(os.path.join(ROOT, page), encoding="utf-8") as file:
        return re.findall(r"^```python\n(.*?)^```$", file.read(), re.S | re.M)


def write_histories(folder):
    """The measurements the blocks read, as Parquet: one file, and a dataset
    of two files with the same schema."""
    import pyarrow as pa
    import pyarrow.parquet as pq

    def table(people):
        return pa.table({
            "person": pa.array([f"p{n}" for n in people]),
            "date": pa.array([f"2024-03-0{n % 9 + 1}" for n in people]),
            "sex": pa.array([1 + n % 2 for n in people], pa.int32()),
            "age": pa.array([30 + n for n in people], pa.int32()),
            "height_cm": pa.array([175 - n for n in people], pa.int32()),
            "weight_kg": pa.array([70.0 + n for n in people], pa.float64()),
            "impedance": pa.array([500 + n for n in people], pa.int32()),
        })

    pq.write_table(table(range(4)), os.path.join(folder, "history.parquet"))
    os.mkdir(os.path.join(folder, "history"))
    for part, people in enumerate((range(0, 3), range(3, 5))):
        pq.write_table(table(people), os.path.join(folder, "history", f"part-{part}.parquet"))


def missing(text):
    """The optional modules a block imports that are not installed."""
    imported = set(re.findall(r"^\s*(?:import|from)\s+(\w+)", text, re.M))
    imported |= set(re.findall(r"^\s*(?:>>> )?import [\w.]+(?: as \w+)?, (\w+)", text, re.M))
    absent = []
    for name in OPTIONAL:
        if name in imported or f"algorithm_quorin.{name}" in text:
            try:
                __import__(name)
            except ImportError:
                absent.append(name)
    return absent


def run_page(page, scratch):
    """Runs the page's blocks in order; returns why the rest was skipped, if it was."""
    namespace = {"__name__": "__main__"}
    parser = doctest.DocTestParser()
    runner = doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE)
    try:
        for n, text in enumerate(python_blocks(page)):
            absent = missing(text)
            if absent:
                return f"{page} block {n} and after: {', '.join(absent)} not installed"
            if ">>> " in text:
                test = parser.get_doctest(text, namespace, f"{page} block {n}", page, 0)
                test.globs = namespace  # (a doctest's own are a copy): what it defines stays
                runner.run(test, clear_globs=False)
                assert runner.summarize(verbose=False).failed == 0, f"{page} block {n}"
            else:
                exec(compile(text, f"{page} block {n}", "exec"), namespace)
    finally:
        client = namespace.get("client")
        if client is not None:
            client.close()
            client.cluster.close()
    return None


@pytest.mark.parametrize("page", PAGES)
def test_page_python_runs_as_shown(page, tmp_path, monkeypatch):
    if page == "README.md":
        assert python_blocks(page), "the README shows no Python"
    try:
        write_histories(str(tmp_path))
    except ImportError:
        pass  # no pyarrow: the blocks that read Parquet are skipped
    monkeypatch.chdir(tmp_path)
    skipped = run_page(page, tmp_path)
    if skipped:
        pytest.skip(skipped)
