# The report core's module (python/src/report_core.cpp).
from typing import Any, Dict, List, Optional, Tuple, Union

NAMING_PYTHON: int
NAMING_COLUMN: int
FIGURE_KEYS: Tuple[str, ...]
FIGURE_IS_INT: Tuple[bool, ...]

def report(sex: Any, age: Any, height_cm: Any, weight_kg: Any, impedance_ohm: Any,
           hydration_pct: Any = ...) -> Dict[str, Any]: ...
def row(naming: int, sex: Any, age: Any, height_cm: Any, weight_kg: Any, impedance_ohm: Any,
        hydration_pct: Any) -> Union[Tuple[Tuple[float, ...], Tuple[Optional[str], ...]],
                                     List[Tuple[str, str, str]]]: ...
