/* One measurement of a sample person, run through the library as a scale
   app would: height, BMI, the composition rates, then the derived rates. */
#include <stdio.h>

#include "algorithm-quorin.h"

int main(void) {
    const int sex = 1; /* male */
    const int age = 30;
    const int height_cm = 175;
    const double weight = 70.0;
    const int impedance = 500;

    const double height = getHeight(height_cm);
    const double bmi = getBMI(weight, height);
    const double fat = getBFR(sex, bmi, impedance, age);
    const double water = getVWC(sex, bmi, impedance, age);
    const double muscle = getROM(sex, weight, height, age, impedance);
    const double bone = getBM(sex, 0.0, height, age, impedance, weight);

    printf("sample person: male, %d years, %d cm, %.1f kg, %d ohm\n", age, height_cm, weight,
           impedance);
    printf("height                %8.2f m\n", height);
    printf("BMI                   %8.1f kg/m2\n", bmi);
    printf("body fat              %8.1f %%\n", fat);
    printf("subcutaneous fat      %8.1f %%\n", getSFR(sex, age, fat));
    printf("body water            %8.1f %%\n", water);
    printf("water in lean mass    %8.1f kg\n", getVWCOFPC(weight, (weight * fat) / 100.0, 73.2));
    printf("muscle                %8.1f %%\n", muscle);
    printf("skeletal muscle       %8.1f %%\n", getROSM(age, sex, muscle, 0.0));
    printf("bone mass             %8.1f kg\n", bone);
    printf("protein               %8.1f %%\n", getPP(fat, water, bone, weight, age, sex));
    printf("visceral fat index    %8d\n", getUVI(sex, weight, height, age, impedance));
    printf("basal metabolic rate  %8d kcal/day\n", getBMR(sex, weight, height, age, impedance));
    printf("body age              %8d years\n", getBodyAge(age, bmi, sex));
    return 0;
}
