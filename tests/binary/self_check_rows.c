/* The self-check's rows, each written as a line of the reference vector
   file ("getSFR i:2 i:30 d:403ab33333333333 -> d:40390c985f06f694"), for
   check_self_check_rows.cmake to find in the file: the rows' expected bits
   are the reference model's, never the library's. The export of each row
   and its parameters' kinds come from src/exports.list, in its order, which
   is the order of the self-check's list of exports. */
#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include "algorithm-quorin-self-check.c"

struct listed {
    const char* name;
    const char* result;
    const char* parameters; /* "int, double, ..." */
};

#define QUORIN_STRINGS(...) #__VA_ARGS__
#define QUORIN_EXPORT(result, name, types, ...) {#name, #result, QUORIN_STRINGS types},
static const struct listed listed[] = {
#include "quorin_exports.inc"
};
#undef QUORIN_EXPORT

static void print_value(const char* type, uint64_t bits) {
    if (strncmp(type, "int", 3) == 0) {
        printf("i:%d", n(bits));
    } else {
        printf("d:%016" PRIx64, bits);
    }
}

int main(void) {
    if (sizeof listed / sizeof listed[0] != BODY_AGE + 1) {
        fprintf(stderr, "the self-check lists %d exports, src/exports.list %d\n", BODY_AGE + 1,
                (int)(sizeof listed / sizeof listed[0]));
        return 1;
    }
    for (size_t r = 0; r < sizeof rows / sizeof rows[0]; ++r) {
        const struct listed* e = &listed[rows[r].call];
        printf("%s", e->name);
        const char* type = e->parameters;
        for (int k = 0; type != NULL; ++k) {
            printf(" ");
            print_value(type, rows[r].arguments[k]);
            type = strchr(type, ',');
            if (type != NULL) {
                type += strspn(type, ", ");
            }
        }
        printf(" -> ");
        print_value(e->result, rows[r].expected);
        printf(" fault:%d\n", rows[r].fault);
    }
    return 0;
}
