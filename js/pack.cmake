# npm pack of the package folder, with the files' modes made the same for
# every builder first: npm records each file's mode in the tarball, and a
# copied or generated file takes its mode from the umask of whoever built
# it (0600 under umask 077), so the tarball's bytes would too.
#
#   cmake -DNPM=npm -DPACKAGE_DIR=dir -DDESTINATION=dir -P pack.cmake
foreach(_setting NPM PACKAGE_DIR DESTINATION)
    if(NOT DEFINED ${_setting})
        message(FATAL_ERROR "pack.cmake: -D${_setting}= is required")
    endif()
endforeach()
file(GLOB _files LIST_DIRECTORIES false "${PACKAGE_DIR}/*")
file(CHMOD ${_files} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
execute_process(
    COMMAND "${NPM}" pack --silent --pack-destination "${DESTINATION}"
    WORKING_DIRECTORY "${PACKAGE_DIR}"
    OUTPUT_QUIET
    COMMAND_ERROR_IS_FATAL ANY)
