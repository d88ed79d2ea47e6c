"""Type-checked with mypy --warn-unused-ignores against the installed
package's stub (not a pytest module): each ufunc's call must be checked for
its argument count and give the export's result type, and an int parameter
must refuse a float, scalar or array, as numpy does at run time. Every
ignore below must be needed, so a stub that lost the signatures fails."""

import numpy as np
import numpy.typing as npt

import algorithm_quorin as aq

fat_rate: np.float64 = aq.getBFR(1, 22.8, 500, 30)
visceral_fat: np.int32 = aq.getUVI(1, 70.0, 1.75, 30, np.int32(500))
fat_rates: npt.NDArray[np.float64] = aq.getBFR(np.array([1, 2]), 22.8, 500, [30, 40])
version: str = aq.__version__
arguments: int = aq.getBodyAge.nin
heights: npt.NDArray[np.float64] = aq.getHeight(np.array([175, 180], dtype=np.int64))
listed: npt.NDArray[np.float64] = aq.getHeight([[175], [180]])

aq.getBFR(1, 22.8, 500)  # type: ignore[call-overload]
aq.getHeight(175, 2)  # type: ignore[call-overload]
wrong_type: np.int32 = aq.getBFR(1, 22.8, 500, 30)  # type: ignore[assignment]
aq.getHeight(175.0)  # type: ignore[call-overload]
centimetres: npt.NDArray[np.float64] = np.array([175.0, 180.0])
aq.getHeight(centimetres)  # type: ignore[arg-type]
aq.getBFR(1, 22.8, 500, [30.5])  # type: ignore[arg-type]
