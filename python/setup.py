"""Builds algorithm_quorin._ufuncs from the library's own source file,
src/algorithm-quorin.cpp, with the library's floating-point flags, and adds
what is generated or copied from the repository at build time: the ufunc
table and the type stub (generate_bindings.py) and report.json. The flags,
the exports and the version header come from CMake's own code
(cmake/write-build-files.cmake), so CMake must be on PATH; the version is
the repository's VERSION file.

The package lives in python/ of the algorithm-quorin repository and builds
from there: pip install ./python (or --no-build-isolation offline).
"""

import os
import platform
import shutil
import struct
import subprocess
import sys
import tempfile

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
    with open(os.path.join(ROOT, "VERSION"), encoding="utf-8") as file:
        return file.read().strip()


def write_build_files(directory, compiler="gnu"):
    """exports.json, algorithm-quorin-version.h and the floating-point flags
    for this compiler family ("gnu" or "msvc") on this target, into
    directory: written by CMake's own code (cmake/write-build-files.cmake),
    as a CMake build writes them. Returns the flags."""
    cmake = shutil.which("cmake")
    if not cmake:
        raise SystemExit("algorithm-quorin: the build needs CMake 3.25 or newer on PATH")
    subprocess.run([cmake, f"-DOUTPUT_DIR={os.path.abspath(directory)}", f"-DCOMPILER={compiler}",
                    f"-DPOINTER_SIZE={struct.calcsize('P')}", f"-DPROCESSOR={platform.machine()}",
                    "-P", os.path.join(ROOT, "cmake", "write-build-files.cmake")], check=True)
    with open(os.path.join(directory, "floating-point-flags"), encoding="utf-8") as file:
        return file.read().split()


class BuildExt(build_ext):
    def build_extensions(self):
        generated = os.path.join(self.build_temp, "generated")
        msvc = self.compiler.compiler_type == "msvc"
        flags = write_build_files(generated, "msvc" if msvc else "gnu")
        generate_bindings.generate(os.path.join(generated, "exports.json"), generated, ["ufunc_table.inc"])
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
        with tempfile.TemporaryDirectory() as generated:
            write_build_files(generated)
            generate_bindings.generate(os.path.join(generated, "exports.json"), package, ["__init__.pyi"])
        shutil.copyfile(os.path.join(ROOT, "report", "report.json"),
                        os.path.join(package, "report.json"))


setup(
    version=version(),
    ext_modules=[Extension(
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
