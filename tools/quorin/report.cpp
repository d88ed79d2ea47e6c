#include "report.hpp"

#include "algorithm-quorin.h"

namespace quorin_tool {

Report run_report(const Measurement& m) {
    Report r{};
    r.height_m = getHeight(m.height_cm);
    r.bmi = getBMI(m.weight_kg, r.height_m);
    r.body_fat_rate = getBFR(m.sex, r.bmi, m.impedance_ohm, m.age);
    r.subcutaneous_fat_rate = getSFR(m.sex, m.age, r.body_fat_rate);
    r.body_water_rate = getVWC(m.sex, r.bmi, m.impedance_ohm, m.age);
    // The water held in the fat-free mass: weight less the fat mass.
    const double fat_mass_kg = (m.weight_kg * r.body_fat_rate) / 100.0;
    r.body_water_kg = getVWCOFPC(m.weight_kg, fat_mass_kg, m.hydration_pct);
    r.muscle_rate = getROM(m.sex, m.weight_kg, r.height_m, m.age, m.impedance_ohm);
    r.skeletal_muscle_rate = getROSM(m.age, m.sex, r.muscle_rate, 0.0);
    r.bone_mass_kg = getBM(m.sex, 0.0, r.height_m, m.age, m.impedance_ohm, m.weight_kg);
    r.protein_rate =
        getPP(r.body_fat_rate, r.body_water_rate, r.bone_mass_kg, m.weight_kg, m.age, m.sex);
    r.visceral_fat_index = getUVI(m.sex, m.weight_kg, r.height_m, m.age, m.impedance_ohm);
    r.bmr_kcal = getBMR(m.sex, m.weight_kg, r.height_m, m.age, m.impedance_ohm);
    r.body_age = getBodyAge(m.age, r.bmi, m.sex);
    return r;
}

}  // namespace quorin_tool
