"""The Conan 2 recipe of algorithm-quorin: the shared library, its header
and its own CMake package, built from this source tree (or from the
release's source archive, which holds this file).

    conan create .            builds and tests it (test_package/)

Consumers find it with find_package(algorithm-quorin CONFIG) and link
algorithm-quorin::algorithm-quorin: the package's own CMake config, which
on Windows picks the import library the toolchain reads.
"""
import os

from conan import ConanFile
from conan.tools.cmake import CMake, CMakeToolchain, cmake_layout
from conan.tools.files import load


class AlgorithmQuorinConan(ConanFile):
    name = "algorithm-quorin"
    description = "Thirteen body-composition formulas of a bio-impedance scale, exact to the bit"
    # No licence has been granted: all rights are reserved by the authors.
    license = "LicenseRef-no-licence-granted"
    settings = "os", "arch", "compiler", "build_type"
    package_type = "shared-library"
    exports_sources = ("CMakeLists.txt", "VERSION", "NEWS.md", "cmake/*", "include/*", "src/*",
                       "report/*", "packaging/*")

    def set_version(self):
        self.version = load(self, os.path.join(self.recipe_folder, "VERSION")).splitlines()[0]

    def layout(self):
        cmake_layout(self)

    def generate(self):
        toolchain = CMakeToolchain(self)
        # The library alone: no tests, hosts, tools, bindings or packages.
        for option in ("TESTS", "EXAMPLES", "TOOLS", "BENCHMARKS", "PYTHON", "SQL", "JAVA"):
            toolchain.cache_variables[f"QUORIN_BUILD_{option}"] = False
        toolchain.generate()

    def build(self):
        cmake = CMake(self)
        cmake.configure()
        cmake.build()

    def package(self):
        CMake(self).install()

    def package_info(self):
        # The project's own CMake package, not one Conan writes.
        self.cpp_info.set_property("cmake_find_mode", "none")
        self.cpp_info.builddirs = [os.path.join("lib", "cmake", "algorithm-quorin")]
        # For other build systems: the library's file name, which keeps its
        # "lib" on Windows (libalgorithm-quorin-dastrelk_x64.dll).
        prefix = "lib" if self.settings.os == "Windows" else ""
        self.cpp_info.libs = [prefix + "algorithm-quorin-dastrelk_x64"]
