// One measurement run through the library as a host runs it: height in
// metres, then the index, then the composition figures, each result passed
// on to the next call at full precision.
#ifndef QUORIN_TOOL_REPORT_HPP
#define QUORIN_TOOL_REPORT_HPP

namespace quorin_tool {

struct Measurement {
    int sex = 0;  // 1 male, 2 female
    int age = 0;
    int height_cm = 0;
    double weight_kg = 0.0;
    int impedance_ohm = 0;
    double hydration_pct = 73.2;  // water share of lean tissue
};

struct Report {
    double height_m;
    double bmi;
    double body_fat_rate;
    double subcutaneous_fat_rate;
    double body_water_rate;
    double body_water_kg;
    double muscle_rate;
    double skeletal_muscle_rate;
    double bone_mass_kg;
    double protein_rate;
    int visceral_fat_index;
    int bmr_kcal;
    int body_age;
};

Report run_report(const Measurement& m);

}  // namespace quorin_tool

#endif
