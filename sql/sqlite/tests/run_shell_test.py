"""The sqlite3 shell test: shell.sql on a copy of the test database, with
the extension loaded first, its output against the expected one; then one
refused measurement, which the shell must report as an error with the
core's message.

    run_shell_test.py SQLITE3 EXTENSION DATABASE SHELL_SQL EXPECTED
"""
import difflib
import os
import shutil
import subprocess
import sys
import tempfile


def main():
    sqlite3, extension, database, script, expected_path = sys.argv[1:]
    with open(script, encoding="utf-8") as f:
        sql = f.read()
    with open(expected_path, encoding="utf-8") as f:
        expected = f.read()
    load = ".load '" + extension.replace("'", "''") + "'\n"
    with tempfile.TemporaryDirectory() as folder:
        db = os.path.join(folder, "vectors.sqlite3")
        shutil.copyfile(database, db)
        done = subprocess.run([sqlite3, "-bail", "-batch", db], input=load + sql,
                              capture_output=True, text=True)
        if done.returncode != 0 or done.stderr:
            sys.stdout.write(done.stdout)
            sys.stdout.write(f"sqlite3 failed ({done.returncode}):\n{done.stderr}")
            return 1
        if done.stdout != expected:
            sys.stdout.writelines(difflib.unified_diff(
                expected.splitlines(True), done.stdout.splitlines(True), expected_path,
                "sqlite3's output"))
            return 1

        refused = subprocess.run(
            [sqlite3, "-batch", db],
            input=load + "SELECT quorin_report('male', 30, 175, '+70', 500);\n",
            capture_output=True, text=True)
        message = "weight_kg: '+70' is not a number"
        if refused.returncode == 0 or message not in refused.stderr or refused.stdout:
            sys.stdout.write(f"a refused measurement: exit status {refused.returncode}, "
                             f"output {refused.stdout!r}, errors {refused.stderr!r}; "
                             f"expected an error with {message!r}\n")
            return 1
    print("sqlite3 shell: the vectors and the report cases as expected; refusals raised")
    return 0


if __name__ == "__main__":
    sys.exit(main())
