"""Bad input: each row must give exit status 2, nothing on stdout, and
exactly this one line on stderr."""
import unittest

from harness import EMULATED, main, quorin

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


AGE = "0 to 150 years, whole numbers"
HEIGHT = "30 to 300 cm, whole numbers"
WEIGHT = "1 to 700 kg"
IMPEDANCE = "1 to 10000 ohm, whole numbers"
HYDRATION = "above 0, at most 100 %"


def outside(option, value, accepted):
    return f"report: {option}: '{value}' is out of range (accepted: {accepted})"


ROWS = [
    # malformed numbers
    (report(age="abc"), "report: --age: 'abc' is not a whole number"),
    (report(age="5.5"), "report: --age: '5.5' is not a whole number"),
    (report(age=""), "report: missing --age"),
    (report(age="\u00a0"), "report: missing --age"),
    (report(age="3 0"), "report: --age: '3 0' is not a whole number"),
    (report(age="30\u200b"), "report: --age: '30<zero-width space>' is not a whole number"),
    (report(age="1\n2"), "report: --age: '1\\x0a2' is not a whole number"),
    (report(height="175.5"), "report: --height: '175.5' is not a whole number"),
    (report(impedance="500ohm"), "report: --impedance: '500ohm' is not a whole number"),
    (report(weight="70kg"), "report: --weight: '70kg' is not a number"),
    (report(weight="7,5"), "report: --weight: '7,5' has a decimal comma; write a decimal point"),
    (report(weight=""), "report: missing --weight"),
    (report(weight="68,5\u00a0kg"), "report: --weight: '68,5<no-break space>kg' has a decimal "
     "comma; write a decimal point"),
    (report() + ["--hydration", "high"], "report: --hydration: 'high' is not a number"),
    (report(weight="+70"), "report: --weight: '+70' is not a number"),
    (report(weight="1e"), "report: --weight: '1e' is not a number"),
    (report(weight="1e-400"),
     "report: --weight: '1e-400' underflows: it is too close to zero for a double"),
    # no person's measurement: outside the plausible ranges
    (report(age="-5"), outside("--age", "-5", AGE)),
    (report(age="151"), outside("--age", "151", AGE)),
    (report(age="2147483647"), outside("--age", "2147483647", AGE)),
    (report(age="-2147483649"), outside("--age", "-2147483649", AGE)),
    (report(height="0"), outside("--height", "0", HEIGHT)),
    (report(height="29"), outside("--height", "29", HEIGHT)),
    (report(height="-175"), outside("--height", "-175", HEIGHT)),
    (report(height="301"), outside("--height", "301", HEIGHT)),
    (report(height="2147483647"), outside("--height", "2147483647", HEIGHT)),
    (report(weight="0"), outside("--weight", "0", WEIGHT)),
    (report(weight="-0"), outside("--weight", "-0", WEIGHT)),
    (report(weight="-70"), outside("--weight", "-70", WEIGHT)),
    (report(weight="700.0000000000001"), outside("--weight", "700.0000000000001", WEIGHT)),
    (report(weight="1e100"), outside("--weight", "1e100", WEIGHT)),
    (report(weight="1e999"), outside("--weight", "1e999", WEIGHT)),
    (report(weight="nan"), outside("--weight", "nan", WEIGHT)),
    (report(weight="inf"), outside("--weight", "inf", WEIGHT)),
    (report(impedance="0"), outside("--impedance", "0", IMPEDANCE)),
    (report(impedance="-500"), outside("--impedance", "-500", IMPEDANCE)),
    (report(impedance="10001"), outside("--impedance", "10001", IMPEDANCE)),
    (report(impedance="2147483648"), outside("--impedance", "2147483648", IMPEDANCE)),
    (report() + ["--hydration", "500"], outside("--hydration", "500", HYDRATION)),
    (report() + ["--hydration", "nan"], outside("--hydration", "nan", HYDRATION)),
    (report() + ["--hydration", "inf"], outside("--hydration", "inf", HYDRATION)),
    (report() + ["--hydration", "-5"], outside("--hydration", "-5", HYDRATION)),
    (report() + ["--hydration", "0"], outside("--hydration", "0", HYDRATION)),
    (report() + ["--hydration", "-0"], outside("--hydration", "-0", HYDRATION)),
    # sex codes
    (report(sex="3"), "report: --sex: '3' is not male, female, m, f, 1 or 2"),
    (report(sex="man"), "report: --sex: 'man' is not male, female, m, f, 1 or 2"),
    # A measurement no person can have, though every input is in its range.
    (report(sex="female", age="50", height="170", weight="50", impedance="3000"),
     "report: basal metabolic rate comes out at -298 kcal/day, below 0, which no person has: "
     "check --sex, --age, --height, --weight and --impedance"),
    (report(height="300", weight="20"),
     "report: the body-mass index of these height and weight is 2.2, outside 5 to 250: "
     "check --height and --weight"),
    # a long value is cut in the message
    (report(weight="7" * 100000), outside("--weight", "7" * 40 + "...", WEIGHT)),
    # missing, unknown, repeated options
    (report_without("impedance"), "report: missing --impedance"),
    (report_without("sex"), "report: missing --sex"),
    (report() + ["--age", "31"], "report: --age: given twice"),
    (report() + ["--fat", "20"], "report: unknown option '--fat'"),
    (report() + ["extra"], "report: unexpected argument 'extra'"),
    (report() + ["--hydration"], "report: --hydration: missing value"),
    # Every refusal at once, one a line.
    (["report", "--age=x"], "report: missing --sex\nquorin: report: --age: 'x' is not a whole number"
     "\nquorin: report: missing --height\nquorin: report: missing --weight"
     "\nquorin: report: missing --impedance"),
    (report() + ["--json", "--json"], "report: --json: given twice"),
    (report() + ["--json=true"], "report: --json: takes no value"),
    (report() + ["-5"], "report: unexpected argument '-5'"),
    (report() + ["--"], "report: unknown option '--'"),
    # help stands where an option stands, and nothing may follow it
    (report(age="--help"), "report: --age: '--help' is not a whole number"),
    (["report", "--help", "--sex", "male"], "report: unexpected argument '--sex' after --help"),
    (["report", "-h", "x"], "report: unexpected argument 'x' after -h"),
    (["report", "--help=yes"], "report: --help: takes no value"),
    (["call", "getHeight", "--help", "5"], "call: unexpected argument '5' after --help"),
    (["call", "--help=yes"], "call: --help: takes no value"),
    (["call", "getHeight", "--fast", "5"], "call: unknown option '--fast'"),
    (["--help", "report"], "unexpected argument 'report' after --help"),
    (["--help=x"], "--help: takes no value"),
    (["help", "x"], "unexpected argument 'x'"),
    (["--version", "extra"], "unexpected argument 'extra'"),
    (["--version=1"], "--version: takes no value"),
    (["--bogus"], "unknown option '--bogus'"),
    # commands
    ([], "missing command (report, batch or call); see quorin --help"),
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
    (["call", "getBFR", "1", "22.8", "5.5", "30"], "call: getBFR: impedance: '5.5' is not a whole number"),
    (["call", "getBFR", "one", "x", "500", "30"], "call: getBFR: sex: 'one' is not a whole number"),
    (["call", "getBMI", "70", "1.75m"], "call: getBMI: height: '1.75m' is not a number"),
    (["call", "getBMI", "0x10", "1"], "call: getBMI: weight: '0x10' is not a number"),
    (["call", "getHeight", "99999999999"],
     "call: getHeight: heightCm: '99999999999' is outside the int range"),
    (["call", "getSFR", "1", "30", "-1e400"], "call: getSFR: fatRate: '-1e400' is outside the double range"),
    (["call", "getSFR", "1", "30", "1.7976931348623159e308"],
     "call: getSFR: fatRate: '1.7976931348623159e308' is outside the double range"),
    (["call", "getSFR", "1", "30", "1e-400"],
     "call: getSFR: fatRate: '1e-400' underflows: it is too close to zero for a double"),
]


def fits_windows_command_line(arguments):
    """Whether Windows hands these arguments to a program unchanged: ASCII
    (the C runtime converts the command line to the ANSI code page) and
    within its length."""
    return all(a.isascii() for a in arguments) and sum(len(a) + 3 for a in arguments) < 32000


class BadInputTest(unittest.TestCase):
    def test_rows(self):
        for arguments, message in ROWS:
            with self.subTest(arguments=arguments):
                if EMULATED and not fits_windows_command_line(arguments):
                    self.skipTest("Windows passes arguments in its code page, up to 32767 "
                                  "characters")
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
