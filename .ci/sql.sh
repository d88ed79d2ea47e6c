#!/usr/bin/env bash
# The SQL extensions (sql/): the default build, whose tests the README
# command has run, must have them (the PostgreSQL regression suite against
# a server it starts, the planted real declaration it must catch, the
# sqlite3 shell and Python's sqlite3 module); then the benchmark, briefly,
# on 100,000 rows, to prove it runs (docs/performance.md's table comes from
# 1,000,000).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/default
start=$SECONDS

echo "== SQL extensions"
for test in sql.postgresql.regress sql.postgresql.planted_real_declaration_fails sql.sqlite.shell \
            sql.sqlite.python sql.duckdb.exports; do
    if ! ctest --test-dir "$build" -N -R "^${test//./\\.}\$" | grep -q 'Total Tests: 1'; then
        echo "sql.sh: the default build has no test $test (scripts/install-deps.sh installs" \
             "postgresql-15, postgresql-server-dev-15, libsqlite3-dev, sqlite3 and DuckDB's headers)" >&2
        exit 1
    fi
done

echo "== SQL benchmark, briefly"
cmake --build "$build" --target quorin quorin_postgresql algorithm_quorin_sqlite
python3 -B sql/bench_speed.py --tool "$build/tools/quorin/quorin" \
    --pg-build "$build/sql/postgresql" \
    --sqlite-extension "$build/sql/sqlite/algorithm_quorin_sqlite.so" --rows 100000
echo "== SQL took $((SECONDS - start)) s"
