"""`quorin batch`: a table of CSV inputs (quoting, line ends, delimiters,
columns, bad rows and their line numbers, refused headers), a generated
history checked row by row against `quorin report --json` in both output
forms, and peak memory that does not grow with the input."""
import concurrent.futures
import csv
import io
import json
import os
import re
import subprocess
import tempfile
import time
import unittest

import measurement_file
from harness import EMULATED, PATHS, TOOL, main, posix_only, quorin

csv.field_size_limit(1 << 30)  # the 8 MiB lines below

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "report",
                       "report.json")) as _report:
    FIGURE_KEYS = [f["key"] for f in json.load(_report)["figures"]]
OUTPUT_KEYS = FIGURE_KEYS + ["notes"]

# The sanitizer build (a Debug build) runs some thirty times slower:
# smaller inputs there.
SANITIZED = bool(os.environ.get("QUORIN_SANITIZED"))
# A Debug build is several times slower too: the same smaller inputs.
SMALL = SANITIZED or bool(os.environ.get("QUORIN_SMALL_INPUTS"))
HISTORY_ROWS = 1000 if SMALL else 3000
PROGRESS_ROWS = 50000 if SANITIZED else 600000  # a redraw needs a run that lasts
MEMORY_ROWS = (20000, 200000) if SMALL else (100000, 1000000)
SIGNAL_ROWS = 200000 if SMALL else 2000000
APPEND_ROWS = 5000 if SMALL else 30000
JOBS_ROWS = 20000 if SMALL else 1000000
PIPE_ROWS = 20000 if SMALL else 100000

AGE = "0 to 150 years, whole numbers"
SAMPLE = "male,30,175,70,500"  # sex,age,height_cm,weight_kg,impedance
HEADER = "sex,age,height_cm,weight_kg,impedance"


