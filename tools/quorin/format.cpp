#include "format.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <variant>
#include <vector>

namespace quorin_tool {

namespace {

struct Figure {
    const char* key;    // JSON key
    const char* label;  // table label
    const char* unit;
    Result value;
    int decimals;  // for the table; ints have none
};

std::vector<Figure> figures_of(const Report& r) {
    return {
        {"height_m", "height", "m", r.height_m, 2},
        {"bmi", "body-mass index", "kg/m2", r.bmi, 1},
        {"body_fat_rate", "body fat", "%", r.body_fat_rate, 1},
        {"subcutaneous_fat_rate", "subcutaneous fat", "%", r.subcutaneous_fat_rate, 1},
        {"body_water_rate", "body water", "%", r.body_water_rate, 1},
        {"body_water_kg", "water in lean mass", "kg", r.body_water_kg, 1},
        {"muscle_rate", "muscle", "%", r.muscle_rate, 1},
        {"skeletal_muscle_rate", "skeletal muscle", "%", r.skeletal_muscle_rate, 1},
        {"bone_mass_kg", "bone mass", "kg", r.bone_mass_kg, 1},
        {"protein_rate", "protein", "%", r.protein_rate, 1},
        {"visceral_fat_index", "visceral fat index", "level", r.visceral_fat_index, 0},
        {"bmr_kcal", "basal metabolic rate", "kcal/day", r.bmr_kcal, 0},
        {"body_age", "body age", "years", r.body_age, 0},
    };
}

std::string json_number(double x) {
    return std::isfinite(x) ? shortest(x) : "null";
}

std::string json_value(const Result& value) {
    if (const int* i = std::get_if<int>(&value)) {
        return std::to_string(*i);
    }
    return json_number(std::get<double>(value));
}

}  // namespace

std::string shortest(double x) {
    // A NaN as glibc's printf writes it, "nan" or "-nan", on every standard
    // library (libc++ 14's to_chars writes "-nan(ind)" as MSVC's printf does).
    if (std::isnan(x)) {
        return std::signbit(x) ? "-nan" : "nan";
    }
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, x).ptr;
    return std::string(text, end);
}

std::string format_result(const Result& result) {
    if (const int* i = std::get_if<int>(&result)) {
        return std::to_string(*i) + "\n";
    }
    return shortest(std::get<double>(result)) + "\n";
}

std::string format_table(const Report& report) {
    std::string out;
    for (const Figure& f : figures_of(report)) {
        char line[128];
        if (const int* i = std::get_if<int>(&f.value)) {
            std::snprintf(line, sizeof line, "%-22s%10d  %s\n", f.label, *i, f.unit);
        } else {
            std::snprintf(line, sizeof line, "%-22s%10.*f  %s\n", f.label, f.decimals,
                          std::get<double>(f.value), f.unit);
        }
        out += line;
    }
    return out;
}

std::string format_json(const Measurement& m, const Report& report) {
    std::string out = "{\n  \"input\": {";
    out += "\"sex\": \"" + std::string(m.sex == 1 ? "male" : "female") + "\"";
    out += ", \"sex_code\": " + std::to_string(m.sex);
    out += ", \"age\": " + std::to_string(m.age);
    out += ", \"height_cm\": " + std::to_string(m.height_cm);
    out += ", \"weight_kg\": " + json_number(m.weight_kg);
    out += ", \"impedance_ohm\": " + std::to_string(m.impedance_ohm);
    out += ", \"hydration_pct\": " + json_number(m.hydration_pct);
    out += "}";
    for (const Figure& f : figures_of(report)) {
        out += ",\n  \"" + std::string(f.key) + "\": " + json_value(f.value);
    }
    return out + "\n}\n";
}

}  // namespace quorin_tool
