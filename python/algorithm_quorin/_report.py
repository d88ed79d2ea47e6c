"""A body-composition report, as quorin report --json gives it, for one
measurement (report) or for every row of a DataFrame (report_frame).

Both go through the report core compiled into _report_core, the same code
as quorin report and batch: the same inputs accepted (numbers, or text by
the command line's rules; a whole float for a whole-number input), the
same refusals and messages, the same figures and marks. This module only
turns Python values into the core's and its answers into Python's.
"""

from typing import TYPE_CHECKING, Any, Dict, Optional, Union

from . import _report_core

if TYPE_CHECKING:
    import pandas

# Each input's column in a frame: quorin batch's name, or the JSON key.
COLUMNS = (("sex",), ("age",), ("height_cm",), ("weight_kg",), ("impedance", "impedance_ohm"),
           ("hydration", "hydration_pct"))


def report(sex: Union[str, int], age: Union[int, float, str], height_cm: Union[int, float, str],
           weight_kg: Union[float, str], impedance_ohm: Union[int, float, str],
           hydration_pct: Optional[Union[float, str]] = None) -> Dict[str, Any]:
    """The report of one measurement, the dictionary quorin report --json
    prints: "input", then every figure in report order, then "notes".

    sex is male or female in any case, m or f, 1 or 2; age, height_cm and
    impedance_ohm are whole numbers (30, 30.0 or "30"); hydration_pct
    defaults to 73.2. A measurement no person can have raises ValueError
    listing every refusal; its .refusals holds (field, reason, message)
    for each, field being the input or the figure refused.
    """
    return _report_core.report(sex, age, height_cm, weight_kg, impedance_ohm, hydration_pct)


def report_frame(df: "pandas.DataFrame", errors: str = "raise") -> "pandas.DataFrame":
    """The figures of every row of a pandas DataFrame with the columns of
    quorin batch (sex, age, height_cm, weight_kg, impedance, and optionally
    hydration; impedance_ohm and hydration_pct name the same inputs), as a
    new DataFrame with one column per figure in report order and the same
    index. An NA hydration takes the default, as an empty cell in batch.

    errors="raise": a row that cannot be reported raises ValueError naming
    the row and, through the message of each refusal, the column.
    errors="coerce": every row is kept; a refused row has NaN (NA for the
    int figures) and its reasons in a last column "refused", as batch's
    stderr gives them; that column is empty for the others."""
    import numpy as np
    import pandas as pd

    if errors not in ("raise", "coerce"):
        raise ValueError(f"report_frame: errors must be 'raise' or 'coerce', got {errors!r}")
    columns = []
    for names in COLUMNS:
        found = [name for name in names if name in df.columns]
        if len(found) > 1:
            raise ValueError(f"report_frame: columns {found[0]!r} and {found[1]!r} are the same input")
        if not found and names[0] != "hydration":
            raise ValueError(f"report_frame: missing column {names[0]!r}")
        columns.append(df[found[0]].to_numpy(dtype=object) if found else None)

    def cell(values, i):
        if values is None:
            return None
        value = values[i]
        return None if value is None or (not isinstance(value, str) and pd.isna(value)) else value

    keys = _report_core.FIGURE_KEYS
    figures = np.full((len(df), len(keys)), np.nan)
    refused = [""] * len(df)
    for i in range(len(df)):
        answer = _report_core.row(_report_core.NAMING_COLUMN, *(cell(c, i) for c in columns))
        if isinstance(answer, list):
            why = "; ".join(message for _, _, message in answer)
            if errors == "raise":
                raise ValueError(f"report_frame: row {df.index[i]!r}: {why}")
            refused[i] = why
            continue
        figures[i] = answer[0]
    out = pd.DataFrame(index=df.index)
    for j, (key, is_int) in enumerate(zip(keys, _report_core.FIGURE_IS_INT)):
        if not is_int:
            out[key] = figures[:, j]
        elif errors == "raise":
            out[key] = figures[:, j].astype(np.int32)
        else:
            out[key] = pd.array([None if np.isnan(x) else int(x) for x in figures[:, j]],
                                dtype="Int32")
    if errors == "coerce":
        out["refused"] = refused
    return out