def batch(data, *options, name="in.csv"):
    """Runs quorin batch on a file holding data (bytes or text; None: no
    file, the options name it); returns (status, stdout, stderr lines) with
    the file's path shown as NAME."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(data if isinstance(data, bytes) else (data or "").encode())
        files = [path] if data is not None else []
        done = subprocess.run([*TOOL, "batch", *files, *options], capture_output=True,
                              timeout=120, stdin=subprocess.DEVNULL)
    err = done.stderr.decode().replace(path, name)
    return done.returncode, done.stdout.decode(), err.splitlines()


def input_parts(out, delimiter=","):
    """The rows of CSV output without the figure columns."""
    rows = list(csv.reader(io.StringIO(out, newline=""), delimiter=delimiter))
    for row in rows:
        assert len(row) > len(OUTPUT_KEYS), row
    return [row[:-len(OUTPUT_KEYS)] for row in rows]


# What a header lacking an input is told.
NEEDS = ("(it needs sex, age, height_cm, weight_kg or weight_lb, and impedance; hydration and "
         "date are optional; for the history of one person, give the sex, the height and the "
         "age or birth date once instead")


def summary(rows, written):
    return f"{rows} rows: {written} written, {rows - written} rejected"


# name, input, options, exit status, the input columns of every output line
# (header first; None: stdout must be empty), stderr lines.
CASES = [
    ("plain", f"{HEADER}\n{SAMPLE}\n", [], 0,
     [HEADER.split(","), SAMPLE.split(",")], [summary(1, 1)]),
    ("quoted delimiters, quotes and a line break pass through",
     f'note,{HEADER}\n"a, ""b""",{SAMPLE}\n"two\nlines",{SAMPLE}\n', [], 0,
     [["note"] + HEADER.split(","), ['a, "b"'] + SAMPLE.split(","),
      ["two\nlines"] + SAMPLE.split(",")],
     ["in.csv:3: warning: lines 3\u20134 were read as one record: the quote opened on line 3 "
      "closes on line 4", summary(2, 2)]),
    ("CRLF, a byte-order mark and a last line without a line end",
     f"\ufeff{HEADER}\r\n{SAMPLE}\r\n{SAMPLE}", [], 0,
     [HEADER.split(","), SAMPLE.split(","), SAMPLE.split(",")], [summary(2, 2)]),
    ("columns in any order, any case, spaces around, others anywhere",
     "ID, Weight_KG ,SEX,note,Impedance,AGE,height_cm,extra\n"
     "7,70,male,x,500,30,175,\n", [], 0,
     [["ID", " Weight_KG ", "SEX", "note", "Impedance", "AGE", "height_cm", "extra"],
      ["7", "70", "male", "x", "500", "30", "175", ""]], [summary(1, 1)]),
    ("semicolons, blanks around values, sex codes 1 and 2, notes quoted",
     "sex;age;height_cm;weight_kg;impedance\n1; 30 ;175;70;500\n2;8;130;30;600\n",
     ["--delimiter", ";"], 0,
     [HEADER.split(","), ["1", " 30 ", "175", "70", "500"], ["2", "8", "130", "30", "600"]],
     [summary(2, 2) + "; read with delimiter ';' (given)"]),
    ("tabs", HEADER.replace(",", "\t") + "\n" + SAMPLE.replace(",", "\t") + "\n",
     ["--delimiter", "tab"], 0, [HEADER.split(","), SAMPLE.split(",")],
     [summary(1, 1) + "; read with delimiter tab (given)"]),
    ("decimal commas, and written so where asked for",
     "sex;age;height_cm;weight_kg;impedance;hydration\nmale;30;175;70,5;500;72,5\n",
     ["--decimal-comma"], 0,
     [HEADER.split(",") + ["hydration"], ["male", "30", "175", "70,5", "500", "72,5"]],
     [summary(1, 1) + "; read with delimiter ';' (found from the header), decimal commas"]),
    ("spreadsheet formula cells pass through as read",
     f'note,{HEADER}\n=1+2,{SAMPLE}\n"+A1",{SAMPLE}\n-B2,{SAMPLE}\n@SUM(C3),{SAMPLE}\n', [], 0,
     [["note"] + HEADER.split(",")] + [[cell] + SAMPLE.split(",")
                                       for cell in ("=1+2", "+A1", "-B2", "@SUM(C3)")],
     [summary(4, 4)]),
    ("header only", f"{HEADER}\n", [], 0, [HEADER.split(",")], [summary(0, 0)]),
    ("blank lines are skipped and still counted",
     f"{HEADER}\n\n{SAMPLE}\n\nfemale,abc,162,55,550\n", [], 1,
     [HEADER.split(","), SAMPLE.split(",")],
     ["in.csv:5: age: 'abc' is not a whole number", summary(2, 1)]),
    ("a bad row in the middle, after a quoted line break: the others written",
     f'note,{HEADER}\n"one\ntwo\nthree",{SAMPLE}\nx,male,30,175,70g,500\ny,{SAMPLE}\n', [], 1,
     [["note"] + HEADER.split(","), ["one\ntwo\nthree"] + SAMPLE.split(","),
      ["y"] + SAMPLE.split(",")],
     ["in.csv:2: warning: lines 2\u20134 were read as one record: the quote opened on line 2 "
      "closes on line 4",
      "in.csv:5: weight_kg: '70g' is not a number", summary(3, 2)]),
    ("rows outside the report's ranges, an empty hydration cell takes the default",
     f"{HEADER},hydration\n"
     "male,151,175,70,500,\nmale,30,175,70,0,\nmale,30,175,0,500,\nmale,30,175,70,500,100.5\n"
     "male,30,175,70,500,\n", [], 1,
     [HEADER.split(",") + ["hydration"], SAMPLE.split(",") + [""]],
     [f"in.csv:2: age: '151' is out of range (accepted: {AGE})",
      "in.csv:3: impedance: '0' is out of range (accepted: 1 to 10000 ohm, whole numbers)",
      "in.csv:4: weight_kg: '0' is out of range (accepted: 1 to 700 kg)",
      "in.csv:5: hydration: '100.5' is out of range (accepted: above 0, at most 100 %)",
      summary(5, 1)]),
    ("malformed rows",
     f"{HEADER},note\n{SAMPLE}\nmale,30,175\nman,30,175,70,500,\n{SAMPLE},ab\"c\n"
     f"{SAMPLE},\"x\"y\n{SAMPLE},\"never closed\n{SAMPLE}\n", [], 1,
     [HEADER.split(",") + ["note"]],
     ["in.csv:2: row: 5 fields where the header has 6",
      "in.csv:3: row: 3 fields where the header has 6",
      "in.csv:4: sex: 'man' is not male, female, m, f, 1 or 2",
      "in.csv:5: note: a quote inside an unquoted field (quote the whole field)",
      "in.csv:6: note: text after the closing quote (double a quote inside a quoted field)",
      "in.csv:7: note: a quoted field is not closed at the end of the input; lines 7\u20138 "
      "were read as one record: the quote opened on line 7 is never closed",
      summary(6, 0)]),
    ("a stray quote reads the lines after it into one record: said so",
     f'note,{HEADER}\n"a,{SAMPLE}\nb,{SAMPLE}\nc,{SAMPLE}"\nd,{SAMPLE}\n', [], 1,
     [["note"] + HEADER.split(","), ["d"] + SAMPLE.split(",")],
     ["in.csv:2: row: 1 fields where the header has 6; lines 2\u20134 were read as one record: "
      "the quote opened on line 2 closes on line 4", summary(2, 1)]),
    ("a line of exactly 8 MiB is kept",
     f"{HEADER}\n" + "male,30,175," + "0" * ((8 << 20) - len("male,30,175,70,500")) + "70,500\n",
     [], 0, [HEADER.split(","), ["male", "30", "175", "0" * ((8 << 20) - 18) + "70", "500"]],
     [summary(1, 1)]),
    ("a line over the size limit is skipped to its line break, the rows after it read",
     f"{HEADER}\n{SAMPLE}\nmale,30,175,70," + "5" * (9 << 20) + f"\r\n{SAMPLE}\n", [], 1,
     [HEADER.split(","), SAMPLE.split(","), SAMPLE.split(",")],
     ["in.csv:3: row: a line longer than 8 MiB; skipped to its line break", summary(3, 2)]),
    ("blanks around a value are no part of it, invisible characters in it are named",
     f"{HEADER}\nmale,\ufeff30,175,70\u00a0,500\nmale,3\u200b0,175,70,500\n", [], 1,
     [HEADER.split(","), ["male", "\ufeff30", "175", "70\u00a0", "500"]],
     ["in.csv:3: age: '3<zero-width space>0' is not a whole number", summary(2, 1)]),
    ("an unquoted decimal comma splits a row",
     f"{HEADER}\nmale,30,175,70,5,500\n", [], 1, [HEADER.split(",")],
     ["in.csv:2: row: 6 fields where the header has 5 (a decimal comma in a number?)",
      summary(1, 0)]),
    ("a decimal comma in a quoted cell of a comma file",
     f'{HEADER}\nmale,30,175,"70,5",500\n', [], 0,
     [HEADER.split(","), ["male", "30", "175", "70,5", "500"]],
     [summary(1, 1) + "; read with delimiter ',' (found from the header), decimal commas"]),
    ("a decimal comma quoted as the file has it, every reason of a row at once",
     f'{HEADER}\nmale,30,175,"1e1,5",x\n', [], 1, [HEADER.split(",")],
     ["in.csv:2: weight_kg: '1e1,5' is not a number; impedance: 'x' is not a whole number",
      summary(1, 0) + "; read with delimiter ',' (found from the header), decimal commas"]),
    ("a measurement no person can have",
     f"{HEADER}\nfemale,50,170,50,3000\nmale,30,300,20,500\n", [], 1, [HEADER.split(",")],
     ["in.csv:2: basal metabolic rate comes out at -298 kcal/day, below 0, which no person "
      "has: check sex, age, height_cm, weight_kg and impedance",
      "in.csv:3: the body-mass index of these height and weight is 2.2, outside 5 to 250: "
      "check height_cm and weight_kg", summary(2, 0)]),
    ("a number longer than 64 characters is read", f"{HEADER}\nmale,30,175,{'0' * 70}70.5,500\n",
     [], 0, [HEADER.split(","), ["male", "30", "175", "0" * 70 + "70.5", "500"]],
     [summary(1, 1)]),
    ("the JSON key names the same input as the column name",
     f"{HEADER},hydration_pct\n{SAMPLE},70\n", [], 0,
     [HEADER.split(",") + ["hydration_pct"], SAMPLE.split(",") + ["70"]], [summary(1, 1)]),
    ("two names of one input", f"{HEADER},hydration,hydration_pct\n", [], 2, None,
     ["quorin: batch: in.csv:1: columns 'hydration' and 'hydration_pct' are the same input "
      "(columns 6 and 7)"]),
    ("--hydration for the rows without their own, --quiet: no summary",
     f"{HEADER}\n{SAMPLE}\n", ["--hydration", "70", "--quiet"], 0,
     [HEADER.split(","), SAMPLE.split(",")], []),
    ("a quote never closed in a large file: reading stops, the lines not read counted",
     f'{HEADER}\n{SAMPLE}\n"' + "x\n" * (5 << 20) + "y", [], 3,
     [HEADER.split(","), SAMPLE.split(",")],
     ["quorin: batch: in.csv:3: a quoted field longer than 8 MiB (is a quote never closed?); "
      "reading stopped",
      summary(1, 1) + f"; reading stopped at input line 3, {(5 << 20) + 1} lines not read"]),
    # Refused before anything is written.
    ("empty file", "", [], 2, None,
     ["quorin: batch: in.csv: no header line (the input is empty)"]),
    ("missing column", "sex,age,height_cm,weight_kg\nmale,30,175,70\n", [], 2, None,
     ["quorin: batch: in.csv:1: no column 'impedance' in the header " + NEEDS + ")"]),
    ("a semicolon file read with commas",
     "sex;age;height_cm;weight_kg;impedance\nmale;30;175;70;500\n", ["--delimiter", ","], 2, None,
     ["quorin: batch: in.csv:1: no columns 'sex', 'age', 'height_cm', 'weight_kg', 'impedance' "
      "in the header " + NEEDS + "); is it delimited by ';'? leave the delimiter out and it is "
      "found from the header"]),
    ("a comma file read with semicolons",
     f"{HEADER}\n{SAMPLE}\n", ["--delimiter", ";"], 2, None,
     ["quorin: batch: in.csv:1: no columns 'sex', 'age', 'height_cm', 'weight_kg', 'impedance' "
      "in the header " + NEEDS + "); is it delimited by ','? leave the delimiter out and it is "
      "found from the header"]),
    ("duplicate column", f"{HEADER}, AGE\n{SAMPLE},30\n", [], 2, None,
     ["quorin: batch: in.csv:1: column ' AGE' appears twice (columns 2 and 6)"]),
    ("columns named like the figures the output adds", f"{HEADER},BMI,x,notes\n{SAMPLE},1,2,3\n",
     [], 2, None,
     ["quorin: batch: columns 'BMI' and 'notes' would be written twice, as read and as a fresh "
      "figure; give --replace-figures to write fresh figures in their place"]),
    ("--replace-figures leaves them out, the other columns as read",
     f'{HEADER},BMI,x,notes\n{SAMPLE},1,"a ""q""",3\n', ["--replace-figures"], 0,
     [HEADER.split(",") + ["x"], SAMPLE.split(",") + ['a "q"']], [summary(1, 1)]),
    ("a header with a stray quote", f'{HEADER},no"te\n', [], 2, None,
     ["quorin: batch: in.csv:1: header: column 6: a quote inside an unquoted field "
      "(quote the whole field)"]),
    ("JSON Lines: a column that would clash with the measurement's own key",
     f"{HEADER},sex_code\n{SAMPLE},1\n", ["--format", "jsonl"], 2, None,
     ["quorin: batch: column 'sex_code' would clash with the measurement's own \"sex_code\" "
      "in \"input\"; rename it"]),
    ("an empty file name", None, [""], 2, None,
     ["quorin: batch: '': the file name is empty"]),
    ("bad options", f"{HEADER}\n", ["--format", "xml"], 2, None,
     ["quorin: batch: --format: 'xml' is not csv or jsonl"]),
    ("decimal commas written in a comma file", f"{HEADER}\n", ["--decimal-comma"], 2, None,
     ["quorin: batch: in.csv: --decimal-comma needs a ';' or tab delimiter, and the header is "
      "delimited by ','"]),
    ("decimal commas with a comma delimiter given", f"{HEADER}\n",
     ["--decimal-comma", "--delimiter", ","], 2, None,
     ["quorin: batch: --decimal-comma needs a ';' or tab delimiter (a comma cannot be both)"]),
    ("hydration option out of range", f"{HEADER}\n", ["--hydration", "0"], 2, None,
     ["quorin: batch: --hydration: '0' is out of range (accepted: above 0, at most 100 %)"]),
]


