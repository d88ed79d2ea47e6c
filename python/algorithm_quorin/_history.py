"""A history file as a DataFrame (read_history): read by the history reader
compiled into _report_core, the one quorin batch reads with, so the file is
read, each row is reported or refused and every reason is worded as batch
does it."""

import numbers
import os
import warnings
from typing import IO, TYPE_CHECKING, Any, Optional, Union

from . import _report_core
from ._report import figure_columns, refusal_column

if TYPE_CHECKING:
    import pandas

DELIMITERS = {",": ",", ";": ";", "\t": "\t", "tab": "\t"}
KINDS = ("reported", "weighing", "refused")


def read_history(path_or_buffer: Union[str, "os.PathLike[str]", bytes, bytearray, memoryview,
                                       IO[bytes], IO[str]],
                 *, sex: Any = None, age: Any = None, height_cm: Any = None,
                 birth_date: Any = None, weight_unit: Optional[str] = None,
                 delimiter: Optional[str] = None, hydration_pct: Any = None,
                 errors: str = "coerce") -> "pandas.DataFrame":
    """The rows of a history CSV file, each with its report, as a DataFrame
    of one row per record after the header, in file order.

    path_or_buffer is a path, the file's bytes, or a file object (binary,
    or text, which is read as UTF-8). The file is read as quorin batch
    reads it: the delimiter (comma, semicolon or tab) found from the header
    line unless given; columns by name, case and surrounding blanks
    ignored, in any order (sex, age, height_cm, weight_kg, or weight_lb, or
    weight in weight_unit "kg" or "lb", impedance, and optionally hydration
    and date); a decimal comma wherever it cannot be the delimiter; a whole
    number written 30.0 is 30; pounds made kilograms by one multiplication
    by 0.45359237. sex, age, height_cm and birth_date ("YYYY-MM-DD": each
    row's age in whole years to its date) give, for the history of one
    person, what the file has no column for. hydration_pct is for rows
    without their own (default 73.2).

    Columns: line (the row's first line in the file), the inputs as read
    (sex as "male" or "female", age, height_cm, weight_kg in kilograms,
    impedance_ohm, hydration_pct; NA for a refused row), date when the
    file has a date column, every figure in report order (float64; the
    int figures as nullable Int32), notes (as batch writes them), kind
    ("reported", "weighing" or "refused") and refused (the reasons, ""
    for the others).

    A row without an impedance is a weighing: the figures that need none
    (height_m, bmi, body_age), the others NaN or NA, impedance_ohm NA, and
    the note impedance_ohm:not_measured. A date with a zone (Z, +01:00) is
    given as the UTC time it names, one without as written, both as naive
    datetime64 to the millisecond; a date that cannot be read, or one
    outside pandas' nanosecond range, is NaT.

    errors="coerce" keeps the refused rows (kind "refused", every figure
    NaN); errors="raise" raises ValueError naming the line of the first.
    A file that cannot be read as a history raises ValueError. A record
    read over several lines (a quoted line break, or a stray quote) is
    reported with a warning (warnings.warn) naming its lines. The frame's
    attrs["dialect"] says how the file was read."""
    import numpy as np
    import pandas as pd

    if errors not in ("raise", "coerce"):
        raise ValueError(f"read_history: errors must be 'raise' or 'coerce', got {errors!r}")
    if weight_unit is not None and weight_unit not in ("kg", "lb"):
        raise ValueError(f"read_history: weight_unit must be 'kg' or 'lb', got {weight_unit!r}")
    if delimiter is not None and delimiter not in DELIMITERS:
        raise ValueError(f"read_history: delimiter must be ',', ';' or tab, got {delimiter!r}")
    arguments = (_profile_text(sex), _profile_text(age), _profile_text(height_cm),
                 _profile_text(birth_date), weight_unit,
                 None if delimiter is None else DELIMITERS[delimiter], hydration_pct,
                 errors == "raise")
    where = "read_history: "
    if isinstance(path_or_buffer, (str, os.PathLike)):
        where += f"{os.fspath(path_or_buffer)}: "
        with open(path_or_buffer, "rb") as file:
            table = _report_core.read_history(file, *arguments)
    elif isinstance(path_or_buffer, (bytes, bytearray, memoryview)) or \
            hasattr(path_or_buffer, "read"):
        table = _report_core.read_history(path_or_buffer, *arguments)
    else:
        raise TypeError("read_history: a path, bytes or a file object, not "
                        f"{type(path_or_buffer).__name__}")
    if "problem" in table:
        raise ValueError(where + table["problem"])
    for text in table["warnings"]:
        warnings.warn(text, stacklevel=2)
    kind = table["kind"]
    lines = table["line"]
    refused_rows = table["refused_rows"]
    if errors == "raise" and refused_rows.size > 0:
        raise ValueError(f"{where}line {lines[refused_rows[0]]}: {table['refused'][0]}")

    refused = kind == KINDS.index("refused")
    columns = {
        "line": lines,
        "sex": np.array([None, "male", "female"], dtype=object)[table["sex"]],
        "age": pd.arrays.IntegerArray(table["age"], refused),
        "height_cm": pd.arrays.IntegerArray(table["height_cm"], refused),
        "weight_kg": table["weight_kg"],
        "impedance_ohm": pd.arrays.IntegerArray(table["impedance_ohm"],
                                                kind != KINDS.index("reported")),
        "hydration_pct": table["hydration_pct"],
    }
    if table["date"] is not None:
        columns["date"] = table["date"].view("datetime64[ns]")
    columns.update(figure_columns(table, nullable=True))
    columns["notes"] = table["notes"]
    columns["kind"] = np.array(KINDS, dtype=object)[kind]
    columns["refused"] = refusal_column(table)
    frame = pd.DataFrame(columns)
    frame.attrs["dialect"] = table["dialect"]
    return frame


def _profile_text(value: Any) -> Optional[str]:
    """A profile keyword's value as the text the history reader takes: a
    number as Python writes it (175, 30.0, read as 30), a date in ISO form."""
    if value is None or isinstance(value, str):
        return value
    if isinstance(value, numbers.Integral) and not isinstance(value, bool):
        return str(int(value))
    if isinstance(value, numbers.Real) and not isinstance(value, bool):
        return repr(float(value))
    if hasattr(value, "isoformat"):
        return str(value.isoformat())
    return str(value)
