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
    quorin batch, as a new DataFrame with one column per figure in report
    order, then "notes", with the same index.

    The columns are found as batch finds a header's: by name, case and
    surrounding blanks ignored, in any order: sex, age, height_cm,
    weight_kg (or weight_lb in pounds, made kilograms as batch makes them;
    plain weight is kilograms), impedance and optionally hydration
    (impedance_ohm and hydration_pct name the same inputs). Other columns
    are left alone.

    A cell is read as report() reads a value (a number, or text by the
    command line's rules: a decimal point, not a comma, and surrounding
    blanks ignored), and an empty cell
    (NaN, None, pandas.NA, a text of blanks) as batch reads an empty CSV
    cell: the default hydration (73.2); no impedance makes a weighing, with
    the figures that need none (height_m, bmi, body_age), the others NaN
    (NA for the int figures), and the note impedance_ohm:not_measured; any
    other input empty is refused ("missing age").

    notes holds the marks as batch writes them, "key:mark;key:mark"
    ("" for none): a figure that is its export's default below the age
    gate (age_gate) or sits on one of its bounds (lower_bound,
    upper_bound).

    errors="raise": a row that cannot be reported raises ValueError naming
    the row and, through the message of each refusal, the column.
    errors="coerce": every row is kept; a refused row has NaN (NA for the
    int figures) and its reasons in a last column "refused", as batch's
    stderr gives them; that column is empty for the others.

    The int figures (visceral_fat_index, bmr_kcal, body_age) are int32,
    or pandas' nullable Int32 where some row lacks them (errors="coerce"
    always). The rows run through the report core in blocks inside the
    extension, without the GIL."""
    import pandas as pd

    if errors not in ("raise", "coerce"):
        raise ValueError(f"report_frame: errors must be 'raise' or 'coerce', got {errors!r}")
    positions, pounds, labels, problem = _report_core.frame_columns(list(df.columns))
    if problem is not None:
        raise ValueError(f"report_frame: {problem}")
    arrays = tuple(None if at is None else _cells(df.iloc[:, at]) for at in positions)
    table = _report_core.report_block(arrays, labels, pounds, (pd.NA, pd.NaT), errors == "raise")
    refused_rows = table["refused_rows"]
    if errors == "raise" and refused_rows.size > 0:
        raise ValueError(f"report_frame: row {df.index[refused_rows[0]]!r}: {table['refused'][0]}")
    columns = figure_columns(table, nullable=errors == "coerce")
    columns["notes"] = table["notes"]
    if errors == "coerce":
        columns["refused"] = refusal_column(table)
    return pd.DataFrame(columns, index=df.index)


def _cells(series: "pandas.Series") -> Any:
    """A column as the extension takes it: float64, NaN an empty cell,
    where every value is a number a double holds exactly; otherwise its
    objects."""
    import numpy as np
    import pandas as pd

    dtype = series.dtype
    if pd.api.types.is_bool_dtype(dtype) or not pd.api.types.is_numeric_dtype(dtype):
        return series.to_numpy(dtype=object)
    plain = isinstance(dtype, np.dtype)
    if dtype.kind == "f":
        return series.to_numpy(dtype=np.float64) if plain else \
            series.to_numpy(dtype=np.float64, na_value=np.nan)
    if dtype.kind in "iu":
        # An int of more than 53 bits is read as its text, as report() reads it.
        if plain:
            ints = series.to_numpy()
            if ints.size == 0 or (ints.min() > -2**53 and ints.max() < 2**53):
                return ints.astype(np.float64)
        else:
            floats = series.to_numpy(dtype=np.float64, na_value=np.nan)
            if not (np.abs(floats) >= 2**53).any():
                return floats
    return series.to_numpy(dtype=object)


def figure_columns(table: Dict[str, Any], nullable: bool) -> Dict[str, Any]:
    """Each figure's column of a table of the extension's: float64, and the
    int figures as int32, or as nullable Int32 (NA where a row has none)
    when nullable or when some row lacks them."""
    import numpy as np
    import pandas as pd

    columns: Dict[str, Any] = {}
    for key, is_int, values in zip(_report_core.FIGURE_KEYS, _report_core.FIGURE_IS_INT,
                                   table["figures"]):
        if not is_int:
            columns[key] = values
            continue
        lacking = np.isnan(values)
        if not nullable and not lacking.any():
            columns[key] = values.astype(np.int32)
        else:
            columns[key] = pd.arrays.IntegerArray(np.where(lacking, 0, values).astype(np.int32),
                                                  lacking)
    return columns


def refusal_column(table: Dict[str, Any]) -> Any:
    """The reasons of the refused rows in their places, "" elsewhere."""
    import numpy as np

    refused = np.full(len(table["kind"]), "", dtype=object)
    refused[table["refused_rows"]] = table["refused"]
    return refused
