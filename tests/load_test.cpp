// A host that loads the library at run time by its file name, as scale apps
// do, and resolves every figure by its plain name.
#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "bits.hpp"

#ifndef QUORIN_LIBRARY_FILE
#error "QUORIN_LIBRARY_FILE must name the built library"
#endif

namespace {

// The few calls a loading host makes, on POSIX and on Windows.
#ifdef _WIN32
using Library = HMODULE;
Library open_library(const char* file) { return LoadLibraryA(file); }
void* find_symbol(Library library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(library, name));
}
bool close_library(Library library) { return FreeLibrary(library) != 0; }
std::string last_error() { return "Windows error " + std::to_string(GetLastError()); }
#else
using Library = void*;
Library open_library(const char* file) { return dlopen(file, RTLD_NOW | RTLD_LOCAL); }
void* find_symbol(Library library, const char* name) { return dlsym(library, name); }
bool close_library(Library library) { return dlclose(library) == 0; }
std::string last_error() {
    const char* text = dlerror();
    return text ? text : "";
}
#endif

// Every export of src/exports.list, by its plain name. That nothing else is
// exported is the symbol-table checks' business (exports.*).
#define QUORIN_EXPORT(result, name, ...) #name,
const char* const figure_names[] = {
#include "quorin_exports.inc"
};
#undef QUORIN_EXPORT

TEST(RuntimeLoading, ResolvesEveryExportByName) {
    Library library = open_library(QUORIN_LIBRARY_FILE);
    ASSERT_NE(nullptr, library) << QUORIN_LIBRARY_FILE << ": " << last_error();

    for (const char* name : figure_names) {
        EXPECT_NE(nullptr, find_symbol(library, name)) << name;
    }

    // A resolved name is the function itself: called through it, a figure
    // gives its worked value.
    using FatRate = double (*)(int, double, int, int);
    auto get_bfr = reinterpret_cast<FatRate>(find_symbol(library, "getBFR"));
    ASSERT_NE(nullptr, get_bfr);
    EXPECT_SAME_BITS(17.7125716109557, get_bfr(1, 22.8, 500, 30));

    EXPECT_TRUE(close_library(library)) << last_error();
}

#if defined(__GLIBC__) && defined(QUORIN_SYMBOL_VERSION)
// The plain name resolves to the figure of the library's symbol version: a
// host that asks for that version by name gets the same function.
TEST(RuntimeLoading, PlainNameIsTheVersionedFigure) {
    Library library = open_library(QUORIN_LIBRARY_FILE);
    ASSERT_NE(nullptr, library) << QUORIN_LIBRARY_FILE << ": " << last_error();

    for (const char* name : figure_names) {
        void* versioned = dlvsym(library, name, QUORIN_SYMBOL_VERSION);
        EXPECT_NE(nullptr, versioned) << name << "@" << QUORIN_SYMBOL_VERSION;
        EXPECT_EQ(find_symbol(library, name), versioned) << name;
    }
    EXPECT_EQ(nullptr, dlvsym(library, "getBFR", "ALGORITHM_QUORIN_0.9"));

    EXPECT_TRUE(close_library(library)) << last_error();
}
#endif

}  // namespace
