"""Type-checked with mypy --warn-unused-ignores against the installed
package's stub (not a pytest module): each ufunc's call must be checked for
its argument count and give the export's result type. Every ignore below
must be needed, so a stub that lost the signatures fails."""

import numpy as np
import numpy.typing as npt

import algorithm_quorin as aq

fat_rate: np.float64 = aq.getBFR(1, 22.8, 500, 30)
visceral_fat: np.int32 = aq.getUVI(1, 70.0, 1.75, 30, np.int32(500))
fat_rates: npt.NDArray[np.float64] = aq.getBFR(np.array([1, 2]), 22.8, 500, [30, 40])
version: str = aq.__version__
arguments: int = aq.getBodyAge.nin

aq.getBFR(1, 22.8, 500)  # type: ignore[call-overload]
aq.getHeight(175, 2)  # type: ignore[call-overload]
wrong_type: np.int32 = aq.getBFR(1, 22.8, 500, 30)  # type: ignore[assignment]
