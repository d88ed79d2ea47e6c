/*
 * Runs a file of calls in the reference vectors' line format through the
 * JNI entry points of a libalgorithm-quorin-jni, loaded with dlopen, without
 * a JVM: each Java_org_algorithmquorin_Quorin_<name> is called with a null
 * JNIEnv and class, which it never touches. This is how the Android
 * libraries are run on their CPU's Linux under qemu-user, and the jar's
 * Windows library under Wine (there with LoadLibrary and GetProcAddress).
 *
 *   jni_harness <library> <vector file>
 *   jni_harness <library> --report <case file>
 *
 * Bit for bit; any NaN matches any NaN. Lines naming no export (round_to_int
 * in the worked values) are skipped. Prints each mismatch with its line,
 * expected and got in hex, then "N passed, N failed". With --report, the
 * cases go through Report's entry point instead (jni_harness_report.c).
 */
#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <jni.h>

#include "jni_harness_report.h"

/* The Android armeabi-v7a libraries pass doubles in core registers (the
   base procedure call standard); so does this harness when built for a
   soft-float ARM Linux (armel). */
union value {
    jint i;
    jdouble d;
};

typedef void (*caller)(void* entry, const union value* a, union value* r);

#define QUORIN_JNI_CALL(result, field, name, kinds, types, arguments)            \
    static void call_##name(void* entry, const union value* a, union value* r) { \
        result(JNICALL* f) QUORIN_JNI_TYPES types;                               \
        memcpy(&f, &entry, sizeof f);                                            \
        r->field = f QUORIN_JNI_ARGUMENTS arguments;                             \
    }
#define QUORIN_JNI_TYPES(...) (JNIEnv*, jclass, __VA_ARGS__)
#define QUORIN_JNI_ARGUMENTS(...) (NULL, NULL, __VA_ARGS__)
#include "jni_calls.inc"
#undef QUORIN_JNI_CALL

struct export {
    const char* name;
    char result;
    const char* kinds;
    caller call;
    void* entry;
};

#define QUORIN_JNI_CALL(result, field, name, kinds, types, arguments) \
    {#name, #field[0], kinds, call_##name, NULL},
static struct export exports[] = {
#include "jni_calls.inc"
};
#undef QUORIN_JNI_CALL
enum { export_count = sizeof exports / sizeof exports[0] };

static int parse(char kind, const char* field, union value* v) {
    char* end = NULL;
    if (field[0] != kind || field[1] != ':') {
        return 0;
    }
    if (kind == 'i') {
        long n = strtol(field + 2, &end, 10);
        v->i = (jint)n;
        return *end == '\0' && (long)v->i == n;
    }
    if (strlen(field + 2) != 16) {
        return 0;
    }
    uint64_t bits = strtoull(field + 2, &end, 16);
    memcpy(&v->d, &bits, sizeof bits);
    return *end == '\0';
}

static void show(char kind, const union value* v, char* out, size_t size) {
    if (kind == 'i') {
        snprintf(out, size, "i:%ld", (long)v->i);
    } else {
        uint64_t bits;
        memcpy(&bits, &v->d, sizeof bits);
        snprintf(out, size, "d:%016" PRIx64, bits);
    }
}

static int same(char kind, const union value* expected, const union value* got) {
    if (kind == 'i') {
        return expected->i == got->i;
    }
    if (expected->d != expected->d) {
        return got->d != got->d;
    }
    return memcmp(&expected->d, &got->d, sizeof(jdouble)) == 0;
}

#if defined(_WIN32)
static void* load(const char* file) { return (void*)LoadLibraryA(file); }
static const char* load_error(void) { return "LoadLibrary failed"; }
static void* entry_point(void* library, const char* symbol) {
    FARPROC f = GetProcAddress((HMODULE)library, symbol);
    void* p;
    memcpy(&p, &f, sizeof p);
    return p;
}
#else
static void* load(const char* file) { return dlopen(file, RTLD_NOW | RTLD_LOCAL); }
static const char* load_error(void) { return dlerror(); }
static void* entry_point(void* library, const char* symbol) { return dlsym(library, symbol); }
#endif

int main(int argc, char** argv) {
    const int report = argc == 4 && strcmp(argv[2], "--report") == 0;
    if (argc != 3 && !report) {
        fprintf(stderr, "usage: %s <library> <vector file>|--report <case file>\n", argv[0]);
        return 2;
    }
    void* library = load(argv[1]);
    if (!library) {
        fprintf(stderr, "cannot load %s: %s\n", argv[1], load_error());
        return 1;
    }
    if (report) {
        void* entry = entry_point(library, "Java_org_algorithmquorin_Report_run");
        FILE* cases = entry ? fopen(argv[3], "r") : NULL;
        if (!cases) {
            fprintf(stderr, entry ? "cannot open %s\n" : "%s has no Report.run\n",
                    entry ? argv[3] : argv[1]);
            return 1;
        }
        int status = run_report_cases(entry, cases);
        fclose(cases);
        return status;
    }
    for (int e = 0; e < export_count; e++) {
        char symbol[128];
        snprintf(symbol, sizeof symbol, "Java_org_algorithmquorin_Quorin_%s", exports[e].name);
        exports[e].entry = entry_point(library, symbol);
        if (!exports[e].entry) {
            fprintf(stderr, "%s has no %s\n", argv[1], symbol);
            return 1;
        }
    }
    FILE* file = fopen(argv[2], "r");
    if (!file) {
        perror(argv[2]);
        return 1;
    }
    char line[1024];
    long number = 0, passed = 0, failed = 0, per_export[export_count] = {0};
    while (fgets(line, sizeof line, file)) {
        number++;
        line[strcspn(line, "\r\n")] = '\0';
        char text[sizeof line];
        memcpy(text, line, sizeof line);
        char* fields[16];
        int n = 0;
        for (char* f = strtok(line, " "); f && n < 16; f = strtok(NULL, " ")) {
            fields[n++] = f;
        }
        if (n == 0 || fields[0][0] == '#') {
            continue;
        }
        int e = 0;
        while (e < export_count && strcmp(exports[e].name, fields[0]) != 0) {
            e++;
        }
        if (e == export_count) {
            continue;
        }
        int arity = (int)strlen(exports[e].kinds);
        union value a[16], expected, got;
        int ok = n == arity + 3 && strcmp(fields[arity + 1], "->") == 0 &&
                 parse(exports[e].result, fields[arity + 2], &expected);
        for (int k = 0; ok && k < arity; k++) {
            ok = parse(exports[e].kinds[k], fields[k + 1], &a[k]);
        }
        if (!ok) {
            fprintf(stderr, "%s:%ld: not a call of %s: %s\n", argv[2], number, exports[e].name,
                    text);
            return 1;
        }
        exports[e].call(exports[e].entry, a, &got);
        per_export[e]++;
        if (same(exports[e].result, &expected, &got)) {
            passed++;
        } else {
            char shown[64];
            show(exports[e].result, &got, shown, sizeof shown);
            if (failed < 20) {
                printf("%s:%ld: %s, got %s\n", argv[2], number, text, shown);
            }
            failed++;
        }
    }
    fclose(file);
    for (int e = 0; e < export_count; e++) {
        if (per_export[e] == 0) {
            printf("%s calls no %s\n", argv[2], exports[e].name);
            failed++;
        }
    }
    printf("%ld passed, %ld failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
