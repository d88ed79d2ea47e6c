# Checks a Windows image's version resource (the DLL's, quorin.exe's), the
# one Windows shows in the file's Properties: objdump must list a resource of type 16 (RT_VERSION), its fixed
# part must carry the project's version, and its strings must name the
# product, the version and the file.
#   cmake -DOBJDUMP=<objdump> -DLIBRARY=<file.dll|file.exe> -DVERSION=<x.y.z> -DPRODUCT=<name>
#         -P check_version_resource.cmake
execute_process(
    COMMAND "${OBJDUMP}" -p "${LIBRARY}"
    OUTPUT_VARIABLE headers
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} failed on ${LIBRARY}")
endif()
if(NOT headers MATCHES "The \\.rsrc Resource Directory section:\n[^\n]*Type Table[^\n]*\n[^\n]*Entry: ID: 0x000010,")
    message(FATAL_ERROR "${LIBRARY} has no version resource (resource type 16)")
endif()

file(READ "${LIBRARY}" image HEX)
get_filename_component(file_name "${LIBRARY}" NAME)
set(problems)

# Little-endian hex of a 32-bit word, as it lies in the file.
function(word_hex value out)
    math(EXPR value "${value}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${value}" 2 -1 digits)
    string(LENGTH "${digits}" length)
    math(EXPR pad "8 - ${length}")
    string(REPEAT "0" ${pad} zeros)
    string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" le "${zeros}${digits}")
    set(${out} "${le}" PARENT_SCOPE)
endfunction()

# VS_FIXEDFILEINFO: signature, structure version, then file version MS, LS.
string(REPLACE "." ";" parts "${VERSION}")
list(GET parts 0 major)
list(GET parts 1 minor)
list(GET parts 2 patch)
word_hex("(${major} << 16) | ${minor}" version_ms)
word_hex("${patch} << 16" version_ls)
if(NOT image MATCHES "bd04effe........${version_ms}${version_ls}${version_ms}${version_ls}")
    list(APPEND problems "fixed file and product version are not ${VERSION}")
endif()

# A string entry: its key in UTF-16LE, the key's NUL, padding to 32 bits,
# then the value in UTF-16LE and its NUL.
function(utf16_hex text out)
    string(HEX "${text}" hex)
    string(REGEX REPLACE "(..)" "\\100" hex "${hex}")
    set(${out} "${hex}" PARENT_SCOPE)
endfunction()
foreach(entry "ProductName=${PRODUCT}" "ProductVersion=${VERSION}" "FileVersion=${VERSION}"
              "OriginalFilename=${file_name}" "FileDescription=")
    string(REGEX REPLACE "=.*" "" key "${entry}")
    string(REGEX REPLACE "^[^=]*=" "" value "${entry}")
    utf16_hex("${key}" key_hex)
    utf16_hex("${value}" value_hex)
    if(value STREQUAL "")
        set(pattern "${key_hex}0000(0000)?([1-9a-f].|.[1-9a-f])")  # any non-empty value
    else()
        set(pattern "${key_hex}0000(0000)?${value_hex}0000")
    endif()
    if(NOT image MATCHES "${pattern}")
        list(APPEND problems "no string ${key} = '${value}'")
    endif()
endforeach()

if(problems)
    list(JOIN problems "\n  " problems)
    message(FATAL_ERROR "version resource of ${LIBRARY}:\n  ${problems}")
endif()
message(STATUS "version resource: ${PRODUCT} ${VERSION}, ${file_name}")
