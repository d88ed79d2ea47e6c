"""The reference vectors and the shared report cases, written as the SQL
tests read them:

    make_test_data.py REFERENCE_VECTORS REPORT_CASES_JSON OUT_FOLDER

PostgreSQL (COPY's text format, tab-separated, \\N for NULL):
  vectors.tsv        line, export, six arguments (\\N past the export's
                     own), the expected result. An int is in decimal; a
                     double argument is the shortest decimal that reads back
                     to its bits (float8in reads it so), NaN, Infinity or
                     -Infinity; a double result is its 16 hex digits, for
                     float8send to be compared with.
  cases.tsv          name, the six inputs (\\N: not given), how each is
                     passed (t text, n number, b boolean, - not given), the
                     expected notes as a JSON object (\\N for a refused
                     case), and why the case cannot be run (\\N: it can).
  case_values.tsv    name, key, expected text: every reported input and
                     figure of an accepted case, as the shortest decimal of
                     its bits.
  case_refusals.tsv  name, position, field, reason, message end (\\N: none
                     given).

SQLite (vectors.sqlite3, a database for the sqlite3 shell, whose SQL has no
way to spell a double's bits but a blob): the same tables, with each double
a BLOB of its 8 bytes, big-endian (ieee754_from_blob and ieee754_to_blob
read and write them), each int an INTEGER, and the report's inputs as the
values SQLite holds (a text as TEXT, its bytes as given; a number as REAL).
case_values also has the text the report's JSON gives each value.
SQLite has no NaN: a NaN argument is stored as NULL, and so is the result
expected of it or of a call whose result is NaN, since a NULL argument gives
NULL and a NaN result comes back as NULL.

The expected figures are the cases' own texts; nothing here runs the code
under test.
"""
import json
import math
import os
import sqlite3
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "reference"))
import vector_format  # noqa: E402

FIELDS = ("sex", "age", "height_cm", "weight_kg", "impedance_ohm", "hydration_pct")
INPUT_KEYS = ("sex_code", "age", "height_cm", "weight_kg", "impedance_ohm", "hydration_pct")
WHOLE_KEYS = ("sex_code", "age", "height_cm", "impedance_ohm", "visceral_fat_index", "bmr_kcal",
              "body_age")
MAX_ARGUMENTS = 6


def copy_text(value):
    """A field of COPY's text format."""
    if value is None:
        return "\\N"
    return (value.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")
            .replace("\r", "\\r"))


def write_tsv(path, rows):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        for row in rows:
            out.write("\t".join(copy_text(v) for v in row) + "\n")


def pg_double(x):
    if math.isnan(x):
        return "NaN"
    if math.isinf(x):
        return "Infinity" if x > 0 else "-Infinity"
    return repr(x)


def bits(x):
    return struct.pack(">d", x)


def case_value(value):
    """(kind, the value as Python holds it): t text, n number, b boolean."""
    if isinstance(value, str):
        return "t", value
    if "number" in value:
        return "n", float(value["number"])
    return "b", bool(value["boolean"])


def utf8_or_none(text):
    """The text's UTF-8 bytes, or None where it holds a lone surrogate."""
    try:
        return text.encode("utf-8")
    except UnicodeEncodeError:
        return None


def postgresql_skip(inputs):
    for kind, value in inputs.values():
        if kind == "t" and (utf8_or_none(value) is None or "\0" in value):
            return "a PostgreSQL text holds UTF-8 only: the server refuses these bytes on input"
    return None


def sqlite_skip(inputs):
    for kind, value in inputs.values():
        if kind == "b":
            return "SQLite has no boolean (a true is the integer 1)"
        if kind == "n" and math.isnan(value):
            return "SQLite has no NaN (a NaN is bound as NULL, an absent input)"
    return None


def expected_values(case):
    """[(key, text)] of an accepted case: the inputs as reported, the figures."""
    reported = case["reported_input"]
    values = [(key, repr(float(reported[key])) if key in ("weight_kg", "hydration_pct")
               else str(reported[key])) for key in INPUT_KEYS]
    values += list(case["figures"].items())
    return values


# A case's row; a text bound as its bytes (a blob) is stored as TEXT with
# those bytes.
CASE_INSERT = "INSERT INTO cases VALUES (?1, {}, ?8, ?9)".format(", ".join(
    f"CASE typeof(?{n}) WHEN 'blob' THEN CAST(?{n} AS TEXT) ELSE ?{n} END" for n in range(2, 8)))


