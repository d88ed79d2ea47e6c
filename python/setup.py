"""Builds algorithm_quorin._ufuncs from the library's own source file,
src/algorithm-quorin.cpp, and algorithm_quorin._report_core from the report
core (report/core) and the history reader (report/history) with the same
formulas, both with the library's floating-point flags, and adds what is generated from the library's files
at build time: the ufunc table and the type stub (generate_bindings.py).
The flags, the exports (exports.json) and the version header come from
CMake's own code (cmake/write-build-files.cmake), as a CMake build writes
them, so the build needs CMake: the one on PATH, or, in an isolated build,
the one pyproject.toml asks for.

Inside the repository (pip install ./python, pip install -e ./python) the
library's files are read where they are, one folder up. An sdist carries
them in library/, laid out as in the repository, and builds from there
anywhere.
"""

import glob
import os
import platform
import shutil
import struct
import subprocess
import sys
import tempfile

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.command.build_py import build_py
from setuptools.command.sdist import sdist

HERE = os.path.dirname(os.path.abspath(__file__))
# The library's files that an sdist carries, beside this folder's own.
CARRIED = "library"

# What the extension is made from, as paths (or glob patterns) relative to
# the repository's top: the C++ sources it compiles, and every other file
# the build reads. An sdist carries all of them; a change to any of them
# rebuilds the extension.
COMPILED = [
    "python/src/ufuncs.cpp",
    "src/algorithm-quorin.cpp",
]
# The same for the report core's module, with the history reader.
COMPILED_CORE = [
    "python/src/report_core.cpp",
    "python/src/frame.cpp",
    "python/src/history_reader.cpp",
    "python/src/table.cpp",
    "python/src/values.cpp",
    "src/algorithm-quorin.cpp",
    "report/core/*.cpp",
    "report/history/*.cpp",
]
READ = [
    "VERSION",
    "include/algorithm-quorin.h",
    "include/algorithm-quorin-version.h.in",
    "src/*.hpp",
    "src/exports.list",
    "cmake/floating-point-flags.txt",
    "cmake/write-build-files.cmake",
    "cmake/ExportList.cmake",
    "cmake/FloatingPointFlags.cmake",
    "report/core/*.hpp",
    "report/core/quorin_report.h",
    "report/history/*.hpp",
    "python/src/*.hpp",
    "python/generate_bindings.py",
    "python/setup.py",
]


def repository_root():
    """The folder that holds the library's files: the repository (one up)
    or, in an unpacked sdist, the carried copy."""
    carried = os.path.join(HERE, CARRIED)
    if os.path.isdir(carried):
        return carried
    parent = os.path.dirname(HERE)
    if os.path.exists(os.path.join(parent, "src", "algorithm-quorin.cpp")):
        return parent
    raise SystemExit("algorithm-quorin: neither ../src/algorithm-quorin.cpp (python/ of the "
                     "repository) nor library/ (an sdist) is here to build from")


ROOT = repository_root()
sys.path.insert(0, HERE)
import generate_bindings  # noqa: E402


def in_tree(path):
    """A repository-relative path as it lies here: python/ files in this
    folder, the others under ROOT."""
    if path.startswith("python/"):
        return os.path.join(HERE, path[len("python/"):])
    return os.path.join(ROOT, path)


def expand(patterns):
    """Repository-relative paths of the files the patterns name, sorted."""
    found = []
    for pattern in patterns:
        matches = sorted(glob.glob(in_tree(pattern)))
        if not matches:
            raise SystemExit(f"algorithm-quorin: {pattern} not found")
        for match in matches:
            base = HERE if pattern.startswith("python/") else ROOT
            prefix = "python/" if pattern.startswith("python/") else ""
            found.append(prefix + os.path.relpath(match, base).replace(os.sep, "/"))
    return found


def version():
    with open(in_tree("VERSION"), encoding="utf-8") as version_file:
        return version_file.readline().strip()


