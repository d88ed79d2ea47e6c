"""A body-composition report, as quorin report --json gives it, for one
measurement (report) or for every row of a DataFrame (report_frame).

What a report is (the plausible input ranges, the figures in order with the
export and arguments of each, the host-side mass formulas, the gates and
bounds behind the notes) is read from report.json, the description every
host of the library shares. The figures are computed with the ufuncs, a
whole column at a time, each result passed on at full precision.
"""

import ast
import functools
import json
import math
import operator
import os
from typing import TYPE_CHECKING, Any, Dict, Optional, Union

import numpy as np

from . import _ufuncs

if TYPE_CHECKING:
    import pandas

SEXES = {"male": 1, "female": 2}
SEX_NAMES = {code: name for name, code in SEXES.items()}

# quorin batch's column names for the report's inputs; hydration is optional.
BATCH_COLUMNS = {"sex": "sex_code", "age": "age", "height_cm": "height_cm",
                 "weight_kg": "weight_kg", "impedance": "impedance_ohm",
                 "hydration": "hydration_pct"}


@functools.lru_cache(maxsize=None)
def description():
    """report.json, shipped with the package."""
    with open(os.path.join(os.path.dirname(__file__), "report.json"), encoding="utf-8") as f:
        return json.load(f)


def _allowed(limits):
    lowest = f"above {limits['above']}" if "above" in limits else f"{limits['min']}"
    if limits["integer"]:
        return f"{lowest} to {limits['max']} whole {limits['unit']}"
    return f"{lowest}, at most {limits['max']} {limits['unit']}"


def _checked(name, values, where, label=None):
    """values (an array) as the input `name` takes it: int32 for whole
    quantities, float64 otherwise. ValueError names the field (or `label`),
    the first value out of range and, through where(i), its place."""
    limits = description()["ranges"][name]
    label = label or name
    try:
        x = np.asarray(values, dtype=np.float64)
    except (TypeError, ValueError):
        raise ValueError(f"{label}: {where(None)}not a number") from None
    above = x > limits["above"] if "above" in limits else x >= limits["min"]
    good = above & (x <= limits["max"])
    if limits["integer"]:
        good &= np.floor(x) == x
    if not good.all():
        i = int(np.argmin(good))
        raise ValueError(f"{label}: {where(i)}{_shown(values[i])} is outside {_allowed(limits)}")
    return x.astype(np.int32) if limits["integer"] else x


def _shown(value):
    """A value as the message shows it: a numpy scalar as its Python value
    (numpy 2 writes np.int64(0) for a plain 0)."""
    return repr(value.item() if isinstance(value, np.generic) else value)


def _sex_codes(values, where):
    values = np.asarray(values)
    if values.dtype.kind in "iuf":
        codes = np.where((values == 1) | (values == 2), values, 0)
    else:
        text = values.astype(str)
        codes = np.select([np.isin(text, ["male", "1"]), np.isin(text, ["female", "2"])], [1, 2], 0)
    if not codes.all():
        i = int(np.argmin(codes))
        raise ValueError(f"sex: {where(i)}{_shown(values[i])} is not male, female, 1 or 2")
    return codes.astype(np.int32)


_OPERATORS = {ast.Add: np.add, ast.Sub: np.subtract, ast.Mult: np.multiply, ast.Div: np.divide}


@functools.lru_cache(maxsize=None)
def _formula(text):
    """The parsed tree of a mass formula: names, numbers and + - * /, each
    one IEEE operation in the grouping written."""
    tree = ast.parse(text, mode="eval").body
    for node in ast.walk(tree):
        if not isinstance(node, (ast.BinOp, ast.Name, ast.Constant, ast.Load, *_OPERATORS)):
            raise ValueError(f"report.json: unexpected {type(node).__name__} in {text!r}")
    return tree


def _evaluate(node, values):
    if isinstance(node, ast.Name):
        return values[node.id]
    if isinstance(node, ast.Constant):
        return np.float64(node.value)
    return _OPERATORS[type(node.op)](_evaluate(node.left, values), _evaluate(node.right, values))


