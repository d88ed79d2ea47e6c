"""The README's code blocks run as shown, and so do the command-line page's:

- a `sh` block is a set-up command: its scripts exist, its presets are
  CMakePresets.json's, and a `quorin` run at its end prints the `text`
  block that follows it;
- a `console` block is `$ command` lines, each followed by what it prints
  (stdout and stderr), run in a scratch folder with the built quorin first
  on PATH; `$ cat FILE` with the lines below it writes FILE there first;
- a `c` block compiles against the header and the built library and runs
  (a block without `main` is the body of one);
- a `java` block compiles against the jar and runs (its imports on top, the
  rest the body of a main), where the Java configuration names the jar
  (QUORIN_JAR, QUORIN_JAVAC, QUORIN_JAVA; test java.readme).

The Python and JavaScript blocks are run by those packages' own suites
(python/tests/test_readme.py, js/test/installed.test.mjs)."""
import json
import os
import re
import shlex
import subprocess
import tempfile
import unittest

from harness import PATHS, main

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PAGES = ["README.md", os.path.join("docs", "cli.md")]
COMPILER = os.environ.get("QUORIN_C_COMPILER", "cc")
INCLUDES = os.environ.get("QUORIN_C_INCLUDES", os.path.join(ROOT, "include")).split(os.pathsep)


def blocks(page):
    """(language, text) of every fenced block of a page, in order."""
    with open(os.path.join(ROOT, page), encoding="utf-8") as file:
        return re.findall(r"^```(\w*)\n(.*?)^```$", file.read(), re.S | re.M)


def presets(kind):
    with open(os.path.join(ROOT, "CMakePresets.json"), encoding="utf-8") as file:
        return {p["name"] for p in json.load(file).get(kind, [])}


def console_steps(text):
    """(command, expected output) of each `$ ` line of a console block."""
    steps = []
    for line in text.splitlines(keepends=True):
        if line.startswith("$ "):
            steps.append([line[2:].rstrip("\n"), ""])
        else:
            steps[-1][1] += line
    return steps


def run_console(text):
    """Runs a console block's commands; returns (command, shown, printed) of each."""
    environment = dict(os.environ, PATH=os.path.dirname(PATHS.tool) + os.pathsep + os.environ["PATH"])
    results = []
    with tempfile.TemporaryDirectory() as scratch:
        for command, shown in console_steps(text):
            words = shlex.split(command)
            if len(words) == 2 and words[0] == "cat" and shown:
                with open(os.path.join(scratch, words[1]), "w", encoding="utf-8") as file:
                    file.write(shown)
            done = subprocess.run(["bash", "-o", "pipefail", "-c", "{ " + command + "; } 2>&1"], cwd=scratch,
                                  env=environment, capture_output=True, text=True, timeout=60)
            results.append((command, shown, done.stdout))
    return results


class ReadmeTest(unittest.TestCase):
    def test_every_block_has_a_known_language(self):
        for page in PAGES:
            for language, _ in blocks(page):
                self.assertIn(language, {"sh", "text", "console", "c", "cmake", "js", "python", "java"},
                              f"{page}: a block tagged '{language}' is run by no test")

    def test_set_up_commands_name_what_exists(self):
        workflows, configures, builds = presets("workflowPresets"), presets("configurePresets"), \
            presets("buildPresets")
        page = blocks("README.md")
        for i, (language, text) in enumerate(page):
            if language != "sh":
                continue
            for command in text.strip().split(" && "):
                words = shlex.split(command)
                with self.subTest(command=command):
                    if words[0].startswith("scripts/"):
                        self.assertTrue(os.access(os.path.join(ROOT, words[0]), os.X_OK))
                    elif words[:3] == ["cmake", "--workflow", "--preset"]:
                        self.assertIn(words[3], workflows)
                    elif words[:2] == ["cmake", "--preset"]:
                        self.assertIn(words[2], configures)
                    elif words[:3] == ["cmake", "--build", "--preset"]:
                        self.assertIn(words[3], builds)
                    elif words[0] == "build/default/tools/quorin/quorin":
                        # The output shown below it is the tool's own.
                        done = subprocess.run([PATHS.tool, *words[1:]], capture_output=True,
                                              text=True, timeout=60)
                        self.assertEqual(("text", done.stdout), page[i + 1])
                    else:
                        self.fail("a set-up step no test knows")

    def test_console_blocks_print_what_they_show(self):
        for page in PAGES:
            for language, text in blocks(page):
                if language != "console":
                    continue
                for command, shown, printed in run_console(text):
                    with self.subTest(page=page, command=command):
                        self.assertEqual(shown, printed)

    def test_c_blocks_compile_and_run(self):
        library = os.path.abspath(PATHS.library)
        c_blocks = [text for language, text in blocks("README.md") if language == "c"]
        self.assertTrue(c_blocks)
        with tempfile.TemporaryDirectory() as scratch:
            for n, text in enumerate(c_blocks):
                if "main(" not in text:
                    text = '#include "algorithm-quorin.h"\nint main(void) {\n' + text + "return 0;\n}\n"
                source = os.path.join(scratch, f"block{n}.c")
                program = os.path.join(scratch, f"block{n}")
                with open(source, "w", encoding="utf-8") as file:
                    file.write(text)
                with self.subTest(block=n):
                    subprocess.run([*shlex.split(COMPILER), "-std=c99", "-Wall", "-Wno-unused-variable",
                                    "-Werror", *(f"-I{d}" for d in INCLUDES), source, library,
                                    "-o", program], check=True, timeout=120)
                    done = subprocess.run([program], capture_output=True, text=True, timeout=60,
                                          env=dict(os.environ, LD_LIBRARY_PATH=os.path.dirname(library)))
                    self.assertEqual(0, done.returncode, done.stderr)

    @unittest.skipUnless(os.environ.get("QUORIN_JAR"), "the Java configuration runs it")
    def test_java_blocks_compile_and_run(self):
        java_blocks = [text for language, text in blocks("README.md") if language == "java"]
        self.assertTrue(java_blocks)
        jar = os.environ["QUORIN_JAR"]
        with tempfile.TemporaryDirectory() as scratch:
            for n, text in enumerate(java_blocks):
                lines = text.splitlines()
                imports = [line for line in lines if line.startswith("import ")]
                body = [line for line in lines if not line.startswith("import ")]
                name = f"Block{n}"
                with open(os.path.join(scratch, name + ".java"), "w", encoding="utf-8") as file:
                    file.write("\n".join(imports) + f"\npublic class {name} {{\n"
                               "    public static void main(String[] args) {\n"
                               + "\n".join(body) + "\n    }\n}\n")
                with self.subTest(block=n):
                    subprocess.run([os.environ["QUORIN_JAVAC"], "-Xlint:all", "-Werror", "-cp", jar,
                                    "-d", scratch, os.path.join(scratch, name + ".java")],
                                   check=True, timeout=120)
                    done = subprocess.run([os.environ["QUORIN_JAVA"], "-cp", jar + os.pathsep + scratch,
                                           name], capture_output=True, text=True, timeout=120)
                    self.assertEqual(0, done.returncode, done.stderr)


if __name__ == "__main__":
    main()
