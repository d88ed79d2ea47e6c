// algorithm_quorin._ufuncs: the exports as numpy ufuncs.
//
// The loops are generated from each export's C signature, so they call the
// library's function exactly as a C host does, one element at a time; numpy
// runs them without the GIL (no Python object is touched inside).
//
// The first loop has the export's own types: int parameters and results as
// int32, double ones as float64. numpy picks a loop by safe casting, so a
// float array where an int is meant matches no loop and is refused. Where
// the export takes an int, a second loop takes those parameters as int64,
// numpy's type for a Python int and for an integer column: each value is
// narrowed to int with a range check, and one that does not fit in 32 bits
// gives no figure (NaN, or INT_MIN for an int result) and raises numpy's
// "invalid value" floating-point error (a RuntimeWarning by default, an
// exception under np.errstate(invalid="raise")) rather than wrapping round.
//
// The table of names and docstrings (ufunc_table.inc) is generated at build
// time from src/exports.list and the header's comments.

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include <numpy/arrayobject.h>
#include <numpy/ufuncobject.h>

#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <tuple>
#include <type_traits>
#include <utility>

#include "algorithm-quorin.h"

namespace {

static_assert(sizeof(int) == 4, "the exports' int is 32 bits");

template <typename T>
constexpr char numpy_type() {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, std::int64_t> ||
                      std::is_same_v<T, double>,
                  "the exports take and return only int and double");
    if constexpr (std::is_same_v<T, int>) {
        return NPY_INT32;
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return NPY_INT64;
    } else {
        return NPY_FLOAT64;
    }
}

template <typename T>
T load(const char* p) {
    T value;
    std::memcpy(&value, p, sizeof value);  // strided data need not be aligned
    return value;
}

template <typename Parameter, bool Wide>
using Given = std::conditional_t<Wide && std::is_same_v<Parameter, int>, std::int64_t, Parameter>;

// A parameter as the export takes it; `fits` turns false for an int64
// outside the int range.
template <typename Parameter, bool Wide>
Parameter narrow(const char* p, bool& fits) {
    const Given<Parameter, Wide> value = load<Given<Parameter, Wide>>(p);
    if constexpr (Wide && std::is_same_v<Parameter, int>) {
        if (value < INT32_MIN || value > INT32_MAX) {
            fits = false;
            return 0;
        }
    }
    return static_cast<Parameter>(value);
}

template <typename Result>
constexpr Result no_figure() {
    if constexpr (std::is_same_v<Result, int>) {
        return INT32_MIN;
    } else {
        return std::numeric_limits<double>::quiet_NaN();
    }
}

template <auto Function>
struct Ufunc;

template <typename Result, typename... Parameters, Result (*Function)(Parameters...)>
struct Ufunc<Function> {
    static constexpr int nin = sizeof...(Parameters);
    static constexpr bool takes_int = (std::is_same_v<Parameters, int> || ...);

    template <bool Wide>
    static void loop(char** args, const npy_intp* dimensions, const npy_intp* steps, void*) {
        run<Wide>(args, dimensions[0], steps, std::index_sequence_for<Parameters...>{});
    }

    template <bool Wide, std::size_t... I>
    static void run(char** args, npy_intp n, const npy_intp* steps, std::index_sequence<I...>) {
        char* in[] = {args[I]...};
        char* out = args[nin];
        bool all_fit = true;
        // The formulas report nothing: a NaN compared with a bound, an
        // infinity minus an infinity raise the processor's floating-point
        // flags, which numpy would turn into warnings. Their flags are put
        // back as they were before the loop.
        std::fexcept_t flags;
        std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
        for (npy_intp i = 0; i < n; ++i) {
            Result r;
            if constexpr (Wide) {
                bool fits = true;
                const std::tuple<Parameters...> arguments{narrow<Parameters, Wide>(in[I], fits)...};
                r = fits ? std::apply(Function, arguments) : no_figure<Result>();
                all_fit = all_fit && fits;
            } else {
                r = Function(load<Parameters>(in[I])...);
            }
            std::memcpy(out, &r, sizeof r);
            ((in[I] += steps[I]), ...);
            out += steps[nin];
        }
        std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
        if (!all_fit) {
            std::feraiseexcept(FE_INVALID);  // numpy reads the status after the loop
        }
    }

    // numpy keeps pointers to these for the life of the ufunc.
    static constexpr int ntypes = takes_int ? 2 : 1;
    static inline PyUFuncGenericFunction loops[] = {&loop<false>, &loop<true>};
    static inline char types[] = {numpy_type<Parameters>()..., numpy_type<Result>(),
                                  numpy_type<Given<Parameters, true>>()..., numpy_type<Result>()};
};

struct Entry {
    const char* name;
    const char* doc;
    PyUFuncGenericFunction* loops;
    char* types;
    int ntypes;
    int nin;
    void* data[2];
};

// The header declares each export with the signature src/exports.list gives.
#define QUORIN_UFUNC(name, signature, doc)                    \
    static_assert(std::is_same_v<decltype(&name), signature>, \
                  #name ": header and exports.list differ");
#include "ufunc_table.inc"
#undef QUORIN_UFUNC

#define QUORIN_UFUNC(name, signature, doc) \
    {#name,                                \
     doc,                                  \
     Ufunc<&name>::loops,                  \
     Ufunc<&name>::types,                  \
     Ufunc<&name>::ntypes,                 \
     Ufunc<&name>::nin,                    \
     {nullptr, nullptr}},

Entry ufuncs[] = {
#include "ufunc_table.inc"
};

#undef QUORIN_UFUNC

PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT,
    "_ufuncs",
    "The thirteen body-composition figures of algorithm-quorin as numpy ufuncs.",
    -1,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

PyMODINIT_FUNC PyInit__ufuncs(void) {
    import_array();
    import_umath();

    PyObject* module = PyModule_Create(&module_def);
    if (module == nullptr) {
        return nullptr;
    }
    // The library's version, from the header's macros: the release this
    // copy of the formulas comes from.
    if (PyModule_AddObject(module, "__version__",
                           PyUnicode_FromFormat("%d.%d.%d", ALGORITHM_QUORIN_VERSION_MAJOR,
                                                ALGORITHM_QUORIN_VERSION_MINOR,
                                                ALGORITHM_QUORIN_VERSION_PATCH)) < 0) {
        Py_DECREF(module);
        return nullptr;
    }
    PyObject* names = PyList_New(0);
    if (names == nullptr || PyModule_AddObject(module, "__all__", names) < 0) {
        Py_XDECREF(names);
        Py_DECREF(module);
        return nullptr;
    }
    for (Entry& e : ufuncs) {
        PyObject* ufunc = PyUFunc_FromFuncAndData(e.loops, e.data, e.types, e.ntypes, e.nin, 1,
                                                  PyUFunc_None, e.name, e.doc, 0);

        PyObject* name = PyUnicode_FromString(e.name);
        if (ufunc == nullptr || name == nullptr || PyList_Append(names, name) < 0 ||
            PyModule_AddObject(module, e.name, ufunc) < 0) {
            Py_XDECREF(ufunc);
            Py_XDECREF(name);
            Py_DECREF(module);
            return nullptr;
        }
        Py_DECREF(name);
    }
    return module;
}
