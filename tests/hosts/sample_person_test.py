"""Runs one example host and checks the figures it prints for the sample
person (male, 30 years, 175 cm, 70 kg, 500 ohm) bit for bit.

    python3 sample_person_test.py HOST_COMMAND...

The host prints one "name value" line per figure, at a precision that reads
back to the same bits."""
import struct
import subprocess
import sys

# The first nine are worked values of the single exports. The four derived
# ones follow from them by one IEEE operation at a time:
#   subcutaneous_fat_rate = 0.898 * 17.7125716109557
#   body_water_kg         = ((70.0 - (70.0 * 17.7125716109557) / 100.0) * 73.2) / 100.0
#   skeletal_muscle_rate  = 0.895 * 52.41400000000001
#   protein_rate          = 0.8 * (((100.0 - 17.7125716109557) - 60.135936544264936)
#                                  - (2.9187500000000006 / 70.0))
EXPECTED = {
    "height_m": 1.75,
    "bmi": 22.8,
    "body_fat_rate": 17.7125716109557,
    "subcutaneous_fat_rate": 15.905889306638217,
    "body_water_rate": 60.135936544264936,
    "body_water_kg": 42.1640783065463,
    "muscle_rate": 52.41400000000001,
    "skeletal_muscle_rate": 46.91053000000001,
    "bone_mass_kg": 2.9187500000000006,
    "protein_rate": 17.687836332966345,
    "visceral_fat_index": 7,
    "bmr_kcal": 1555,
    "body_age": 30,
}


def bits(x):
    return struct.pack(">d", x).hex()


def main():
    host = sys.argv[1:]
    done = subprocess.run(host, capture_output=True, text=True, timeout=60,
                          stdin=subprocess.DEVNULL)
    if done.returncode != 0:
        print(f"{' '.join(host)} exited {done.returncode}: {done.stderr}")
        return 1
    printed = dict(line.split(" ", 1) for line in done.stdout.splitlines())
    failures = 0
    if list(printed) != list(EXPECTED):
        print(f"figures printed: {list(printed)}\n       expected: {list(EXPECTED)}")
        failures += 1
    for name, want in EXPECTED.items():
        text = printed.get(name)
        if text is None:
            continue
        if isinstance(want, int):
            ok = text == str(want)
        else:
            ok = bits(float(text)) == bits(want)
        if not ok:
            print(f"{name}: printed {text}, expected {want!r} ({bits(float(want))})")
            failures += 1
    if failures == 0:
        print(f"{' '.join(host)}: all {len(EXPECTED)} figures as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
