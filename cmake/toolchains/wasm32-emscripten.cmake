# WebAssembly with Debian's emscripten: emcc compiles with clang 14 against
# emscripten's C and C++ headers, and the module is linked by wasm-ld on its
# own (js/CMakeLists.txt), so it carries the listed functions and its
# memory and nothing of emscripten's JavaScript runtime.
#
# CMake's compiler checks link small programs to JavaScript, and emcc then
# runs its JavaScript optimizer, which needs Debian's node-acorn on
# NODE_PATH; the module itself never goes through that optimizer.
set(QUORIN_EMSCRIPTEN_ROOT /usr/share/emscripten CACHE PATH "Where emscripten is installed")
# emscripten calls its target processor x86 unless told; the library's
# floating-point flags must not take it for a 32-bit x86 build.
set(EMSCRIPTEN_SYSTEM_PROCESSOR wasm32)
set(QUORIN_NODE_MODULES /usr/share/nodejs CACHE PATH "Debian's Node.js modules (node-acorn)")
set(ENV{NODE_PATH} "${QUORIN_NODE_MODULES}")
include(${QUORIN_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
