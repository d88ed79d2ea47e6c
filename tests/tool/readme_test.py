"""Every code block of the README and of every page in docs/ is run or
checked, each by its language (the word after the opening fence):

- `sh`: commands as a reader types them; each is checked, not run: a
  script or file it names exists in the tree, a preset it names is
  CMakePresets.json's, a target it builds is the build's, an option it
  gives a script of the tree is one that script reads; a `quorin` run at
  its end prints the `text` block that follows it;
- `console`: `$ command` lines, each followed by what it prints (stdout
  and stderr), run in a scratch folder with the built quorin first on
  PATH; `$ cat FILE` with the lines below it writes FILE there first;
- `c`: compiled against the header and the built library and run (a block
  without `main` is the body of one);
- `cmake`: each line is one of the consumer project that install.consumers
  builds both ways (tests/install/CMakeLists.txt), the reader's target
  name for its own;
- `java`: compiled against the jar and run (its imports on top, the rest
  the body of a main), where the Java configuration names the jar
  (QUORIN_JAR, QUORIN_JAVAC, QUORIN_JAVA; test java.readme);
- `python` on the README and docs/python.md, `js` on the README and
  docs/javascript.md: run by those packages' own suites
  (python/tests/test_pages.py, js/test/installed.test.mjs);
- `text`: what the block before it prints.

A block no test runs yet says so in its fence, with the reason:
"```kotlin no-run: needs kotlinc, which CI lacks". A block with neither
(or an indented code block, which has no language) fails here."""
import glob
import json
import os
import re
import shlex
import subprocess
import tempfile
import unittest

from harness import PATHS, main

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PAGES = ["README.md"] + sorted(os.path.relpath(p, ROOT) for p in glob.glob(os.path.join(ROOT, "docs", "*.md")))
COMPILER = os.environ.get("QUORIN_C_COMPILER", "cc")
INCLUDES = os.environ.get("QUORIN_C_INCLUDES", os.path.join(ROOT, "include")).split(os.pathsep)
RUN_HERE = {"sh", "text", "console", "c", "cmake", "java"}
# The pages whose blocks of a language a package's own suite runs.
RUN_BY_PACKAGE = {"python": {"README.md", os.path.join("docs", "python.md")}, "js": {"README.md", os.path.join("docs", "javascript.md")}}
# Programs a command may start that are no file of the tree or the build.
SYSTEM = {"cmake", "ctest", "node", "npm", "npx", "python3", "/usr/bin/python3", "java", "javac", "mvn", "cc",
          "gcc", "clang", "apt", "apt-get", "sha256sum", "pkg-config", "psql", "sqlite3", "cat", "cp", "mkdir",
          "ls", "cd", "export", "git", "time", "/usr/bin/time", "env", "head", "tail", "wasm-ld", "emcc", "conan"}
# A Python or pip of a virtual environment (~/venv/quorin/bin/pip).
VENV_PROGRAM = re.compile(r"/(python3?|pip3?)$")


def read(page):
    with open(os.path.join(ROOT, page), encoding="utf-8") as file:
        return file.read()


def fenced(page):
    """(language, note, text) of every fenced block of a page, in order; note
    is what follows the language ("no-run: why", or "")."""
    return [(language, note.strip(), text)
            for language, note, text in re.findall(r"^```(\w*)([^\n]*)\n(.*?)^```$", read(page), re.S | re.M)]


def blocks(page):
    """(language, text) of the blocks run or checked here: not the no-run ones."""
    return [(language, text) for language, note, text in fenced(page) if not note.startswith("no-run")]


def indented(page):
    """The first line of each indented code block of a page (outside fences
    and lists): a block without a language."""
    found, in_fence, in_list, previous_blank = [], False, False, True
    for line in read(page).split("\n"):
        if line.startswith("```"):
            in_fence, previous_blank = not in_fence, False
            continue
        if in_fence:
            continue
        if line.startswith("    ") and line.strip() and previous_blank and not in_list:
            found.append(line.strip())
        if re.match(r"\s*([-*+]|\d+\.)\s", line):
            in_list = True
        elif line.strip() and not line.startswith(" "):
            in_list = False
        previous_blank = not line.strip()
    return found


