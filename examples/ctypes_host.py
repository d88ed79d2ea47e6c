#!/usr/bin/env python3
"""A host in Python: loads algorithm-quorin with ctypes (standard library
only), declares every signature, and runs one measurement of a
sample person (male, 30 years, 175 cm, 70 kg, 500 ohm).

    python3 ctypes_host.py [LIBRARY_FILE]

Without an argument the bare file name goes to the platform's loader.
Prints one "name value" line per figure; a float's repr reads back to the
same bits.

Every signature must be declared: without argtypes a Python int given for
a double parameter (getBMI(70, 1.75)) would be passed as a C int, and
without restype every result would be read as an int.
"""
import ctypes
import sys

FILE_NAMES = {
    "win32": "libalgorithm-quorin-dastrelk_x64.dll",
    "darwin": "libalgorithm-quorin-dastrelk_x64.dylib",
}
DEFAULT_FILE = FILE_NAMES.get(sys.platform, "libalgorithm-quorin-dastrelk_x64.so")

i, d = ctypes.c_int, ctypes.c_double

# name: (result type, parameter types in the function's own order)
SIGNATURES = {
    "getHeight": (d, [i]),                   # heightCm
    "getBMI": (d, [d, d]),                   # weight, height
    "getBM": (d, [i, d, d, i, i, d]),        # sex, ignored, height, age, impedance, mass
    "getROM": (d, [i, d, d, i, i]),          # sex, weight, height, age, impedance
    "getVWC": (d, [i, d, i, i]),             # sex, bmi, impedance, age
    "getVWCOFPC": (d, [d, d, d]),            # total, part, percent
    "getBFR": (d, [i, d, i, i]),             # sex, bmi, impedance, age
    "getSFR": (d, [i, i, d]),                # sex, age, fatRate
    "getROSM": (d, [i, i, d, d]),            # age, sex, muscleRate, ignored
    "getPP": (d, [d, d, d, d, i, i]),        # percentA, percentB, numerator, denominator, age, sex
    "getUVI": (i, [i, d, d, i, i]),          # sex, weight, height, age, impedance
    "getBMR": (i, [i, d, d, i, i]),          # sex, weight, height, age, impedance
    "getBodyAge": (i, [i, d, i]),            # age, bmi, sex
}


def load(path=DEFAULT_FILE):
    """The library with every function typed."""
    library = ctypes.CDLL(path)
    for name, (result, parameters) in SIGNATURES.items():
        function = getattr(library, name)
        function.restype = result
        function.argtypes = parameters
    return library


def measure(q, sex, age, height_cm, weight, impedance, hydration=73.2):
    """One measurement, each result passed on at full precision."""
    height = q.getHeight(height_cm)
    bmi = q.getBMI(weight, height)
    fat = q.getBFR(sex, bmi, impedance, age)
    water = q.getVWC(sex, bmi, impedance, age)
    muscle = q.getROM(sex, weight, height, age, impedance)
    bone = q.getBM(sex, 0.0, height, age, impedance, weight)
    return {
        "height_m": height,
        "bmi": bmi,
        "body_fat_rate": fat,
        "subcutaneous_fat_rate": q.getSFR(sex, age, fat),
        "body_water_rate": water,
        "body_water_kg": q.getVWCOFPC(weight, (weight * fat) / 100.0, hydration),
        "muscle_rate": muscle,
        "skeletal_muscle_rate": q.getROSM(age, sex, muscle, 0.0),
        "bone_mass_kg": bone,
        "protein_rate": q.getPP(fat, water, bone, weight, age, sex),
        "visceral_fat_index": q.getUVI(sex, weight, height, age, impedance),
        "bmr_kcal": q.getBMR(sex, weight, height, age, impedance),
        "body_age": q.getBodyAge(age, bmi, sex),
    }


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_FILE
    try:
        q = load(path)
    except OSError as error:
        sys.exit(f"ctypes_host.py: cannot load {path}: {error}; "
                 "give the library's path: python3 ctypes_host.py LIBRARY_FILE")
    figures = measure(q, sex=1, age=30, height_cm=175, weight=70.0, impedance=500)
    for name, value in figures.items():
        print(name, repr(value))


if __name__ == "__main__":
    main()
