# The report core's module (python/src/report_core.cpp).
from typing import Any, Dict, Optional, Sequence, Tuple

FIGURE_KEYS: Tuple[str, ...]
FIGURE_IS_INT: Tuple[bool, ...]

def report(sex: Any, age: Any, height_cm: Any, weight_kg: Any, impedance_ohm: Any,
           hydration_pct: Any = ...) -> Dict[str, Any]: ...
def read_history(source: Any, sex: Optional[str], age: Optional[str], height_cm: Optional[str],
                 birth_date: Optional[str], weight_unit: Optional[str], delimiter: Optional[str],
                 hydration_pct: Any, stop_at_refusal: bool) -> Dict[str, Any]: ...
def frame_columns(names: Sequence[Any]) -> Tuple[Optional[Tuple[Optional[int], ...]], bool,
                                                 Optional[Tuple[str, ...]], Optional[str]]: ...
def report_block(arrays: Tuple[Any, ...], labels: Tuple[str, ...], pounds: bool,
                 missing: Tuple[Any, ...], stop_at_refusal: bool) -> Dict[str, Any]: ...
