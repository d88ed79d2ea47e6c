# Checks a Linux package as its users see it. Unpacked into a scratch
# folder (a .deb with dpkg-deb -x, a .tar.gz with tar), it holds exactly the
# library, the header, the CMake and pkg-config files, quorin and its manual
# page (a tarball also the SQLite extension, which this machine's sqlite3
# loads), and the unpacked quorin prints the same report as the build's own. A .deb is also checked as
# Debian sees it:
#  - lintian reports no error;
#  - the Debian layout: the library in the multiarch folder, quorin in
#    /usr/bin, the copyright and changelog;
#  - Depends (from dpkg-shlibdeps) names the C and C++ runtimes, versioned,
#    and not the package itself.
# A tarball given GLIBC_FLOOR is checked against it too: its quorin and
# SQLite extension need no glibc symbol version above it and no library but
# the C library's and (quorin) the formulas' (readelf -V).
#   cmake -DPACKAGE=<file.deb|file.tar.gz> -DWORK_DIR=<dir> -DQUORIN=<build's quorin>
#         [-DMULTIARCH=<x86_64-linux-gnu>] [-DEMULATOR=<qemu...>] [-DGLIBC_FLOOR=<2.18>]
#         -P check_linux_package.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/package_checks.cmake)

get_filename_component(PACKAGE "${PACKAGE}" ABSOLUTE)
set(library libalgorithm-quorin-dastrelk_x64.so)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/root")

if(PACKAGE MATCHES "\\.deb$")
    message(STATUS "lintian")
    run(lintian --fail-on error "${PACKAGE}")
    string(STRIP "${run_output}" tags)
    if(tags)
        message(STATUS "  warnings left:\n${tags}")
    endif()

    message(STATUS "control data")
    run(dpkg-deb --field "${PACKAGE}" Package Depends)
    set(fields "${run_output}")
    if(NOT fields MATCHES "^Package: algorithm-quorin\nDepends: ([^\n]*)")
        message(FATAL_ERROR "not the algorithm-quorin package, or no Depends:\n${fields}")
    endif()
    set(depends "${CMAKE_MATCH_1}")
    foreach(runtime libc6 libstdc\\+\\+6)
        if(NOT depends MATCHES "(^|, )${runtime} \\(>= [^)]+\\)")
            message(FATAL_ERROR "Depends '${depends}' lacks a versioned ${runtime}")
        endif()
    endforeach()
    if(depends MATCHES "algorithm-quorin")
        message(FATAL_ERROR "Depends '${depends}' names the package itself")
    endif()
    message(STATUS "  Depends: ${depends}")

    run(dpkg-deb -x "${PACKAGE}" "${WORK_DIR}/root")
    set(root "${WORK_DIR}/root/usr")
    set(libdir "lib/${MULTIARCH}")
    # The .deb is built where quorin runs, so its man page is always there.
    set(docs "share/doc/algorithm-quorin/copyright" "share/doc/algorithm-quorin/changelog.gz"
             "share/man/man1/quorin\\.1\\.gz")
    set(pages)
    # Installed, the library is in the loader's own folders; unpacked here,
    # it is found through LD_LIBRARY_PATH.
    set(environment "LD_LIBRARY_PATH=${root}/${libdir}")
else()
    run("${CMAKE_COMMAND}" -E chdir "${WORK_DIR}/root" "${CMAKE_COMMAND}" -E tar xf "${PACKAGE}")
    # One folder named like the package.
    get_filename_component(top "${PACKAGE}" NAME)
    string(REGEX REPLACE "\\.tar\\.gz$" "" top "${top}")
    set(root "${WORK_DIR}/root/${top}")
    set(libdir "lib")
    # The man page in every tarball: a cross build installs the native one.
    # The SQLite extension beside the library (sql/sqlite).
    set(docs "share/man/man1/quorin\\.1" "lib/algorithm_quorin_sqlite\\.so"
             "share/doc/algorithm-quorin/copyright")
    # The DuckDB extension where it was built (x86-64, sql/duckdb).
    set(pages "lib/algorithm_quorin\\.duckdb_extension")
    # quorin finds the library beside its own folder (its rpath).
    set(environment)
endif()

message(STATUS "unpacked")
quorin_check_file_list("${root}"
    REQUIRED
        "bin/quorin"
        "include/algorithm-quorin\\.h"
        "include/algorithm-quorin-version\\.h"
        "${libdir}/${library}"
        "${libdir}/pkgconfig/algorithm-quorin\\.pc"
        "${libdir}/cmake/algorithm-quorin/algorithm-quorin-config\\.cmake"
        "${libdir}/cmake/algorithm-quorin/algorithm-quorin-config-version\\.cmake"
        "${libdir}/cmake/algorithm-quorin/algorithm-quorin-targets\\.cmake"
        "${libdir}/cmake/algorithm-quorin/algorithm-quorin-targets-[a-z]+\\.cmake"
        ${docs}
    OPTIONAL
        ${pages})

set(report report --sex female --age 41 --height 163 --weight 58.5 --impedance 560)
run(${EMULATOR} "${QUORIN}" ${report})
set(expected "${run_output}")
run("${CMAKE_COMMAND}" -E env ${environment} ${EMULATOR} "${root}/bin/quorin" ${report})
if(NOT run_output STREQUAL expected)
    message(FATAL_ERROR "the unpacked quorin printed\n${run_output}\nthe build's printed\n${expected}")
endif()
message(STATUS "  the unpacked quorin prints the build's report")

# The tarball's SQLite extension, loaded by this machine's sqlite3 shell
# where it runs here.
find_program(SQLITE3 sqlite3)
if(NOT PACKAGE MATCHES "\\.deb$" AND NOT EMULATOR AND SQLITE3)
    run("${SQLITE3}" -batch :memory: ".load '${root}/lib/algorithm_quorin_sqlite'"
        "SELECT getBMI(70, 1.75), quorin_report_figure('bmr_kcal', 'male', 30, 175, 70, 500)")
    if(NOT run_output STREQUAL "22.8|1555\n")
        message(FATAL_ERROR "the tarball's SQLite extension gave '${run_output}'")
    endif()
    message(STATUS "  its SQLite extension loads and gives the sample person's figures")
endif()

if(GLIBC_FLOOR AND NOT PACKAGE MATCHES "\\.deb$")
    set(floor_check "${CMAKE_CURRENT_LIST_DIR}/../../cmake/glibc-floor/check_glibc_floor.cmake")
    run("${CMAKE_COMMAND}" -DREADELF=readelf "-DLIBRARY=${root}/bin/quorin" -DFLOOR=${GLIBC_FLOOR}
        -DALSO_NEEDED=${library} -P "${floor_check}")
    message(STATUS "  ${run_output}")
    run("${CMAKE_COMMAND}" -DREADELF=readelf "-DLIBRARY=${root}/lib/algorithm_quorin_sqlite.so"
        -DFLOOR=${GLIBC_FLOOR} -P "${floor_check}")
    message(STATUS "  ${run_output}")
endif()
