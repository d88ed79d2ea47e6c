// numpy's C API in the report core's module: one table of its functions
// for every file of the module, imported once by the module's init
// (report_core.cpp, which defines QUORIN_IMPORTS_NUMPY first).
#ifndef QUORIN_PYTHON_NUMPY_API_HPP
#define QUORIN_PYTHON_NUMPY_API_HPP

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#define PY_ARRAY_UNIQUE_SYMBOL quorin_report_core_numpy_api
#ifndef QUORIN_IMPORTS_NUMPY
#define NO_IMPORT_ARRAY
#endif
#include <numpy/arrayobject.h>

#endif
