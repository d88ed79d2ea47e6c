/* A consumer of the installed library: includes its header, links it, and
   checks three figures of the sample person bit for bit. */
#include <stdio.h>
#include <string.h>

#include "algorithm-quorin.h"

static int same_bits(double a, double b) { return memcmp(&a, &b, sizeof a) == 0; }

int main(void) {
    const double height = getHeight(175);
    const double bmi = getBMI(70.0, height);
    const double fat = getBFR(1, bmi, 500, 30);
    const int bmr = getBMR(1, 70.0, height, 30, 500);
    printf("bmi %.17g, body fat %.17g, bmr %d\n", bmi, fat, bmr);
    if (!same_bits(bmi, 22.8) || !same_bits(fat, 17.7125716109557) || bmr != 1555) {
        fprintf(stderr, "consumer: unexpected figures\n");
        return 1;
    }
    return 0;
}