def presets(kind):
    with open(os.path.join(ROOT, "CMakePresets.json"), encoding="utf-8") as file:
        return {p["name"] for p in json.load(file).get(kind, [])}


def build_folder():
    """The build the tests run in (the tool is build/<preset>/tools/quorin/quorin)."""
    return os.path.normpath(os.path.join(os.path.dirname(PATHS.tool), "..", ".."))


def build_targets():
    """The targets of the build the tests run in (Ninja's list), or None."""
    build = build_folder()
    done = subprocess.run(["cmake", "--build", build, "--target", "help"], capture_output=True, text=True,
                          timeout=60)
    if done.returncode != 0:
        return None
    return {line.split(":")[0] for line in done.stdout.splitlines() if ":" in line}


def commands(text):
    """The commands of an sh block: lines joined at a trailing backslash,
    comments dropped, split at &&, || , ; and |."""
    joined = re.sub(r"\\\n\s*", " ", text)
    found = []
    for line in joined.splitlines():
        line = re.sub(r"(^|\s)#.*$", "", line).strip()
        found += [part.strip() for part in re.split(r"&&|\|\||;|\|", line) if part.strip()]
    return found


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


class DocsTest(unittest.TestCase):
    targets = None

    @classmethod
    def setUpClass(cls):
        cls.targets = build_targets()
        cls.build_name = os.path.basename(build_folder())

    def test_every_block_is_run_or_says_why_not(self):
        for page in PAGES:
            for language, note, _ in fenced(page):
                with self.subTest(page=page, language=language):
                    if note.startswith("no-run"):
                        self.assertRegex(note, r"^no-run: \S", f"{page}: a no-run block says why")
                    elif language in RUN_BY_PACKAGE:
                        self.assertIn(page, RUN_BY_PACKAGE[language],
                                      f"{page}: no suite runs its {language} blocks; mark them no-run")
                    else:
                        self.assertIn(language, RUN_HERE, f"{page}: a block tagged '{language}' is run by no test")
            for first_line in indented(page):
                with self.subTest(page=page, block=first_line):
                    self.fail(f"{page}: an indented block has no language: fence it ({first_line})")

    def check_command(self, command):
        words = shlex.split(command)
        while words and (re.match(r"^[A-Z_]+=", words[0]) or words[0] == "sudo"):
            words = words[1:]  # VAR=value, sudo before the command
        program = words[0]
        if VENV_PROGRAM.search(program):
            program = "python3"
        if program == "quorin":  # as installed: the built one
            done = subprocess.run([PATHS.tool, *words[1:]], capture_output=True, text=True, timeout=60)
            self.assertEqual(0, done.returncode, done.stderr)
            return
        if words[:3] == ["cmake", "--workflow", "--preset"]:
            self.assertIn(words[3], presets("workflowPresets"))
        elif words[:2] == ["cmake", "--preset"]:
            self.assertIn(words[2], presets("configurePresets"))
        elif words[:2] == ["cmake", "--install"]:
            self.assertIn(words[2].split("/")[1], presets("configurePresets"), "a preset's build folder")
        elif words[:3] == ["cmake", "--build", "--preset"] or words[:2] == ["cmake", "--build"]:
            if words[2] == "--preset":
                self.assertIn(words[3], presets("buildPresets"))
                folder = words[3]
            else:
                self.assertTrue(words[2].startswith("build/"), "a build folder of a preset")
                folder = words[2].split("/")[1]
            # Targets are checked in the build they name: another
            # configuration may leave a part out (a brief build has no SQL).
            if "--target" in words and self.targets is not None and folder == self.build_name:
                for target in words[words.index("--target") + 1:]:
                    if target.startswith("-"):
                        break
                    self.assertTrue(target in self.targets, f"{target} is no target of the build")
        elif program.startswith("build/"):
            self.assertIn(program.split("/")[1], presets("configurePresets"), "a preset's build folder")
        elif program.startswith("./") or program.startswith("~"):
            pass  # a file of the reader's
        elif program in SYSTEM and not (len(words) > 1 and os.path.exists(os.path.join(ROOT, words[1]))):
            pass  # a program of the system, on no file of the tree
        else:
            script = words[1] if program in SYSTEM else program
            path = os.path.join(ROOT, script)
            self.assertTrue(os.path.isfile(path), f"{script} is no file of the tree")
            if program == script:
                self.assertTrue(os.access(path, os.X_OK), f"{script} is not executable")
            with open(path, encoding="utf-8", errors="replace") as file:
                source = file.read()
            for option in (w.split("=")[0] for w in words if w.startswith("--")):
                self.assertIn(option, source, f"{script} reads no option {option}")

    def test_commands_name_what_exists(self):
        for page in PAGES:
            page_blocks = blocks(page)
            for i, (language, text) in enumerate(page_blocks):
                if language != "sh":
                    continue
                for command in commands(text):
                    with self.subTest(page=page, command=command):
                        self.check_command(command)
                        words = shlex.split(command)
                        if words[0] == "build/default/tools/quorin/quorin" and i + 1 < len(page_blocks) \
                                and page_blocks[i + 1][0] == "text":
                            # The output shown below it is the tool's own.
                            done = subprocess.run([PATHS.tool, *words[1:]], capture_output=True,
                                                  text=True, timeout=60)
                            self.assertEqual(("text", done.stdout), page_blocks[i + 1])

    def test_console_blocks_print_what_they_show(self):
        for page in PAGES:
            for language, text in blocks(page):
                if language != "console":
                    continue
                for command, shown, printed in run_console(text):
                    with self.subTest(page=page, command=command):
                        self.assertEqual(shown, printed)

    def test_cmake_blocks_are_the_consumers(self):
        consumer = os.path.join(ROOT, "tests", "install", "CMakeLists.txt")
        with open(consumer, encoding="utf-8") as file:
            lines = {re.sub(r"\s+", " ", line.strip()) for line in file}
        for page in PAGES:
            for language, text in blocks(page):
                if language != "cmake":
                    continue
                for line in text.splitlines():
                    line = re.sub(r"\s+", " ", re.sub(r"#.*$", "", line).strip())
                    if not line:
                        continue
                    # The reader's target is the consumer's; a version asked for is the package's.
                    as_tested = re.sub(r"^target_link_libraries\(\w+ ", "target_link_libraries(consumer ", line)
                    as_tested = as_tested.replace("add_subdirectory(algorithm-quorin)",
                                                  'add_subdirectory("${QUORIN_SOURCE_DIR}" algorithm-quorin)')
                    as_tested = as_tested.replace("find_package(algorithm-quorin CONFIG",
                                                  "find_package(algorithm-quorin 1.0 CONFIG")
                    with self.subTest(page=page, line=line):
                        self.assertIn(as_tested, lines)

    def test_c_blocks_compile_and_run(self):
        library = os.path.abspath(PATHS.library)
        c_blocks = [(page, text) for page in PAGES for language, text in blocks(page) if language == "c"]
        self.assertTrue(c_blocks)
        with tempfile.TemporaryDirectory() as scratch:
            for n, (page, text) in enumerate(c_blocks):
                if "main(" not in text:
                    text = '#include "algorithm-quorin.h"\nint main(void) {\n' + text + "return 0;\n}\n"
                source = os.path.join(scratch, f"block{n}.c")
                program = os.path.join(scratch, f"block{n}")
                with open(source, "w", encoding="utf-8") as file:
                    file.write(text)
                with self.subTest(page=page, block=n):
                    subprocess.run([*shlex.split(COMPILER), "-std=c99", "-Wall", "-Wno-unused-variable",
                                    "-Werror", *(f"-I{d}" for d in INCLUDES), source, library,
                                    "-o", program], check=True, timeout=120)
                    done = subprocess.run([program], capture_output=True, text=True, timeout=60,
                                          env=dict(os.environ, LD_LIBRARY_PATH=os.path.dirname(library)))
                    self.assertEqual(0, done.returncode, done.stderr)

    @unittest.skipUnless(os.environ.get("QUORIN_JAR"), "the Java configuration runs it")
    def test_java_blocks_compile_and_run(self):
        java_blocks = [text for page in PAGES for language, text in blocks(page) if language == "java"]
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
