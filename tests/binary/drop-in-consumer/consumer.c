/* A program that takes the drop-in: it runs the self-check, whose rows are
   reference vectors, and says the version the header carries. Fails unless
   the self-check passes and the version is QUORIN_EXPECTED_VERSION. */
#include <stdio.h>
#include <string.h>

#include "algorithm-quorin-self-check.h"
#include "algorithm-quorin.h"

#define QUORIN_TEXT(x) #x
#define QUORIN_STRING(x) QUORIN_TEXT(x)

int main(void) {
    const int self_check = algorithm_quorin_self_check();
    char version[32];
    snprintf(version, sizeof version, "%d.%d.%d", ALGORITHM_QUORIN_VERSION_MAJOR,
             ALGORITHM_QUORIN_VERSION_MINOR, ALGORITHM_QUORIN_VERSION_PATCH);
    printf("version %s, self-check %d, getBFR(1, 22.8, 500, 30) = %.17g\n", version, self_check,
           getBFR(1, 22.8, 500, 30));
    return self_check == ALGORITHM_QUORIN_SELF_CHECK_PASSED &&
                   strcmp(version, QUORIN_STRING(QUORIN_EXPECTED_VERSION)) == 0
               ? 0
               : 1;
}
