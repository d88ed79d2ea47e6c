"""`quorin call` against the worked values (tests/reference/worked-values.txt):
each export evaluated with raw arguments, the printed result read back to
the expected bits, and the printed form itself on a few rows. A NaN prints
as "nan" whatever its sign (the sign of a NaN from 0/0 is the CPU's
choice); a negative zero keeps its sign."""
import math
import os
import sys
import unittest

from harness import bits, library, main, quorin

REFERENCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "reference")
sys.path.insert(0, REFERENCE)
import vector_format  # noqa: E402  (lives in tests/reference/)


def argument_text(kind, value):
    """An argument as a user types it: decimal ints, doubles in Python's
    shortest round-trip form ('nan', 'inf', '-0.0' included)."""
    return str(value) if kind == "i" else repr(value)


class CallTest(unittest.TestCase):
    def test_worked_values(self):
        # Every export's rows of the one table of worked values; the printed
        # result must read back to the expected bits (any NaN for a NaN).
        for _, name, args, expected in vector_format.read(vector_format.WORKED_VALUES):
            if name not in vector_format.EXPORTS:
                continue  # round-to-int is internal
            kinds = vector_format.SIGNATURES[name][1]
            call = [name] + [argument_text(k, a) for k, a in zip(kinds, args)]
            with self.subTest(call=" ".join(call)):
                status, out, err = quorin("call", *call)
                self.assertEqual((0, ""), (status, err))
                self.assertTrue(out.endswith("\n") and out.count("\n") == 1, repr(out))
                printed = out[:-1]
                if isinstance(expected, int):
                    self.assertEqual(str(expected), printed)
                elif math.isnan(expected):
                    self.assertEqual("nan", printed)
                else:
                    self.assertEqual(bits(expected), bits(float(printed)), printed)

    def test_printed_in_shortest_form(self):
        # The form itself: no trailing ".0", a signed zero and infinities
        # spelled as C++ prints them, digits only as many as the bits need.
        for call, printed in [("getBFR 1 22.8 0 30", "50"), ("getROSM 30 1 -0 0", "-0"),
                              ("getBMI 70 0", "inf"), ("getHeight -50", "-0.5"),
                              ("getBFR 1 22.8 500 30", "17.7125716109557"),
                              ("getBMI 0 0", "nan"), ("getBFR 1 -nan 500 30", "nan"),
                              ("getBMI -0 1", "-0")]:
            with self.subTest(call=call):
                self.assertEqual((0, printed + "\n", ""), quorin("call", *call.split()))

    def test_extreme_doubles_go_through_whole(self):
        # Arguments and results at the ends of the double range, read and
        # printed by the tool, against the same call made in this process.
        q, _ = library()
        for value in ("0.1", "5e-324", "1.7976931348623157e+308", "2.2250738585072014e-308",
                      "-1.0000000000000002", "123456789012345680000", "0e-400"):
            with self.subTest(value=value):
                status, out, _ = quorin("call", "getROSM", "30", "1", value, "0")
                self.assertEqual(0, status)
                expected = q.getROSM(30, 1, float(value), 0.0)
                self.assertEqual(bits(expected), bits(float(out)))


if __name__ == "__main__":
    main()
