/* What a user would write by hand to get every figure of the benchmark's
 * generated CSV file: fgets, strtok, atoi and strtod, the calls
 * along the host's chain with the masses, and printf("%.17g"). No checks
 * of any kind (ranges, malformed rows, quoting, write failures), no notes:
 * the floor that quorin batch is compared with, not a tool.
 *
 *   quorin_batch_naive_loop < history.csv > figures.csv
 *
 * Columns as tests/tool/measurement_file.py writes them: date, person, sex,
 * age, height_cm, weight_kg, impedance, note. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "algorithm-quorin.h"

int main(void) {
    char line[4096];
    char copy[4096];
    if (fgets(line, sizeof line, stdin) == NULL) {
        return 1;
    }
    line[strcspn(line, "\r\n")] = '\0';
    printf(
        "%s,height_m,bmi,body_fat_rate,fat_mass_kg,lean_mass_kg,subcutaneous_fat_rate,"
        "body_water_rate,body_water_kg,muscle_rate,muscle_mass_kg,skeletal_muscle_rate,"
        "bone_mass_kg,protein_rate,protein_mass_kg,visceral_fat_index,bmr_kcal,body_age\n",
        line);
    while (fgets(line, sizeof line, stdin) != NULL) {
        char* fields[16];
        int n = 0;
        line[strcspn(line, "\r\n")] = '\0';
        strcpy(copy, line);
        for (char* p = strtok(copy, ","); p != NULL && n < 16; p = strtok(NULL, ",")) {
            fields[n++] = p;
        }
        if (n < 7) {
            continue;
        }
        const int sex = fields[2][0] == 'm' || fields[2][0] == '1' ? 1 : 2;
        const int age = atoi(fields[3]);
        const int height_cm = atoi(fields[4]);
        const double weight = strtod(fields[5], NULL);
        const int impedance = atoi(fields[6]);

        const double height = getHeight(height_cm);
        const double bmi = getBMI(weight, height);
        const double fat_rate = getBFR(sex, bmi, impedance, age);
        const double fat_mass = (weight * fat_rate) / 100;
        const double lean_mass = weight - fat_mass;
        const double subcutaneous = getSFR(sex, age, fat_rate);
        const double water_rate = getVWC(sex, bmi, impedance, age);
        const double water_kg = getVWCOFPC(weight, fat_mass, 73.2);
        const double muscle_rate = getROM(sex, weight, height, age, impedance);
        const double muscle_mass = (weight * muscle_rate) / 100;
        const double skeletal = getROSM(age, sex, muscle_rate, 0.0);
        const double bone = getBM(sex, 0.0, height, age, impedance, weight);
        const double protein = getPP(fat_rate, water_rate, bone, weight, age, sex);
        const double protein_mass = (weight * protein) / 100;
        printf(
            "%s,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,"
            "%.17g,%.17g,%d,%d,%d\n",
            line, height, bmi, fat_rate, fat_mass, lean_mass, subcutaneous, water_rate, water_kg,
            muscle_rate, muscle_mass, skeletal, bone, protein, protein_mass,
            getUVI(sex, weight, height, age, impedance),
            getBMR(sex, weight, height, age, impedance), getBodyAge(age, bmi, sex));
    }
    return 0;
}
