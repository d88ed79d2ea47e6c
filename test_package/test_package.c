/* The sample person's body-mass index and body fat rate through the
 * packaged library, compared by bit pattern. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "algorithm-quorin.h"

static uint64_t bits_of(double x) {
    uint64_t bits;
    memcpy(&bits, &x, sizeof bits);
    return bits;
}

int main(void) {
    const double bmi = getBMI(70.0, getHeight(175));
    const double fat = getBFR(1, bmi, 500, 30);
    printf("algorithm-quorin: BMI %.17g, body fat %.17g\n", bmi, fat);
    /* Both as the double nearest the decimal `quorin call` prints for them. */
    return bits_of(bmi) == bits_of(22.8) && bits_of(fat) == bits_of(17.7125716109557) ? 0 : 1;
}
