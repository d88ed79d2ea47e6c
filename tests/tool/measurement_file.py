"""A generated history of scale measurements as CSV, the same on every run:
the input of quorin batch's tests and of its benchmark.

    python3 measurement_file.py ROWS [OUT]      (OUT defaults to stdout)

Columns: date, person, sex, age, height_cm, weight_kg, impedance, note.
Mostly plausible adults, with children below the age gates, heavy people
on the bounds and both spellings of the sex code; no row a report
refuses.
"""
import sys

HEADER = "date,person,sex,age,height_cm,weight_kg,impedance,note"
SEXES = ("male", "female", "1", "2")


def rows(count, seed=20240101):
    """The data lines (no header), as strings without line ends."""
    state = seed
    for i in range(count):
        # A 64-bit linear congruential generator, one draw per field.
        draws = []
        for _ in range(6):
            state = (state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
            draws.append(state >> 33)
        sex = SEXES[draws[0] % 4]
        age = 3 + draws[1] % 88 if draws[1] % 16 else 3 + draws[1] % 15
        height_cm = 100 + draws[2] % 101 if age < 15 else 145 + draws[2] % 56
        weight_tenths = 150 + draws[3] % 1650       # 15.0 to 179.9 kg
        # No body-mass index below 6: a report refuses one below 5.
        weight_tenths = max(weight_tenths, 6 * height_cm * height_cm // 1000 + 1)
        impedance = 250 + draws[4] % 651
        note = '"after a run, ""fasted"""' if draws[5] % 64 == 0 else ""
        yield (f"2024-{1 + i % 12:02d}-{1 + i % 28:02d},p{draws[5] % 5000},{sex},{age},"
               f"{height_cm},{weight_tenths // 10}.{weight_tenths % 10},{impedance},{note}")


def write(count, out):
    out.write(HEADER + "\n")
    for line in rows(count):
        out.write(line + "\n")


if __name__ == "__main__":
    count = int(sys.argv[1])
    if len(sys.argv) > 2:
        with open(sys.argv[2], "w", newline="") as f:
            write(count, f)
    else:
        write(count, sys.stdout)