NOTE_PIECES = ["a", "b", " ", ",", ";", '"', "\r\n", "\n", "\t", "\u00e9"]


class CsvCasesTest(unittest.TestCase):
    def test_cases(self):
        for name, data, options, status, lines, errors in CASES:
            with self.subTest(case=name):
                got_status, out, err = batch(data, *options)
                self.assertEqual(err, errors)
                self.assertEqual(got_status, status)
                if lines is None:
                    self.assertEqual(out, "")
                    continue
                # The delimiter the header holds most often, as batch finds it.
                first = data.split("\n")[0]
                delimiter = max((",", ";", "\t"), key=first.count)
                self.assertEqual(input_parts(out, delimiter), lines)
                self.assertEqual(out.splitlines()[0].split(delimiter)[-len(OUTPUT_KEYS):],
                                 OUTPUT_KEYS)

    def test_hydration_from_its_json_key_and_with_a_decimal_comma(self):
        # A hydration_pct column is the hydration, never passed through
        # unread; --hydration takes a decimal comma where the rows do.
        for data, options, want in (
                (f"{HEADER},hydration_pct\n{SAMPLE},70\n", [], 70),
                (f"{HEADER.replace(',', ';')}\n{SAMPLE.replace(',', ';')}\n",
                 ["--delimiter", ";", "--decimal-comma", "--hydration", "70,5"], 70.5)):
            with self.subTest(options=options):
                status, out, err = batch(data, "--format", "jsonl", *options)
                self.assertEqual(0, status)
                self.assertEqual(summary(1, 1), err[0][:len(summary(1, 1))])
                self.assertEqual(want, json.loads(out)["input"]["hydration_pct"])

    def test_random_quoted_notes_pass_through_with_their_lines(self):
        # Notes of random text (delimiters, quotes, line breaks), written
        # by Python's csv module with either line end; every third row is
        # bad and must be reported on the line where it starts. (A lone CR
        # is left out: Python's writer would not quote it.)
        import random
        draw = random.Random(5)
        for line_end in ("\n", "\r\n"):
            with self.subTest(line_end=repr(line_end)):
                text = io.StringIO(newline="")
                writer = csv.writer(text, lineterminator=line_end)
                writer.writerow(["note"] + HEADER.split(",") + ["tail"])
                notes, bad_lines, spanning, line = [], [], [], 2
                for i in range(300):
                    note = "".join(draw.choice(NOTE_PIECES) for _ in range(draw.randrange(8)))
                    age = "x" if i % 3 == 2 else "30"
                    writer.writerow([note, "male", age, "175", "70", "500", note[::-1]])
                    # Line breaks: CRLF, LF and a lone CR (the reversed
                    # note holds LF CR).
                    breaks = sum(len(re.findall("\r\n|\r|\n", t)) for t in (note, note[::-1]))
                    if age == "x":
                        bad_lines.append(line)
                    else:
                        notes.append(note)
                        if breaks:
                            spanning.append(line)  # written, with a warning naming its lines
                    line += 1 + breaks
                status, out, err = batch(text.getvalue())
                self.assertEqual(status, 1)
                warned = [int(e.split(":")[1]) for e in err if ": warning: lines " in e]
                self.assertEqual(warned, spanning)
                self.assertEqual([e for e in err if ": warning: " not in e],
                                 [f"in.csv:{n}: age: 'x' is not a whole number"
                                  for n in bad_lines] + [summary(300, len(notes))])
                parts = input_parts(out)[1:]
                self.assertEqual([p[0] for p in parts], notes)
                self.assertEqual([p[-1] for p in parts], [n[::-1] for n in notes])

    @posix_only
    def test_a_closed_standard_output_is_named(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "in.csv")
            with open(path, "w") as f:
                f.write(f"{HEADER}\n{SAMPLE}\n")
            done = subprocess.run(f"{PATHS.tool} batch {path} >&-", shell=True,
                                  capture_output=True, timeout=60)
        self.assertEqual((done.returncode, done.stderr.decode()),
                         (3, "quorin: batch: cannot write the output: standard output is closed\n"))

    def test_unreadable_file(self):
        for path in ["/nonexistent/in.csv", os.path.dirname(os.path.abspath(__file__))]:
            with self.subTest(path=path):
                status, out, err = quorin("batch", path)
                self.assertEqual(status, 2)
                self.assertEqual(out, "")
                self.assertEqual(len(err.splitlines()), 1)
                self.assertTrue(err.startswith(f"quorin: batch: {path}: "), err)

    @posix_only
    def test_standard_input_a_closed_pipe_and_a_full_disk(self):
        data = measurement_file.HEADER + "\n" + "\n".join(measurement_file.rows(200000)) + "\n"
        done = subprocess.run([*TOOL, "batch", "-"], input=data.encode(),
                              capture_output=True, timeout=120)
        self.assertEqual(done.returncode, 0)
        self.assertEqual(done.stdout.count(b"\n"), 200001)
        stopped = re.compile(r"([0-9]+) rows: ([0-9]+) written, 0 rejected; stopped by a failed "
                             r"write, (?:rows written up to input line ([0-9]+)|before any row "
                             r"was written)\n")
        # A reader that stops early: a message, the summary and exit 3, never
        # a silent death by SIGPIPE.
        reader = subprocess.Popen([*TOOL, "batch", "-"], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        reader.stdout.close()
        _, err = reader.communicate(data.encode(), timeout=120)
        self.assertEqual(reader.returncode, 3)
        first, second = err.decode().split("\n", 1)
        self.assertEqual(first, "quorin: batch: cannot write the output: Broken pipe")
        self.assertRegex(second, stopped)
        # A full disk: the same, with no row written.
        with open("/dev/full", "wb") as full:
            done = subprocess.run([*TOOL, "batch", "-"], input=data.encode(), stdout=full,
                                  stderr=subprocess.PIPE, timeout=120)
        self.assertEqual(done.returncode, 3)
        first, second = done.stderr.decode().split("\n", 1)
        self.assertEqual(first, "quorin: batch: cannot write the output: No space left on device")
        self.assertEqual(stopped.fullmatch(second).group(2), "0")

    @posix_only
    def test_a_file_that_fills_up_holds_whole_rows_only(self):
        # A file size limit cuts the output inside a row, as a full disk
        # does: the torn row is taken back, the summary counts the rest and
        # names the last input line written, with > as with >> onto rows
        # already there, and with one job as with four.
        import resource
        import signal
        data = measurement_file.HEADER + "\n" + "\n".join(measurement_file.rows(100000)) + "\n"
        limit = 3 * (1 << 20) + 12345
        before = b"kept,from,an,earlier,run\n" * 1000

        def limited():
            signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        for mode, jobs in (("wb", "1"), ("ab", "1"), ("ab", "4")):
            with self.subTest(mode=mode, jobs=jobs), tempfile.TemporaryDirectory() as folder:
                path = os.path.join(folder, "out.csv")
                kept = before if mode == "ab" else b""
                with open(path, "wb") as f:
                    f.write(kept)
                with open(path, mode) as out:
                    done = subprocess.run([*TOOL, "batch", "--jobs", jobs, path_of(folder, data)],
                                          stdout=out, stderr=subprocess.PIPE, timeout=120,
                                          preexec_fn=limited)
                with open(path, "rb") as f:
                    written = f.read()
                self.assertEqual(done.returncode, 3)
                first, second = done.stderr.decode().split("\n", 1)
                self.assertEqual(first, "quorin: batch: cannot write the output: File too large")
                counts = re.fullmatch(r"([0-9]+) rows: ([0-9]+) written, 0 rejected; stopped by a "
                                      r"failed write, rows written up to input line ([0-9]+)\n",
                                      second)
                self.assertIsNotNone(counts, second)
                self.assertTrue(written.startswith(kept))
                written = written[len(kept):]
                # The last row that reached the file: resuming after it loses nothing.
                self.assertEqual(int(counts.group(3)), int(counts.group(2)) + 1)
                self.assertEqual(written.count(b"\n"), int(counts.group(2)) + 1)
                self.assertLess(len(written), limit)
                self.assertTrue(written.endswith(b"\n"))
                lines = list(csv.reader(io.StringIO(written.decode(), newline="")))
                self.assertEqual(len(lines) - 1, int(counts.group(2)))
                self.assertEqual({len(line) for line in lines}, {len(lines[0])})
                # The rows written are the input's first ones.
                self.assertEqual([line[1] for line in lines[1:]],
                                 [row.split(",")[1] for row in data.split("\n")[1:len(lines)]])

    def test_runs_appending_to_one_file_tear_no_row(self):
        # Each write holds whole rows, and appends do not interleave inside
        # one write: sixteen runs at once leave whole rows only.
        block = "\n".join(measurement_file.rows(APPEND_ROWS)) + "\n"
        with tempfile.TemporaryDirectory() as folder:
            source = os.path.join(folder, "in.csv")
            with open(source, "w") as f:
                f.write(measurement_file.HEADER + "\n" + block)
            target = os.path.join(folder, "out.csv")
            with open(target, "ab") as out:
                runs = [subprocess.Popen([*TOOL, "batch", "--quiet", source], stdout=out)
                        for _ in range(16)]
                self.assertEqual([run.wait(timeout=300) for run in runs], [0] * 16)
            with open(target, newline="") as f:
                lines = list(csv.reader(f))
        self.assertEqual(len(lines), 16 * (APPEND_ROWS + 1))
        self.assertEqual({len(line) for line in lines},
                         {len(measurement_file.HEADER.split(",")) + len(OUTPUT_KEYS)})

    def test_an_empty_file_name_and_an_output_that_is_the_input(self):
        status, out, err = quorin("batch", "")
        self.assertEqual((status, out, err), (2, "", "quorin: batch: '': the file name is empty\n"))
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "f.csv")
            with open(path, "w") as f:
                f.write(f"{HEADER}\n{SAMPLE}\n")
            for options in (["batch", path], ["batch", "-"]):
                if EMULATED and options[1] == "-":
                    continue  # Wine's cmd opens no file for both < and >> ("Sharing violation")
                with self.subTest(options=options):
                    if EMULATED:
                        # As a Windows user redirects: through cmd. (A
                        # descriptor Wine hands over from this process is
                        # no file Windows can name, so nothing is refused.)
                        done = in_cmd(f"batch {windows_path(path)} >> {windows_path(path)}")
                    else:
                        with open(path, "rb") as source, open(path, "ab") as same:
                            done = subprocess.run([*TOOL, *options], stdin=source, stdout=same,
                                                  stderr=subprocess.PIPE, timeout=60)
                shown = path if options[1] != "-" else "<stdin>"
                if EMULATED and options[1] != "-":
                    shown = windows_path(path)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stderr.decode(), f"quorin: batch: {shown}: the output is "
                                                       "the input file; write to another file\n")
            with open(path) as f:
                self.assertEqual(f.read(), f"{HEADER}\n{SAMPLE}\n")

    @unittest.skipUnless(EMULATED, "runs the Windows build's quorin.exe through cmd under Wine")
    def test_redirected_by_cmd_into_another_file(self):
        # `quorin.exe batch history.csv > figures.csv`, as cmd opens it.
        with tempfile.TemporaryDirectory() as folder:
            source = os.path.join(folder, "history.csv")
            target = os.path.join(folder, "figures.csv")
            with open(source, "w") as f:
                f.write(f"{HEADER}\n{SAMPLE}\n")
            done = in_cmd(f"batch {windows_path(source)} > {windows_path(target)}")
            self.assertEqual((0, "1 rows: 1 written, 0 rejected\n"),
                             (done.returncode, done.stderr.decode()))
            expected = batch(f"{HEADER}\n{SAMPLE}\n", "--quiet")[1]
            with open(target, "rb") as f:
                self.assertEqual(expected.encode(), f.read())

    def test_its_own_output_again_with_fresh_figures(self):
        # Recomputing a history: batch's output read back with
        # --replace-figures gives the same file, in either delimiter.
        data = history(200)
        for options in ([], ["--delimiter", ";", "--decimal-comma"]):
            with self.subTest(options=options):
                source = data if not options else data.replace(",", ";")
                status, once, _ = batch(source, *options)
                self.assertEqual(status, 0)
                status, twice, err = batch(once, *options, "--replace-figures")
                self.assertEqual(status, 0)
                self.assertEqual(err[0][:len(summary(200, 200))], summary(200, 200))
                self.assertEqual(twice, once)
                status, _, _ = batch(once, *options)
                self.assertEqual(status, 2)

    def test_decimal_commas_out(self):
        data = history(50)
        status, points, _ = batch(data.replace(",", ";"), "--delimiter", ";")
        self.assertEqual(status, 0)
        status, commas, _ = batch(data.replace(",", ";"), "--delimiter", ";", "--decimal-comma")
        self.assertEqual(status, 0)
        width = len(FIGURE_KEYS) + 1
        points = list(csv.reader(io.StringIO(points, newline=""), delimiter=";"))
        commas = list(csv.reader(io.StringIO(commas, newline=""), delimiter=";"))
        self.assertEqual(commas[0], points[0])
        for p, c in zip(points[1:], commas[1:]):
            self.assertEqual(c[:-width], p[:-width])
            self.assertEqual(c[-width:-1], [x.replace(".", ",") for x in p[-width:-1]])
            self.assertEqual(c[-1], p[-1])
        self.assertIn(",", commas[1][-width])

    def test_help(self):
        status, out, err = quorin("batch", "--help")
        self.assertEqual((status, err), (0, ""))
        self.assertIn("quorin batch [FILE|-]", out)


