"""algorithm-quorin: the body-composition figures of a bio-impedance body
scale, bit for bit as the C library computes them, as numpy ufuncs.

    >>> import algorithm_quorin as aq
    >>> aq.getBFR(1, 22.8, 500, 30)
    17.7125716109557

Each export is a ufunc under its own name with its own parameter order; int
parameters are int32, so numpy refuses a float array where an int is meant.
report() gives one measurement's report, report_frame() a DataFrame's, and
read_history() a history file's as a DataFrame, read as quorin batch reads it.
"""

from . import _ufuncs
from ._ufuncs import *  # noqa: F401,F403  (the ufuncs, named in _ufuncs.__all__)
from ._ufuncs import __version__
from ._history import read_history
from ._report import report, report_frame

__all__ = [*_ufuncs.__all__, "read_history", "report", "report_frame"]
