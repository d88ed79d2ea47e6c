/* A host linked against the library at build time, in C: one measurement
   of a sample person (male, 30 years, 175 cm, 70 kg, 500 ohm), run as a
   scale app runs it. Prints one "name value" line per figure, doubles with
   17 significant digits so that they read back to the same bits. */
#include <stdio.h>

#include "algorithm-quorin.h"

int main(void) {
    const int sex = 1; /* male */
    const int age = 30;
    const int height_cm = 175;
    const double weight = 70.0;
    const int impedance = 500;
    const double hydration = 73.2; /* water share of lean tissue, % */

    /* Height and index first; every result goes on at full precision. */
    const double height = getHeight(height_cm);
    const double bmi = getBMI(weight, height);
    const double fat = getBFR(sex, bmi, impedance, age);
    const double water = getVWC(sex, bmi, impedance, age);
    const double muscle = getROM(sex, weight, height, age, impedance);
    const double bone = getBM(sex, 0.0, height, age, impedance, weight);

    printf("height_m %.17g\n", height);
    printf("bmi %.17g\n", bmi);
    printf("body_fat_rate %.17g\n", fat);
    printf("subcutaneous_fat_rate %.17g\n", getSFR(sex, age, fat));
    printf("body_water_rate %.17g\n", water);
    printf("body_water_kg %.17g\n", getVWCOFPC(weight, (weight * fat) / 100.0, hydration));
    printf("muscle_rate %.17g\n", muscle);
    printf("skeletal_muscle_rate %.17g\n", getROSM(age, sex, muscle, 0.0));
    printf("bone_mass_kg %.17g\n", bone);
    printf("protein_rate %.17g\n", getPP(fat, water, bone, weight, age, sex));
    printf("visceral_fat_index %d\n", getUVI(sex, weight, height, age, impedance));
    printf("bmr_kcal %d\n", getBMR(sex, weight, height, age, impedance));
    printf("body_age %d\n", getBodyAge(age, bmi, sex));
    return 0;
}
