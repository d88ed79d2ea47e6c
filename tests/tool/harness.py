"""What the quorin tool's tests share: the paths CTest passes in, running
the tool, and bit patterns of doubles.

Each test script is run as
    python3 SCRIPT --tool PATH_TO_QUORIN --library PATH_TO_LIBRARY
"""
import argparse
import os
import struct
import subprocess
import sys
import unittest

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")


def paths():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool")
    parser.add_argument("--library")
    known, rest = parser.parse_known_args()
    return known, rest


PATHS, _UNITTEST_ARGS = paths()


def main():
    unittest.main(argv=[sys.argv[0]] + _UNITTEST_ARGS, verbosity=2)


def quorin(*arguments):
    """Runs the tool; returns (exit status, stdout, stderr)."""
    done = subprocess.run([PATHS.tool, *arguments], capture_output=True, text=True,
                          timeout=60, stdin=subprocess.DEVNULL)
    return done.returncode, done.stdout, done.stderr


def bits(x):
    """The IEEE-754 binary64 pattern of x, as hex."""
    return struct.pack(">d", x).hex()


def library():
    """The library loaded in this process, through the ctypes example host."""
    sys.path.insert(0, EXAMPLES)
    import ctypes_host  # noqa: E402  (lives in examples/)
    return ctypes_host.load(PATHS.library), ctypes_host.measure
