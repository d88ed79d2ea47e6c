"""What the quorin tool's tests share: the paths CTest passes in, running
the tool, and bit patterns of doubles.

Each test script is run as
    python3 SCRIPT --tool PATH_TO_QUORIN --library PATH_TO_LIBRARY [--emulator RUNNER]

With --emulator (a Windows build's quorin.exe under Wine) every run of the
tool goes through RUNNER; what only a POSIX system has (signals, FIFOs,
terminals, /dev/full, a library this Python can load) is skipped there.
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
    parser.add_argument("--emulator")
    known, rest = parser.parse_known_args()
    return known, rest


PATHS, _UNITTEST_ARGS = paths()
EMULATED = bool(PATHS.emulator)
# The command that starts the tool: its path, behind the emulator if any.
TOOL = [PATHS.emulator, PATHS.tool] if EMULATED else [PATHS.tool]


if EMULATED:
    # The Wine server and its services up before the first run, with none
    # of the runs' pipes attached; they stop a minute after the last run.
    subprocess.run([PATHS.emulator, "--serve", "60"], check=True, timeout=300,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)


def posix_only(test):
    """Skips a test that needs what only the POSIX build has."""
    return unittest.skipIf(EMULATED, "needs a POSIX system, not the Windows build under Wine")(test)


def main():
    unittest.main(argv=[sys.argv[0]] + _UNITTEST_ARGS, verbosity=2)


def quorin(*arguments):
    """Runs the tool; returns (exit status, stdout, stderr)."""
    done = subprocess.run([*TOOL, *arguments], capture_output=True, text=True,
                          timeout=60, stdin=subprocess.DEVNULL)
    return done.returncode, done.stdout, done.stderr


def bits(x):
    """The IEEE-754 binary64 pattern of x, as hex."""
    return struct.pack(">d", x).hex()


def library():
    """The library loaded in this process, through the ctypes example host.
    A test that needs it is skipped under an emulator: the library is then
    a Windows DLL, which this Python cannot load."""
    if EMULATED:
        raise unittest.SkipTest("the library is a Windows DLL, which this Python cannot load")
    sys.path.insert(0, EXAMPLES)
    import ctypes_host  # noqa: E402  (lives in examples/)
    return ctypes_host.load(PATHS.library), ctypes_host.measure
