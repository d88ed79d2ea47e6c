"""Bad input: each row must give exit status 2, nothing on stdout, and
exactly this one line on stderr."""
import unittest

from harness import main, quorin

SAMPLE = ["--sex", "male", "--age", "30", "--height", "175", "--weight", "70",
          "--impedance", "500"]


def report(**changes):
    """The sample person's report options, with some values replaced."""
    options = list(SAMPLE)
    for name, value in changes.items():
        options[options.index("--" + name) + 1] = value
    return ["report", *options]


def report_without(name):
    options = list(SAMPLE)
    at = options.index("--" + name)
    del options[at:at + 2]
    return ["report", *options]


ROWS = [
    # malformed numbers
    (report(age="abc"), "--age: 'abc' is not a whole number"),
    (report(age="5.5"), "--age: '5.5' is not a whole number"),
    (report(age=""), "--age: '' is not a whole number"),
    (report(age=" 30"), "--age: ' 30' is not a whole number"),
    (report(age="1\n2"), "--age: '1\\x0a2' is not a whole number"),
    (report(height="175.5"), "--height: '175.5' is not a whole number"),
    (report(impedance="500ohm"), "--impedance: '500ohm' is not a whole number"),
    (report(weight="70kg"), "--weight: '70kg' is not a number"),
    (report(weight="7,5"), "--weight: '7,5' is not a number"),
    (report(weight=""), "--weight: '' is not a number"),
    (report() + ["--hydration", "high"], "--hydration: 'high' is not a number"),
    # outside the int or double range
    (report(impedance="2147483648"), "--impedance: '2147483648' is outside the int range"),
    (report(age="-2147483649"), "--age: '-2147483649' is outside the int range"),
    (report(weight="1e999"), "--weight: '1e999' is outside the double range"),
    (report(weight="1.7976931348623159e308"),
     "--weight: '1.7976931348623159e308' is outside the double range"),
    (report(weight="1e-400"), "--weight: '1e-400' is outside the double range"),
    (report(weight="0e-400"), "--weight: '0e-400' is not positive"),
    (report(weight="+70"), "--weight: '+70' is not a number"),
    (report(weight="1e"), "--weight: '1e' is not a number"),
    # sex codes
    (report(sex="3"), "--sex: '3' is not male, female, 1 or 2"),
    (report(sex="Male"), "--sex: 'Male' is not male, female, 1 or 2"),
    (report(sex="m"), "--sex: 'm' is not male, female, 1 or 2"),
    # not positive
    (report(height="0"), "--height: '0' is not positive"),
    (report(height="-175"), "--height: '-175' is not positive"),
    (report(weight="0"), "--weight: '0' is not positive"),
    (report(weight="-0"), "--weight: '-0' is not positive"),
    (report(weight="-70"), "--weight: '-70' is not positive"),
    (report(weight="nan"), "--weight: 'nan' is not positive"),
    # missing, unknown, repeated options
    (report_without("impedance"), "report: missing --impedance"),
    (report_without("sex"), "report: missing --sex"),
    (report() + ["--age", "31"], "--age: given twice"),
    (report() + ["--fat", "20"], "report: unknown option '--fat'"),
    (report() + ["extra"], "report: unexpected argument 'extra'"),
    (report() + ["--hydration"], "--hydration: missing value"),
    (["report", "--age=x"], "--age: 'x' is not a whole number"),
    # commands
    ([], "missing command (report or call); see quorin --help"),
    (["measure"], "unknown command 'measure'; see quorin --help"),
    # call
    (["call"], "call: missing export name"),
    (["call", "getFat", "1"], "call: unknown export 'getFat'"),
    (["call", "getbfr", "1", "22.8", "500", "30"], "call: unknown export 'getbfr'"),
    (["call", "getBFR", "1", "22.8", "500"],
     "call: getBFR takes 4 arguments, got 3: double getBFR(int sex, double bmi, int impedance, int age)"),
    (["call", "getHeight"], "call: getHeight takes 1 argument, got 0: double getHeight(int heightCm)"),
    (["call", "getBodyAge", "30", "22.8", "1", "0"],
     "call: getBodyAge takes 3 arguments, got 4: int getBodyAge(int age, double bmi, int sex)"),
    (["call", "getBFR", "1", "22.8", "5.5", "30"], "getBFR: impedance: '5.5' is not a whole number"),
    (["call", "getBFR", "one", "x", "500", "30"], "getBFR: sex: 'one' is not a whole number"),
    (["call", "getBMI", "70", "1.75m"], "getBMI: height: '1.75m' is not a number"),
    (["call", "getBMI", "0x10", "1"], "getBMI: weight: '0x10' is not a number"),
    (["call", "getHeight", "99999999999"], "getHeight: heightCm: '99999999999' is outside the int range"),
    (["call", "getSFR", "1", "30", "-1e400"], "getSFR: fatRate: '-1e400' is outside the double range"),
]


class BadInputTest(unittest.TestCase):
    def test_rows(self):
        for arguments, message in ROWS:
            with self.subTest(arguments=arguments):
                status, out, err = quorin(*arguments)
                self.assertEqual(2, status)
                self.assertEqual("", out)
                self.assertEqual("quorin: " + message + "\n", err)

    def test_the_sample_itself_is_good(self):
        # The rows above differ from it in one value each.
        status, out, err = quorin(*report())
        self.assertEqual((0, ""), (status, err))
        self.assertIn("body fat", out)


if __name__ == "__main__":
    main()
