// A host that loads the library at run time by its file name, as scale apps
// do, and resolves every figure by its plain name.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "bits.hpp"

#ifndef QUORIN_LIBRARY_FILE
#error "QUORIN_LIBRARY_FILE must name the built library"
#endif

namespace {

const char* const figure_names[] = {
    "getHeight", "getBMI", "getBM",  "getROM", "getVWC", "getVWCOFPC", "getBFR",
    "getSFR",    "getROSM", "getPP", "getUVI", "getBMR", "getBodyAge",
};

TEST(RuntimeLoading, ResolvesAllThirteenByName) {
    void* library = dlopen(QUORIN_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, library) << dlerror();

    for (const char* name : figure_names) {
        EXPECT_NE(nullptr, dlsym(library, name)) << name;
    }
    EXPECT_EQ(nullptr, dlsym(library, "round_to_int")) << "internal helper leaked";

    using FatRate = double (*)(int, double, int, int);
    auto get_bfr = reinterpret_cast<FatRate>(dlsym(library, "getBFR"));
    ASSERT_NE(nullptr, get_bfr);
    EXPECT_SAME_BITS(17.7125716109557, get_bfr(1, 22.8, 500, 30));

    EXPECT_EQ(0, dlclose(library)) << dlerror();
}

}  // namespace
