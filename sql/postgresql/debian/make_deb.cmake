# Makes the Debian package of the PostgreSQL extension from a build's
# `postgresql` install component: the module in the server's library
# folder, the control and script files in its extension folder, the
# copyright and changelog of the library's package; the module stripped as
# Debian strips one, Depends from dpkg-shlibdeps and the server's package,
# every time the commit's (SOURCE_DATE_EPOCH).
#   cmake -DBUILD_DIR=... -DSTAGE=... -DPACKAGE=... -DVERSION=... -DARCHITECTURE=...
#         -DSERVER=postgresql-15 -DMODULE_DIR=... -DCOPYRIGHT=... -DCHANGELOG=...
#         -DSTRIP=... -DDPKG_DEB=... -DDPKG_SHLIBDEPS=... -DOUTPUT=... -P make_deb.cmake
cmake_minimum_required(VERSION 3.25)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE output
                    ERROR_VARIABLE errors)
    if(failed)
        message(FATAL_ERROR "${ARGN}: ${failed}\n${output}${errors}")
    endif()
    set(run_output "${output}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}/DEBIAN")
run(${CMAKE_COMMAND} -E env DESTDIR=${STAGE}
    ${CMAKE_COMMAND} --install "${BUILD_DIR}" --component postgresql)
set(module "${STAGE}${MODULE_DIR}/algorithm_quorin.so")
if(NOT EXISTS "${module}")
    message(FATAL_ERROR "the postgresql component installed no ${module}")
endif()
run("${STRIP}" --strip-unneeded --remove-section=.comment --remove-section=.note "${module}")

set(doc "${STAGE}/usr/share/doc/${PACKAGE}")
file(MAKE_DIRECTORY "${doc}")
file(COPY_FILE "${COPYRIGHT}" "${doc}/copyright")
file(COPY_FILE "${CHANGELOG}" "${doc}/changelog.gz")
file(STRINGS "${COPYRIGHT}" maintainer REGEX "^Upstream-Contact: ")
string(REGEX REPLACE "^Upstream-Contact: " "" maintainer "${maintainer}")

# What the module needs of the system's libraries, as dpkg-shlibdeps says.
set(probe "${STAGE}/../deb-shlibdeps")
file(REMOVE_RECURSE "${probe}")
file(MAKE_DIRECTORY "${probe}/debian")
file(WRITE "${probe}/debian/control" "Source: ${PACKAGE}\n\nPackage: ${PACKAGE}\nArchitecture: any\n")
execute_process(COMMAND "${DPKG_SHLIBDEPS}" -O "${module}" WORKING_DIRECTORY "${probe}"
                RESULT_VARIABLE failed OUTPUT_VARIABLE shlibs ERROR_VARIABLE errors)
if(failed OR NOT shlibs MATCHES "shlibs:Depends=([^\n]*)")
    message(FATAL_ERROR "dpkg-shlibdeps: ${failed}\n${shlibs}${errors}")
endif()
set(depends "${SERVER}, ${CMAKE_MATCH_1}")
file(REMOVE_RECURSE "${probe}")

# Every file and folder as Debian ships them, dated as the commit.
file(GLOB_RECURSE files LIST_DIRECTORIES true RELATIVE "${STAGE}" "${STAGE}/*")
set(sums "")
set(kilobytes 0)
foreach(path IN LISTS files)
    if(IS_DIRECTORY "${STAGE}/${path}")
        file(CHMOD "${STAGE}/${path}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
             GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    elseif(NOT path MATCHES "^DEBIAN/")
        file(CHMOD "${STAGE}/${path}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
        file(MD5 "${STAGE}/${path}" md5)
        string(APPEND sums "${md5}  ${path}\n")
        file(SIZE "${STAGE}/${path}" size)
        math(EXPR kilobytes "${kilobytes} + (${size} + 1023) / 1024")
    endif()
endforeach()
file(WRITE "${STAGE}/DEBIAN/md5sums" "${sums}")
file(WRITE "${STAGE}/DEBIAN/control" "Package: ${PACKAGE}
Source: algorithm-quorin
Version: ${VERSION}
Architecture: ${ARCHITECTURE}
Maintainer: ${maintainer}
Installed-Size: ${kilobytes}
Depends: ${depends}
Section: database
Priority: optional
Description: body-composition figures in PostgreSQL, bit for bit as algorithm-quorin
 The extension algorithm_quorin (CREATE EXTENSION algorithm_quorin) for
 ${SERVER}: the thirteen body-composition functions of algorithm-quorin
 (getbmi, getbfr, ... getbodyage) as immutable, strict, parallel-safe SQL
 functions of integer and double precision, and quorin_report, one
 measurement's whole report (seventeen figures and their marks) or an error
 with every reason it is refused. Every figure agrees to the last bit with
 the library.
")
foreach(file md5sums control)
    file(CHMOD "${STAGE}/DEBIAN/${file}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ
         WORLD_READ)
endforeach()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
    string(TIMESTAMP epoch "%s" UTC)
endif()
run(find "${STAGE}" -exec touch --no-dereference --date=@${epoch} {} +)
run(${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch}
    "${DPKG_DEB}" --root-owner-group -Zxz --build "${STAGE}" "${OUTPUT}")
message(STATUS "${OUTPUT}")
