# A program linked with no C++ runtime library: it needs none (no
# libstdc++, libc++, libc++abi or libsupc++ among its libraries) and calls
# nothing of one. The C++ runtime is operator new and delete, the exception
# and RTTI machinery, static-initialisation guards, the unwinder, and std::
# functions that live in the runtime rather than in the headers
# (std::to_chars for doubles, std::string's out-of-line members,
# std::__throw_*).
#   cmake -DNM=<nm> -DOBJDUMP=<objdump> -DPROGRAM=<file> -P check_no_cxx_runtime.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${OBJDUMP} could not read ${PROGRAM}")
endif()
if(headers MATCHES "NEEDED +(lib(std|c)\\+\\+[^\n]*|libc\\+\\+abi[^\n]*|libsupc\\+\\+[^\n]*)")
    message(FATAL_ERROR "${PROGRAM} needs the C++ runtime: ${CMAKE_MATCH_1}")
endif()

execute_process(COMMAND ${NM} --undefined-only ${PROGRAM}
                OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${NM} could not read ${PROGRAM}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(runtime)
set(undefined)
foreach(line IN LISTS lines)
    if(line MATCHES "^ *[Uw] +([^ @]+)")
        set(symbol "${CMAKE_MATCH_1}")
        list(APPEND undefined "${symbol}")
        # _Znw/_Zna/_Zdl/_Zda: operator new and delete; _ZS/_ZNS/_ZNKS:
        # std:: (libc++'s std::__1 too); _ZTI/_ZTV/_ZTS: type information
        # and vtables of the runtime's classes.
        if(symbol MATCHES "^(_Zn[wa]|_Zd[la]|_ZS|_ZNS|_ZNKS|_ZT[IVS]|__cxa_|__gxx_personality|__dynamic_cast|_Unwind_|__cxxabiv1)")
            list(APPEND runtime "${symbol}")
        endif()
    endif()
endforeach()
# The C library's own start-up and teardown hooks are no C++ runtime.
list(REMOVE_ITEM runtime __cxa_finalize __cxa_atexit)
if(runtime)
    list(REMOVE_DUPLICATES runtime)
    list(JOIN runtime ", " runtime)
    message(FATAL_ERROR "${PROGRAM} calls the C++ runtime: ${runtime}")
endif()
list(REMOVE_DUPLICATES undefined)
list(JOIN undefined ", " undefined)
message(STATUS "nothing of the C++ runtime; calls only: ${undefined}")