def main():
    vectors_path, cases_path, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    calls = vector_format.read(vectors_path)
    with open(cases_path, encoding="utf-8") as f:
        cases = json.load(f)["cases"]

    # PostgreSQL.
    rows = []
    for line, name, args, expected in calls:
        kinds = vector_format.SIGNATURES[name][1]
        texts = [str(a) if k == "i" else pg_double(a) for k, a in zip(kinds, args)]
        texts += [None] * (MAX_ARGUMENTS - len(texts))
        result_kind = vector_format.SIGNATURES[name][0]
        result = str(expected) if result_kind == "i" else bits(expected).hex()
        rows.append([str(line), name, *texts, result])
    write_tsv(os.path.join(out, "vectors.tsv"), rows)

    case_rows, value_rows, refusal_rows = [], [], []
    for case in cases:
        inputs = {f: case_value(case["input"][f]) for f in FIELDS if f in case["input"]}
        skip = postgresql_skip(inputs)
        texts = []
        for f in FIELDS:
            if f not in inputs or skip:
                texts.append(None)
                continue
            kind, value = inputs[f]
            texts.append(value if kind == "t" else
                         ("true" if value else "false") if kind == "b" else pg_double(value))
        kinds = "".join(inputs[f][0] if f in inputs else "-" for f in FIELDS)
        notes = json.dumps(case["notes"]) if case["accepted"] else None
        case_rows.append([case["name"], *texts, kinds, notes, skip])
        if case["accepted"]:
            value_rows += [[case["name"], key, text] for key, text in expected_values(case)]
        else:
            for position, refusal in enumerate(case["refusals"], 1):
                refusal_rows.append([case["name"], str(position), refusal["field"],
                                     refusal["reason"], refusal.get("message_end")])
    write_tsv(os.path.join(out, "cases.tsv"), case_rows)
    write_tsv(os.path.join(out, "case_values.tsv"), value_rows)
    write_tsv(os.path.join(out, "case_refusals.tsv"), refusal_rows)

    # SQLite.
    path = os.path.join(out, "vectors.sqlite3")
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.execute("CREATE TABLE vectors (line INTEGER, name TEXT, a1, a2, a3, a4, a5, a6, expected)")
    rows = []
    for line, name, args, expected in calls:
        result_kind, kinds = vector_format.SIGNATURES[name]
        stored = [a if k == "i" else None if math.isnan(a) else bits(a) for k, a in zip(kinds, args)]
        stored += [None] * (MAX_ARGUMENTS - len(stored))
        nan_argument = any(k == "d" and math.isnan(a) for k, a in zip(kinds, args))
        if nan_argument or (result_kind == "d" and math.isnan(expected)):
            result = None
        else:
            result = expected if result_kind == "i" else bits(expected)
        rows.append((line, name, *stored, result))
    db.executemany("INSERT INTO vectors VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)", rows)

    db.execute("CREATE TABLE cases (name TEXT, sex, age, height_cm, weight_kg, impedance_ohm, "
               "hydration_pct, notes TEXT, skipped TEXT)")
    db.execute("CREATE TABLE case_values (name TEXT, key TEXT, expected, json TEXT)")
    db.execute("CREATE TABLE case_refusals (name TEXT, position INTEGER, field TEXT, reason TEXT, "
               "message_end TEXT)")
    for case in cases:
        inputs = {f: case_value(case["input"][f]) for f in FIELDS if f in case["input"]}
        skip = sqlite_skip(inputs)
        values = []
        for f in FIELDS:
            if f not in inputs or skip:
                values.append(None)
                continue
            kind, value = inputs[f]
            if kind == "t" and utf8_or_none(value) is None:
                # Its bytes as given, the lone surrogate's included: SQLite
                # keeps a TEXT's bytes as they are.
                value = value.encode("utf-8", "surrogatepass")
            values.append(value)
        notes = json.dumps(case["notes"]) if case["accepted"] else None
        db.execute(CASE_INSERT, [case["name"], *values, notes, skip])
        if case["accepted"]:
            for key, text in expected_values(case):
                whole = key in WHOLE_KEYS
                # The JSON's text: the case's for a figure, as the report
                # writes an input for an input.
                json_text = (json.dumps(case["reported_input"][key]) if key in INPUT_KEYS
                             else text)
                db.execute("INSERT INTO case_values VALUES (?, ?, ?, ?)",
                           [case["name"], key, int(text) if whole else bits(float(text)),
                            json_text])
        else:
            for position, refusal in enumerate(case["refusals"], 1):
                db.execute("INSERT INTO case_refusals VALUES (?, ?, ?, ?, ?)",
                           [case["name"], position, refusal["field"], refusal["reason"],
                            refusal.get("message_end")])
    db.commit()
    db.close()


if __name__ == "__main__":
    main()
