/* A host that knows the library only by its file name, as scale apps do:
   it loads it at run time (dlopen, or LoadLibrary on Windows), resolves the
   figures by their plain names, and runs one measurement of a
   sample person (male, 30 years, 175 cm, 70 kg, 500 ohm).

     dlopen-host [LIBRARY_FILE]

   Without an argument the bare file name is given to the loader, which
   searches its usual places. Prints one "name value" line per figure,
   doubles with 17 significant digits so that they read back to the same
   bits. No header is needed: the signatures are written out below. */
#include <stdio.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#define QUORIN_FILE "libalgorithm-quorin-dastrelk_x64.dll"
#else
#include <dlfcn.h>
#ifdef __APPLE__
#define QUORIN_FILE "libalgorithm-quorin-dastrelk_x64.dylib"
#else
#define QUORIN_FILE "libalgorithm-quorin-dastrelk_x64.so"
#endif
#endif

/* The exports, parameters in each function's own order. */
struct quorin {
    double (*getHeight)(int heightCm);
    double (*getBMI)(double weight, double height);
    double (*getBM)(int sex, double ignored, double height, int age, int impedance, double mass);
    double (*getROM)(int sex, double weight, double height, int age, int impedance);
    double (*getVWC)(int sex, double bmi, int impedance, int age);
    double (*getVWCOFPC)(double total, double part, double percent);
    double (*getBFR)(int sex, double bmi, int impedance, int age);
    double (*getSFR)(int sex, int age, double fatRate);
    double (*getROSM)(int age, int sex, double muscleRate, double ignored);
    double (*getPP)(double percentA, double percentB, double numerator, double denominator, int age,
                    int sex);
    int (*getUVI)(int sex, double weight, double height, int age, int impedance);
    int (*getBMR)(int sex, double weight, double height, int age, int impedance);
    int (*getBodyAge)(int age, double bmi, int sex);
};

typedef void (*symbol)(void);

#ifdef _WIN32
typedef HMODULE library;
static library open_library(const char *file) { return LoadLibraryA(file); }
static symbol find_symbol(library lib, const char *name) {
    FARPROC address = GetProcAddress(lib, name);
    symbol s;
    memcpy(&s, &address, sizeof s);
    return s;
}
static void close_library(library lib) { FreeLibrary(lib); }
static const char *load_error(void) { return "LoadLibrary failed"; }
#else
typedef void *library;
static library open_library(const char *file) { return dlopen(file, RTLD_NOW | RTLD_LOCAL); }
static symbol find_symbol(library lib, const char *name) {
    /* POSIX guarantees that a data pointer from dlsym converts to a
       function pointer; memcpy says so without a cast ISO C forbids. */
    void *address = dlsym(lib, name);
    symbol s;
    memcpy(&s, &address, sizeof s);
    return s;
}
static void close_library(library lib) { dlclose(lib); }
static const char *load_error(void) { return dlerror(); }
#endif

/* Resolves every name into its typed slot (function pointers of one size,
   copied as they are); returns the first name missing, or NULL. */
static const char *resolve(library lib, struct quorin *q) {
#define RESOLVE(name)                         \
    do {                                      \
        symbol s = find_symbol(lib, #name);   \
        if (s == NULL) return #name;          \
        memcpy(&q->name, &s, sizeof q->name); \
    } while (0)
    RESOLVE(getHeight);
    RESOLVE(getBMI);
    RESOLVE(getBM);
    RESOLVE(getROM);
    RESOLVE(getVWC);
    RESOLVE(getVWCOFPC);
    RESOLVE(getBFR);
    RESOLVE(getSFR);
    RESOLVE(getROSM);
    RESOLVE(getPP);
    RESOLVE(getUVI);
    RESOLVE(getBMR);
    RESOLVE(getBodyAge);
#undef RESOLVE
    return NULL;
}

int main(int argc, char **argv) {
    const char *file = argc > 1 ? argv[1] : QUORIN_FILE;
    library lib = open_library(file);
    if (lib == NULL) {
        fprintf(stderr, "dlopen-host: cannot load %s: %s\n", file, load_error());
        return 1;
    }
    struct quorin q;
    const char *missing = resolve(lib, &q);
    if (missing != NULL) {
        fprintf(stderr, "dlopen-host: %s does not export %s\n", file, missing);
        close_library(lib);
        return 1;
    }

    const int sex = 1; /* male */
    const int age = 30;
    const int height_cm = 175;
    const double weight = 70.0;
    const int impedance = 500;
    const double hydration = 73.2; /* water share of lean tissue, % */

    const double height = q.getHeight(height_cm);
    const double bmi = q.getBMI(weight, height);
    const double fat = q.getBFR(sex, bmi, impedance, age);
    const double water = q.getVWC(sex, bmi, impedance, age);
    const double muscle = q.getROM(sex, weight, height, age, impedance);
    const double bone = q.getBM(sex, 0.0, height, age, impedance, weight);

    printf("height_m %.17g\n", height);
    printf("bmi %.17g\n", bmi);
    printf("body_fat_rate %.17g\n", fat);
    printf("subcutaneous_fat_rate %.17g\n", q.getSFR(sex, age, fat));
    printf("body_water_rate %.17g\n", water);
    printf("body_water_kg %.17g\n", q.getVWCOFPC(weight, (weight * fat) / 100.0, hydration));
    printf("muscle_rate %.17g\n", muscle);
    printf("skeletal_muscle_rate %.17g\n", q.getROSM(age, sex, muscle, 0.0));
    printf("bone_mass_kg %.17g\n", bone);
    printf("protein_rate %.17g\n", q.getPP(fat, water, bone, weight, age, sex));
    printf("visceral_fat_index %d\n", q.getUVI(sex, weight, height, age, impedance));
    printf("bmr_kcal %d\n", q.getBMR(sex, weight, height, age, impedance));
    printf("body_age %d\n", q.getBodyAge(age, bmi, sex));

    close_library(lib);
    return 0;
}
