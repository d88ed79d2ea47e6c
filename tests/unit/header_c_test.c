/* The public header is a C header: this file compiles as C99 and calls the
   library through it. */
#include "algorithm-quorin.h"

int main(void) {
    double height = getHeight(175);
    double bmi = getBMI(70.0, height);
    return (bmi == 22.8 && getBMR(1, 70.0, height, 30, 500) == 1555) ? 0 : 1;
}