class ProgressTest(unittest.TestCase):
    """The progress line shows only on a terminal, and never with --quiet."""

    def run_on_terminal(self, path, *options, rows_too=False):
        """What the terminal shows of a run with stderr (and with rows_too
        also stdout) on it."""
        import pty  # noqa: E402  (POSIX only, like the rest of these tests)
        controller, terminal = pty.openpty()
        with open(os.devnull, "wb") as sink:
            process = subprocess.Popen([*TOOL, "batch", *options, path],
                                       stdout=terminal if rows_too else sink,
                                       stderr=terminal, stdin=subprocess.DEVNULL)
        os.close(terminal)
        shown = b""
        while True:
            try:
                chunk = os.read(controller, 65536)
            except OSError:  # the terminal is gone: the tool has finished
                break
            if not chunk:
                break
            shown += chunk
        os.close(controller)
        self.assertEqual(process.wait(timeout=120), 0)
        return shown.decode().replace("\r\n", "\n")  # the terminal's own line ends

    @posix_only
    def test_redrawn_then_erased_on_a_terminal_only(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "history.csv")
            with open(path, "w") as f:
                measurement_file.write(PROGRESS_ROWS, f)
            # One job: the line is redrawn as rows are read, not a block at a time.
            shown = self.run_on_terminal(path, "--jobs", "1")
            quiet = self.run_on_terminal(path, "--quiet")
            # Rows and progress on one terminal would be drawn over each
            # other: no progress line then (fewer rows: a terminal is slow).
            small = os.path.join(folder, "small.csv")
            with open(small, "w") as f:
                measurement_file.write(20000, f)
            with_rows = self.run_on_terminal(small, rows_too=True)
        self.assertNotIn("rows/s", with_rows)
        self.assertTrue(with_rows.endswith("\n" + summary(20000, 20000) + "\n"), with_rows[-200:])
        self.assertRegex(shown, r"\r +[0-9]+%  [0-9]+ rows  [0-9.]+ M rows/s  [0-9]+:[0-9]{2} left")
        # Erased (blanked out to the line's start) before the summary.
        last = shown.rsplit("\r", 2)
        self.assertEqual(last[-2].strip(" "), "", repr(shown[-200:]))
        self.assertEqual(last[-1].strip(), summary(PROGRESS_ROWS, PROGRESS_ROWS))
        self.assertEqual(quiet, "")


