"""The extension's regression suite (pg_regress through PGXS's `make
installcheck`) against a server of its own:

    run_regress.py [--plant-real FUNCTION] PG_CONFIG MAKE MAKEFILE [VARIABLE=VALUE...]

run in the build folder where the module was made. The extension is
installed into the server's temporary tree (`make install DESTDIR=...`),
the server started (server.py), the suite run, and the server stopped and
its folder removed, whatever the outcome. On failure the differences
(regression.diffs) and the server's log are printed.

--plant-real FUNCTION checks the suite itself: the installed script
declares the function's first double precision parameter real, the fault a
hand-edited declaration would bring, and the run passes only if the suite
then fails.
"""
import glob
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from server import Server  # noqa: E402


# Well inside ctest's limit, so that the server is stopped by this script.
TIME_LIMIT = 240


def plant_real(pg_config, destdir, function):
    """The first double precision parameter of function declared real."""
    sharedir = subprocess.run([pg_config, "--sharedir"], check=True,
                              capture_output=True, text=True).stdout.strip()
    (script,) = glob.glob(os.path.join(destdir + sharedir, "extension", "algorithm_quorin--*.sql"))
    with open(script, encoding="utf-8") as f:
        text = f.read()
    declaration = re.compile(r"(CREATE FUNCTION " + re.escape(function) + r"\([^)]*?)double precision")
    planted, count = declaration.subn(r"\1real", text, count=1)
    if count != 1:
        raise SystemExit(f"no double precision parameter of {function} in {script}")
    with open(script, "w", encoding="utf-8") as f:
        f.write(planted)


def main():
    arguments = sys.argv[1:]
    planted = None
    if arguments[:1] == ["--plant-real"]:
        planted = arguments[1]
        arguments = arguments[2:]
    pg_config, make, makefile, *variables = arguments
    command = [make, "--no-print-directory", "-f", makefile, f"PG_CONFIG={pg_config}", *variables]
    # The planted run's results beside the real run's, not over them.
    output = "planted" if planted else "."
    os.makedirs(output, exist_ok=True)
    for stale in ("regression.diffs", "regression.out"):
        if os.path.exists(os.path.join(output, stale)):
            os.remove(os.path.join(output, stale))

    def install(destdir):
        subprocess.run([*command, "install", f"DESTDIR={destdir}"], check=True,
                       stdout=subprocess.DEVNULL)
        if planted:
            plant_real(pg_config, destdir, planted)

    with Server(pg_config, install) as server:
        try:
            done = subprocess.run([*command, f"EXTRA_REGRESS_OPTS=--outputdir={output}",
                                   "installcheck"],
                                  env=server.env, timeout=TIME_LIMIT,
                                  stdout=subprocess.PIPE if planted else None, text=True)
        except subprocess.TimeoutExpired:
            sys.stdout.write(f"== the suite ran past {TIME_LIMIT} s: stopped\n")
            done = subprocess.CompletedProcess([], 1)
        if planted:
            # The vectors fail, and the run itself worked: another test passed.
            outcomes = dict(re.findall(r"^test (\w+) +\.\.\. (ok|FAILED)", done.stdout or "",
                                       re.MULTILINE))
            if done.returncode == 0 or outcomes.get("vectors") != "FAILED" or \
                    "ok" not in outcomes.values():
                print(f"with {planted} declared with a real parameter the suite gave "
                      f"{outcomes or 'no outcome'} (exit status {done.returncode}); the vectors "
                      "must fail and the other tests run")
                return 1
            print(f"with {planted} declared with a real parameter: {outcomes}, as it must")
            return 0
        if done.returncode != 0:
            if os.path.exists(os.path.join(output, "regression.diffs")):
                with open(os.path.join(output, "regression.diffs"), encoding="utf-8",
                          errors="replace") as f:
                    sys.stdout.write(f.read())
            sys.stdout.write("== the server's log\n" + server.server_log()[-20000:])
        return done.returncode


if __name__ == "__main__":
    sys.exit(main())
