"""`quorin call` against worked values: each export evaluated with raw
arguments, the printed result compared as text (the shortest form that
reads back to the expected bits). A NaN prints as "nan" whatever its sign
(the sign of a NaN from 0/0 is the CPU's choice); a negative zero keeps
its sign."""
import unittest

from harness import bits, library, main, quorin

# (export and arguments, printed result)
WORKED = [
    ("getHeight 175", "1.75"),
    ("getHeight 0", "0"),
    ("getHeight -50", "-0.5"),
    ("getBMI 70 1.75", "22.8"),
    ("getBMI 55 1.62", "20.9"),
    ("getBMI -70 1.75", "-22.9"),
    ("getBMI 70 0", "inf"),
    ("getBMI 0 0", "nan"),
    ("getBMI inf 1", "inf"),
    ("getBFR 1 22.8 500 30", "17.7125716109557"),
    ("getBFR 2 20.9 550 30", "26.7085081955171"),
    ("getBFR 1 17.8 650 12", "19.640626147961655"),
    ("getBFR 1 22.8 0 30", "50"),
    ("getBFR 3 22.8 500 30", "5"),
    ("getBFR 1 nan 500 30", "nan"),
    ("getSFR 2 30 26.7", "25.0492"),
    ("getSFR 2 30 60", "54.22"),
    ("getSFR 1 30 8", "10"),
    ("getVWC 1 22.8 500 30", "60.135936544264936"),
    ("getVWC 1 26.1 631 30", "53.34240724544173"),
    ("getVWC 1 22.8 500 4", "60"),
    ("getVWC 1 10 300 30", "70"),
    ("getVWCOFPC 100 17.7 73.2", "60.243599999999994"),
    ("getVWCOFPC 100 25.9 73", "54.09299999999999"),
    ("getVWCOFPC 10 20 50", "60"),
    ("getVWCOFPC 10 20 nan", "60"),
    ("getVWCOFPC nan 1 2", "nan"),
    ("getROM 1 70 1.75 30 500", "52.41400000000001"),
    ("getROM 1 60 1.75 30 400", "52.4548"),
    ("getROM 3 70 1.75 30 500", "15"),
    ("getROSM 30 1 52.4 0", "46.897999999999996"),
    ("getROSM 30 2 0 0", "-0.36"),
    ("getROSM 30 1 -0 0", "-0"),
    ("getROSM 14 1 52.4 0", "0"),
    ("getBM 1 0 1.75 30 500 70", "2.9187500000000006"),
    ("getBM 1 nan 1.75 30 500 70", "2.9187500000000006"),
    ("getBM 2 0 1.62 30 407 52", "2.715282400000002"),
    ("getBM 3 0 1.75 30 500 70", "1.4000000000000001"),
    ("getPP 17.7 60.1 2.9 70 30 1", "17.72685714285714"),
    ("getPP 26.7 53.7 2.4 55 30 2", "14.667272727272724"),
    ("getPP 17.7 60.1 2.9 0 30 1", "10"),
    ("getPP 17.7 60.1 0 0 30 1", "nan"),
    ("getBFR 1 -nan 500 30", "nan"),
    ("getBMI -0 1", "-0"),
    ("getUVI 1 70 1.75 30 500", "7"),
    ("getUVI 2 55 1.62 30 550", "4"),
    ("getUVI 1 200 1.6 80 700", "20"),
    ("getBMR 1 70 1.75 30 500", "1555"),
    ("getBMR 2 55 1.62 30 550", "1196"),
    ("getBMR 1 inf 1.75 30 500", "2147483647"),
    ("getBMR 1 -inf 1.75 30 500", "-2147483648"),
    ("getBodyAge 30 22.8 1", "30"),
    ("getBodyAge 50 22.5 1", "51"),
    ("getBodyAge 30 22.8 3", "20"),
    ("getBodyAge -2147483648 22.8 1", "-2147483648"),
]


class CallTest(unittest.TestCase):
    def test_worked_values(self):
        for call, expected in WORKED:
            with self.subTest(call=call):
                status, out, err = quorin("call", *call.split())
                self.assertEqual((0, ""), (status, err))
                self.assertTrue(out.endswith("\n") and out.count("\n") == 1, repr(out))
                self.assertEqual(expected, out[:-1])

    def test_extreme_doubles_go_through_whole(self):
        # Arguments and results at the ends of the double range, read and
        # printed by the tool, against the same call made in this process.
        q, _ = library()
        for value in ("0.1", "5e-324", "1.7976931348623157e+308", "2.2250738585072014e-308",
                      "-1.0000000000000002", "123456789012345680000"):
            with self.subTest(value=value):
                status, out, _ = quorin("call", "getROSM", "30", "1", value, "0")
                self.assertEqual(0, status)
                expected = q.getROSM(30, 1, float(value), 0.0)
                self.assertEqual(bits(expected), bits(float(out)))


if __name__ == "__main__":
    main()