def read_lines(stream, count, seconds=20):
    """Reads from a pipe until it has given count more lines; what came, as
    text, once count lines are there or the time is up."""
    import select
    got = b""
    deadline = time.monotonic() + seconds
    while got.count(b"\n") < count and time.monotonic() < deadline:
        ready, _, _ = select.select([stream], [], [], deadline - time.monotonic())
        if not ready:
            break
        chunk = os.read(stream.fileno(), 65536)
        if not chunk:
            break
        got += chunk
    return got.decode()


def field_counts(text):
    return {len(row) for row in csv.reader(io.StringIO(text, newline=""))}


class SignalAndStreamTest(unittest.TestCase):
    """Input from a pipe comes out as it goes in; a stop signal leaves whole
    rows and a summary that names the line, then ends by that signal."""

    @posix_only
    def test_rows_come_out_while_the_writer_pauses(self):
        with tempfile.TemporaryDirectory() as folder:
            fifo = os.path.join(folder, "in.fifo")
            os.mkfifo(fifo)
            process = subprocess.Popen([*TOOL, "batch", fifo], stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE)
            with open(fifo, "w") as writer:
                writer.write(f"{HEADER}\n{SAMPLE}\n")
                writer.flush()
                first = read_lines(process.stdout, 2)
                self.assertEqual(first.count("\n"), 2, "nothing came out while the writer paused")
                writer.write(f"{SAMPLE}\nfemale,abc,162,55,550\n")
                writer.flush()
                second = read_lines(process.stdout, 1)
                self.assertEqual(second.count("\n"), 1)
            rest, err = process.communicate(timeout=60)
        self.assertEqual(process.returncode, 1)
        self.assertEqual(input_parts(first + second + rest.decode()),
                         [HEADER.split(","), SAMPLE.split(","), SAMPLE.split(",")])
        self.assertEqual(err.decode().splitlines(),
                         [f"{fifo}:4: age: 'abc' is not a whole number", summary(3, 2)])

    @posix_only
    def test_a_signal_while_waiting_for_input(self):
        import signal
        rows = list(measurement_file.rows(1000))
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=number.name):
                process = subprocess.Popen([*TOOL, "batch"], stdin=subprocess.PIPE,
                                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                process.stdin.write((measurement_file.HEADER + "\n" + "\n".join(rows) +
                                     "\n").encode())
                process.stdin.flush()
                out = read_lines(process.stdout, 1001)
                self.assertEqual(out.count("\n"), 1001)
                process.send_signal(number)
                rest, err = process.communicate(timeout=60)
                self.assertEqual(process.returncode, -number)
                self.assertEqual(rest, b"")
                self.assertEqual(err.decode(), f"1000 rows: 1000 written, 0 rejected; stopped "
                                               f"by {number.name}, rows written up to input "
                                               f"line 1001\n")
                self.assertEqual(field_counts(out), {len(measurement_file.HEADER.split(",")) +
                                                     len(OUTPUT_KEYS)})

    @posix_only
    def test_a_signal_part_way_through_a_file(self):
        import signal
        block = "\n".join(measurement_file.rows(10000)) + "\n"
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "history.csv")
            with open(path, "w") as f:
                f.write(measurement_file.HEADER + "\n" + block * (SIGNAL_ROWS // 10000))
            process = subprocess.Popen([*TOOL, "batch", path], stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE)
            out = os.read(process.stdout.fileno(), 1 << 16)
            process.send_signal(signal.SIGTERM)
            rest, err = process.communicate(timeout=120)
        out = (out + rest).decode()
        self.assertEqual(process.returncode, -signal.SIGTERM, "finished before the signal")
        stopped = re.fullmatch(r"([0-9]+) rows: ([0-9]+) written, 0 rejected; stopped by "
                               r"SIGTERM, rows written up to input line ([0-9]+)\n", err.decode())
        self.assertIsNotNone(stopped, err)
        rows, written, line = (int(x) for x in stopped.groups())
        self.assertEqual((written, line), (rows, rows + 1))
        self.assertLess(rows, SIGNAL_ROWS)
        self.assertEqual(out.count("\n"), rows + 1)
        self.assertEqual(field_counts(out), {len(measurement_file.HEADER.split(",")) +
                                             len(OUTPUT_KEYS)})


def report_text(row):
    """quorin report --json for a generated row, with the JSON number texts
    kept as text."""
    options = ["report", "--json", "--sex", row["sex"], "--age", row["age"],
               "--height", row["height_cm"], "--weight", row["weight_kg"],
               "--impedance", row["impedance"]]
    if row["hydration"]:
        options += ["--hydration", row["hydration"]]
    status, out, err = quorin(*options)
    if status != 0 or err:
        raise AssertionError(f"quorin {' '.join(options)}: exit {status}, {err!r}")
    return json.loads(out, parse_float=str, parse_int=str)


def history(count):
    """A generated history with a hydration column, empty in most rows."""
    lines = [measurement_file.HEADER + ",hydration"]
    for i, line in enumerate(measurement_file.rows(count, seed=7)):
        lines.append(line + ("," + str(60 + (i % 400) / 20) if i % 3 == 0 else ","))
    return "\n".join(lines) + "\n"


def notes_text(notes):
    return ";".join(f"{key}:{mark}" for key, mark in notes.items())


class HistoryTest(unittest.TestCase):
    """Every row of a few thousand (one thousand in the sanitizer build), in
    both forms, against report --json."""

    @classmethod
    def setUpClass(cls):
        cls.data = history(HISTORY_ROWS)
        cls.rows = list(csv.DictReader(io.StringIO(cls.data)))
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            cls.reports = list(pool.map(report_text, cls.rows))

    def test_csv_rows_are_report_json_text_for_text(self):
        status, out, err = batch(self.data)
        self.assertEqual((status, err), (0, [summary(HISTORY_ROWS, HISTORY_ROWS)]))
        lines = list(csv.reader(io.StringIO(out, newline="")))
        self.assertEqual(lines[0], list(self.rows[0].keys()) + OUTPUT_KEYS)
        self.assertEqual(len(lines), 1 + len(self.rows))
        for number, (row, line, report) in enumerate(zip(self.rows, lines[1:], self.reports), 2):
            expected = list(row.values()) + [report[k] for k in FIGURE_KEYS] + \
                [notes_text(report["notes"])]
            self.assertEqual(line, expected, f"line {number}")

    def test_jsonl_rows_are_report_json_with_the_other_columns(self):
        status, out, err = batch(self.data, "--format", "jsonl")
        self.assertEqual((status, err), (0, [summary(HISTORY_ROWS, HISTORY_ROWS)]))
        lines = out.splitlines()
        self.assertEqual(len(lines), len(self.rows))
        for number, (row, line, report) in enumerate(zip(self.rows, lines, self.reports), 2):
            got = json.loads(line, parse_float=str, parse_int=str)
            expected = dict(report)
            expected["input"] = dict(report["input"])
            for column in ("date", "person", "note"):
                expected["input"][column] = row[column]
            self.assertEqual(got, expected, f"line {number}")
            self.assertEqual(list(got), list(expected), f"line {number}: key order")


class FiguresTest(unittest.TestCase):
    def test_chosen_figures_in_their_order_full_or_as_shown(self):
        # A girl of 8: body fat at its age gate, so its note is kept; the
        # notes of figures left out are left out too.
        data = f"{HEADER}\n{SAMPLE}\nfemale,8,130,30,600\n"
        chosen = ["bmr_kcal", "bmi", "body_fat_rate"]
        status, out, err = batch(data, "--figures", ",".join(chosen))
        self.assertEqual((status, err), (0, [summary(2, 2)]))
        rows = list(csv.reader(io.StringIO(out)))
        self.assertEqual(rows[0], HEADER.split(",") + chosen + ["notes"])
        self.assertEqual(rows[1][5:], ["1555", "22.8", "17.7125716109557", ""])
        self.assertEqual(rows[2][-1], "body_fat_rate:age_gate")
        status, out, _ = batch(data, "--figures", ",".join(chosen), "--shown")
        self.assertEqual(list(csv.reader(io.StringIO(out)))[1][5:], ["1555", "22.8", "17.7", ""])
        status, out, _ = batch(data, "--figures", ",".join(chosen), "--shown", "--format", "jsonl")
        first = json.loads(out.splitlines()[0])
        self.assertEqual(list(first)[1:], chosen + ["notes"])
        self.assertEqual(out.splitlines()[0].split('"bmr_kcal": ')[1],
                         '1555, "bmi": 22.8, "body_fat_rate": 17.7, "notes": {}}')

    def test_bad_figure_lists(self):
        for text, message in (("bmi,x", "'x' is not a figure (height_m, bmi, "),
                              ("bmi,bmi", "'bmi' is named twice"), ("", "'' is not a figure")):
            with self.subTest(text=text):
                status, out, err = batch(f"{HEADER}\n", "--figures", text)
                self.assertEqual((status, out), (2, ""))
                self.assertIn("quorin: batch: --figures: " + message, err[0])


class JobsTest(unittest.TestCase):
    def test_every_job_count_gives_the_same_bytes(self):
        # The table's files (rejections, warnings, quoted line breaks, other
        # dialects): stdout, stderr and the exit status of four jobs are
        # those of one.
        for name, data, options, *_ in CASES:
            if data is None or len(data) >= (1 << 20):
                continue
            with self.subTest(case=name):
                one = batch(data, *options, "--jobs", "1")
                four = batch(data, *options, "--jobs", "4")
                self.assertEqual(one, four)

    def test_every_job_count_gives_the_same_bytes_over_many_blocks(self):
        # A generated history of many blocks, with a bad row and a record
        # over two lines in each 10,000: the output files compared whole.
        import filecmp
        block = "\n".join(measurement_file.rows(9998)) + "\n"
        block += "2024-01-01,p1,male,30,175,x,500,\n2024-01-02,p1,male,30,175,70,500,\"a\nb\"\n"
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "in.csv")
            with open(path, "w") as f:
                f.write(measurement_file.HEADER + "\n" + block * (JOBS_ROWS // 10000))
            results = []
            for jobs in ("1", "4"):
                with open(os.path.join(folder, f"out{jobs}.csv"), "wb") as out:
                    done = subprocess.run([*TOOL, "batch", "--jobs", jobs, path], stdout=out,
                                          stderr=subprocess.PIPE, timeout=300)
                results.append((done.returncode, done.stderr))
            self.assertEqual(results[0], results[1])
            self.assertEqual(results[0][0], 1)
            self.assertTrue(filecmp.cmp(os.path.join(folder, "out1.csv"),
                                        os.path.join(folder, "out4.csv"), shallow=False))

    @posix_only
    def test_processes_writing_into_one_pipe_tear_no_row(self):
        # Each write into a pipe holds whole rows and at most PIPE_BUF
        # bytes, which the system never interleaves with another's.
        with tempfile.TemporaryDirectory() as folder:
            for part in range(4):
                with open(os.path.join(folder, f"part{part}.csv"), "w") as f:
                    measurement_file.write(PIPE_ROWS, f)
            done = subprocess.run(
                f"ls {folder}/part*.csv | xargs -P4 -n1 {PATHS.tool} batch --quiet | cat",
                shell=True, capture_output=True, timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        width = len(measurement_file.HEADER.split(",")) + len(OUTPUT_KEYS)
        lines = done.stdout.decode().split("\n")[:-1]
        self.assertEqual(len(lines), 4 * (PIPE_ROWS + 1))
        torn = [line for line in lines if len(next(csv.reader([line]))) != width]
        self.assertEqual(torn, [])


def windows_path(path):
    """A path as a Windows program under Wine names it (Wine's drive Z: is /)."""
    return "Z:" + path.replace("/", "\\") if path != "-" else path


def in_cmd(command_line):
    """quorin.exe COMMAND_LINE run by Wine's cmd, which opens the redirections.
    Its standard error is then in text mode, with Windows' line ends: read
    back as plain newlines."""
    done = subprocess.run([PATHS.emulator, "cmd", "/c", f"{windows_path(PATHS.tool)} {command_line}"],
                          capture_output=True, timeout=60, stdin=subprocess.DEVNULL)
    done.stderr = done.stderr.replace(b"\r\n", b"\n")
    return done


def path_of(folder, data):
    """A file in folder holding data, for a run that reads a regular file."""
    path = os.path.join(folder, "in.csv")
    with open(path, "w") as f:
        f.write(data)
    return path


def peak_memory_kb(path, *options):
    """Peak resident memory of quorin batch over a file, in KiB, as GNU time
    measures it. (Not os.wait4 here: a child started from this process
    inherits its high-water mark, which survives the exec.)"""
    done = subprocess.run(["/usr/bin/time", "-f", "%M", *TOOL, "batch", "--quiet", *options,
                           path],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=300)
    assert done.returncode == 0, done
    return int(done.stderr.decode().split()[-1])


class MemoryTest(unittest.TestCase):
    @posix_only
    def test_peak_memory_does_not_grow_with_the_input(self):
        block = "\n".join(measurement_file.rows(10000)) + "\n"
        sizes = []
        with tempfile.TemporaryDirectory() as folder:
            for rows in MEMORY_ROWS:
                path = os.path.join(folder, f"{rows}.csv")
                with open(path, "w") as f:
                    f.write(measurement_file.HEADER + "\n" + block * (rows // 10000))
                sizes.append([peak_memory_kb(path, "--jobs", jobs) for jobs in ("1", "4")])
        for i, jobs, most in ((0, 1, 16), (1, 4, 48)):
            measured = (f"--jobs {jobs}: peak memory {sizes[0][i]} KiB at {MEMORY_ROWS[0]} rows, "
                        f"{sizes[1][i]} KiB at {MEMORY_ROWS[1]}")
            print(measured)
            if SMALL and jobs > 1:
                # AddressSanitizer's quarantine holds what the threads free,
                # and the small inputs leave the blocks short of filling.
                continue
            # With jobs, how many blocks are in hand when the peak is taken
            # varies from run to run (about 1 MiB); a leak of a block's text
            # a block would add hundreds of MiB over the larger input.
            self.assertLess(sizes[1][i] - sizes[0][i], 1024 if jobs == 1 else 4096, measured)
            if not SANITIZED:  # the sanitizers' shadow memory is extra
                self.assertLess(sizes[1][i], most * 1024, measured)


if __name__ == "__main__":
    main()