def _figures(inputs):
    """Every figure of the report for arrays of inputs, in report order."""
    values = dict(inputs)
    figures = {}
    for figure in description()["figures"]:
        if "function" in figure:
            function = getattr(_ufuncs, figure["function"])
            arguments = [values[a] if isinstance(a, str) else a for a in figure["arguments"]]
            result = function(*arguments)
        else:
            result = _evaluate(_formula(figure["formula"]), values)
        values[figure["key"]] = figures[figure["key"]] = result
    return figures


def _bound(bound, age, weight):
    if isinstance(bound, dict):
        if "of_weight" in bound:
            return bound["of_weight"] * weight
        return age + bound["age_plus"]
    return bound


def _mark(figure, value, age, weight):
    gate = figure.get("gate")
    if gate is not None and age <= gate["age"]:
        return "age_gate"
    for side in ("lower", "upper"):
        if any(value == _bound(b, age, weight) for b in figure.get(side, [])):
            return f"{side}_bound"
    return None


def _plain(value):
    """A figure as JSON gives it: int, float, or None for a non-finite double."""
    value = value.item()
    if isinstance(value, float) and not math.isfinite(value):
        return None
    return value


def _whole(name, value):
    try:
        return operator.index(value)
    except TypeError:
        raise ValueError(f"{name}: {value!r} is not a whole number") from None


def _nowhere(i):
    """One value: no row to name."""
    return ""


def report(sex: Union[str, int], age: int, height_cm: int, weight_kg: float, impedance_ohm: int,
           hydration_pct: Optional[float] = None) -> Dict[str, Any]:
    """The report of one measurement, the dictionary quorin report --json
    prints: "input", then every figure in report order, then "notes".

    sex is "male", "female", 1 or 2; age, height_cm and impedance_ohm are
    whole numbers; hydration_pct defaults to 73.2. A value outside the
    plausible ranges raises ValueError naming the field.
    """
    ranges = description()["ranges"]
    if hydration_pct is None:
        hydration_pct = ranges["hydration_pct"]["default"]
    given = {"age": _whole("age", age), "height_cm": _whole("height_cm", height_cm),
             "weight_kg": weight_kg, "impedance_ohm": _whole("impedance_ohm", impedance_ohm),
             "hydration_pct": hydration_pct}
    inputs = {"sex_code": _sex_codes([sex], _nowhere)}
    for name, value in given.items():
        try:
            inputs[name] = _checked(name, [value], _nowhere)
        except OverflowError:
            raise ValueError(f"{name}: {value!r} is outside {_allowed(ranges[name])}") from None
    scalars = {name: column[0] for name, column in inputs.items()}
    figures = _figures(scalars)

    code = int(scalars["sex_code"])
    result = {"input": {"sex": SEX_NAMES[code], "sex_code": code,
                        **{name: scalars[name].item() for name in given}}}
    notes = {}
    age, weight = int(scalars["age"]), float(scalars["weight_kg"])
    for figure in description()["figures"]:
        value = figures[figure["key"]].item()
        result[figure["key"]] = _plain(figures[figure["key"]])
        mark = _mark(figure, value, age, weight)
        if mark is not None:
            notes[figure["key"]] = mark
    result["notes"] = notes
    return result


def report_frame(df: "pandas.DataFrame") -> "pandas.DataFrame":
    """The figures of every row of a pandas DataFrame with the columns of
    quorin batch (sex as male/female or 1/2, age, height_cm, weight_kg,
    impedance, and optionally hydration), as a new DataFrame with one column
    per figure in report order and the same index. Computed a column at a
    time with the ufuncs; a value out of range raises ValueError naming the
    column and the row."""
    import pandas as pd

    missing = [c for c in BATCH_COLUMNS if c not in df.columns and c != "hydration"]
    if missing:
        raise ValueError(f"report_frame: missing column(s) {', '.join(missing)}")

    def where(i):
        return "" if i is None else f"row {df.index[i]!r}: "

    inputs = {"sex_code": _sex_codes(df["sex"].to_numpy(), where)}
    for column, name in BATCH_COLUMNS.items():
        if column == "sex":
            continue
        if column in df.columns:
            values = df[column].to_numpy()
        else:
            values = np.full(len(df), description()["ranges"][name]["default"])
        inputs[name] = _checked(name, values, where, column)
    return pd.DataFrame(_figures(inputs), index=df.index)
