"""Builds algorithm_quorin._ufuncs from the library's own source file,
src/algorithm-quorin.cpp, and algorithm_quorin._report_core from the report
core (report/core) with the same formulas, both with the library's
floating-point flags (cmake/floating-point-flags.txt), and adds what is
generated at build time: the ufunc table and the type stub
(generate_bindings.py).

The package lives in python/ of the algorithm-quorin repository and builds
from there: pip install ./python (or --no-build-isolation offline).
"""

import os
import platform
import re
import shlex
import struct
import sys

import numpy
from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.command.build_py import build_py

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
if not os.path.exists(os.path.join(ROOT, "src", "algorithm-quorin.cpp")):
    # pip before 21.3 copies the folder elsewhere first; so does an sdist.
    raise SystemExit("algorithm-quorin: build from python/ inside the repository "
                     "(pip 21.3 or newer builds in place): ../src/algorithm-quorin.cpp not found")
sys.path.insert(0, HERE)
import generate_bindings  # noqa: E402


def version():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as cmake:
        return re.search(r"project\(algorithm-quorin\s+VERSION\s+([0-9.]+)", cmake.read()).group(1)


def write_version_header(directory):
    """include/algorithm-quorin-version.h, as CMake configures it from the
    project's version, for the public header to include."""
    major, minor, patch = version().split(".")
    with open(os.path.join(ROOT, "include", "algorithm-quorin-version.h.in"), encoding="utf-8") as template:
        text = template.read()
    for name, value in (("MAJOR", major), ("MINOR", minor), ("PATCH", patch)):
        text = text.replace("@PROJECT_VERSION_%s@" % name, value)
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, "algorithm-quorin-version.h"), "w", encoding="utf-8") as header:
        header.write(text)


def floating_point_flags(compiler):
    """The flags cmake/floating-point-flags.txt gives this compiler family
    ("gnu" or "msvc") on this target."""
    targets = {"any"}
    if struct.calcsize("P") == 4:
        targets.add("32-bit")
        if re.match(r"^(i.86|x86|X86|AMD64|x86_64)$", platform.machine()):
            targets.add("x86-32")
    flags = []
    with open(os.path.join(ROOT, "cmake", "floating-point-flags.txt"), encoding="utf-8") as rules:
        for line in rules:
            if line.startswith("#") or not line.strip():
                continue
            rule_compiler, rule_target, *rule_flags = shlex.split(line)
            if rule_compiler == compiler and rule_target in targets:
                flags += rule_flags
    return flags


class BuildExt(build_ext):
    def build_extensions(self):
        generated = os.path.join(self.build_temp, "generated")
        generate_bindings.generate(ROOT, generated, ["ufunc_table.inc"])
        write_version_header(generated)
        msvc = self.compiler.compiler_type == "msvc"
        flags = floating_point_flags("msvc" if msvc else "gnu")
        flags += ["/std:c++17"] if msvc else ["-std=c++17"]
        for extension in self.extensions:
            extension.include_dirs.append(generated)
            # After the interpreter's own flags on the command line.
            extension.extra_compile_args += flags
        super().build_extensions()


class BuildPy(build_py):
    def run(self):
        super().run()
        package = os.path.join(self.build_lib, "algorithm_quorin")
        generate_bindings.generate(ROOT, package, ["__init__.pyi"])


def relative(*parts):
    """A source path relative to python/ (setuptools takes no absolute ones)."""
    return os.path.relpath(os.path.join(*parts))


CORE = os.path.join(ROOT, "report", "core")
CORE_SOURCES = sorted(name for name in os.listdir(CORE) if name.endswith(".cpp"))

setup(
    version=version(),
    ext_modules=[Extension(
        "algorithm_quorin._report_core",
        sources=[relative(HERE, "src", "report_core.cpp"), relative(ROOT, "src", "algorithm-quorin.cpp")]
        + [relative(CORE, name) for name in CORE_SOURCES],
        include_dirs=[os.path.join(ROOT, "include"), os.path.join(ROOT, "src"), CORE],
        define_macros=[("ALGORITHM_QUORIN_BUILDING", None)],
        language="c++",
    ), Extension(
        "algorithm_quorin._ufuncs",
        # Relative: setuptools takes no absolute source paths (pip builds in python/).
        sources=[os.path.relpath(os.path.join(HERE, "src", "ufuncs.cpp")),
                 os.path.relpath(os.path.join(ROOT, "src", "algorithm-quorin.cpp"))],
        include_dirs=[os.path.join(ROOT, "include"), os.path.join(ROOT, "src"),
                      numpy.get_include()],
        define_macros=[("ALGORITHM_QUORIN_BUILDING", None)],
        language="c++",
    )],
    cmdclass={"build_ext": BuildExt, "build_py": BuildPy},
)