def write_build_files(directory, compiler="gnu"):
    """exports.json, algorithm-quorin-version.h and the floating-point flags
    for this compiler family ("gnu" or "msvc") on this target, into
    directory, by CMake's own code; returns the flags."""
    cmake = shutil.which("cmake")
    if not cmake:
        raise SystemExit("algorithm-quorin: the build needs CMake 3.25 or newer on PATH")
    subprocess.run([cmake, f"-DOUTPUT_DIR={os.path.abspath(directory)}", f"-DCOMPILER={compiler}",
                    f"-DPOINTER_SIZE={struct.calcsize('P')}", f"-DPROCESSOR={platform.machine()}",
                    "-P", in_tree("cmake/write-build-files.cmake")], check=True)
    with open(os.path.join(directory, "floating-point-flags"), encoding="utf-8") as file:
        return file.read().split()


class BuildExt(build_ext):
    def build_extensions(self):
        import numpy

        generated = os.path.join(self.build_temp, "generated")
        msvc = self.compiler.compiler_type == "msvc"
        flags = write_build_files(generated, "msvc" if msvc else "gnu")
        generate_bindings.generate(os.path.join(generated, "exports.json"), generated,
                                   ["ufunc_table.inc"])
        if msvc:
            flags += ["/std:c++17"]
        else:
            # No debug information and no build folder in the module, so that
            # the same sdist builds the same bytes wherever it is unpacked.
            flags += ["-std=c++17", "-g0", f"-ffile-prefix-map={HERE}/="]
        for extension in self.extensions:
            extension.include_dirs += [generated, numpy.get_include()]
            # After the interpreter's own flags on the command line.
            extension.extra_compile_args += flags
        super().build_extensions()


class BuildPy(build_py):
    """Adds the generated stub to the package: in the build folder, or, for
    an editable install, in the package's own folder."""

    def run(self):
        super().run()
        if getattr(self, "editable_mode", False):
            package = os.path.join(HERE, "algorithm_quorin")
        else:
            package = os.path.join(self.build_lib, "algorithm_quorin")
        with tempfile.TemporaryDirectory() as generated:
            write_build_files(generated)
            generate_bindings.generate(os.path.join(generated, "exports.json"), package,
                                       ["__init__.pyi"])


class Sdist(sdist):
    """Carries the library's files in library/, so that the sdist builds
    with nothing else."""

    def make_release_tree(self, base_dir, files):
        # The extension's sources outside this folder (../src/...) go to
        # library/, not beside the release tree.
        files = [name for name in files if not name.startswith(os.pardir)]
        super().make_release_tree(base_dir, files)
        for path in sorted(set(expand(COMPILED + COMPILED_CORE + READ))):
            if path.startswith("python/"):
                target = os.path.join(base_dir, path[len("python/"):])
            else:
                target = os.path.join(base_dir, CARRIED, path)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(in_tree(path), target)


def relative(path):
    # setuptools takes no absolute source paths; pip builds in this folder.
    return os.path.relpath(in_tree(path), HERE)


setup(
    version=version(),
    ext_modules=[Extension(
        "algorithm_quorin._report_core",
        sources=[relative(path) for path in expand(COMPILED_CORE)],
        depends=[relative(path) for path in expand(READ)],
        include_dirs=[in_tree("include"), in_tree("src"), in_tree("report/core"),
                      in_tree("report/history")],
        define_macros=[("ALGORITHM_QUORIN_BUILDING", None)],
        language="c++",
    ), Extension(
        "algorithm_quorin._ufuncs",
        sources=[relative(path) for path in expand(COMPILED)],
        depends=[relative(path) for path in expand(READ)],
        include_dirs=[in_tree("include"), in_tree("src")],
        define_macros=[("ALGORITHM_QUORIN_BUILDING", None)],
        language="c++",
    )],
    cmdclass={"build_ext": BuildExt, "build_py": BuildPy, "sdist": Sdist},
)
