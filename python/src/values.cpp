#include "values.hpp"

#include <cmath>

namespace quorin_python {

namespace {

using quorin_report::Value;

// A text Value of a str, pointing into its UTF-8 (kept by the str); a
// str with a lone surrogate, which has no UTF-8, as the bytes of each
// code point with the surrogate's own (kept in 'kept').
Read text_of(PyObject* text, Value& value, KeptTexts& kept) {
    Py_ssize_t length = 0;
    const char* bytes = PyUnicode_AsUTF8AndSize(text, &length);
    if (bytes == nullptr) {
        if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) {
            return Read::failed;
        }
        PyErr_Clear();
        PyObject* encoded = PyUnicode_AsEncodedString(text, "utf-8", "surrogatepass");
        if (encoded == nullptr) {
            return Read::failed;
        }
        kept.keep(encoded);
        bytes = PyBytes_AS_STRING(encoded);
        length = PyBytes_GET_SIZE(encoded);
    }
    value = Value::of_text(std::string_view(bytes, static_cast<std::size_t>(length)));
    return Read::value;
}

// numpy's float scalars that are not Python floats (float32, float16,
// longdouble): a number type with a dtype.
bool is_numpy_float(PyObject* object) {
    PyNumberMethods* number = Py_TYPE(object)->tp_as_number;
    return number != nullptr && number->nb_float != nullptr &&
           PyObject_HasAttrString(object, "dtype") != 0;
}

// A Python int as a number when a double holds it exactly; false (and no
// error) otherwise.
bool exact_number(PyObject* integer, double& x, bool& failed) {
    failed = false;
    int overflow = 0;
    const long long n = PyLong_AsLongLongAndOverflow(integer, &overflow);
    if (n == -1 && overflow == 0 && PyErr_Occurred() != nullptr) {
        failed = true;
        return false;
    }
    if (overflow == 0 && n >= -(1LL << 53) && n <= (1LL << 53)) {
        x = static_cast<double>(n);
        return true;
    }
    x = PyLong_AsDouble(integer);
    if (x == -1.0 && PyErr_Occurred() != nullptr) {
        PyErr_Clear();  // beyond every double
        return false;
    }
    PyObject* back = PyFloat_FromDouble(x);
    if (back == nullptr) {
        failed = true;
        return false;
    }
    const int same = PyObject_RichCompareBool(back, integer, Py_EQ);  // exact in Python
    Py_DECREF(back);
    failed = same < 0;
    return same == 1;
}

}  // namespace

Read read_value(PyObject* object, Value& value, KeptTexts& kept) {
    if (object == nullptr || object == Py_None) {
        return Read::absent;
    }
    if (PyFloat_Check(object)) {
        value = Value::of_number(PyFloat_AS_DOUBLE(object));
        return Read::value;
    }
    if (PyUnicode_Check(object)) {
        return text_of(object, value, kept);
    }
    if (PyBool_Check(object)) {
        value = Value::of_boolean(object == Py_True);
        return Read::value;
    }
    PyObject* integer = nullptr;
    if (PyLong_Check(object)) {
        Py_INCREF(object);
        integer = object;
    } else if (PyIndex_Check(object)) {
        integer = PyNumber_Index(object);  // numpy's integer scalars
        if (integer == nullptr) {
            return Read::failed;
        }
    }
    PyObject* text = nullptr;
    if (integer != nullptr) {
        double x = 0.0;
        bool failed = false;
        const bool exact = exact_number(integer, x, failed);
        if (!exact && !failed) {
            text = PyObject_Str(integer);  // read as its text
        }
        Py_DECREF(integer);
        if (exact) {
            value = Value::of_number(x);
            return Read::value;
        }
        if (text == nullptr) {
            return Read::failed;
        }
    } else if (is_numpy_float(object)) {
        const double x = PyFloat_AsDouble(object);
        if (x == -1.0 && PyErr_Occurred() != nullptr) {
            return Read::failed;
        }
        value = Value::of_number(x);
        return Read::value;
    } else {
        text = PyObject_Str(object);
        if (text == nullptr) {
            return Read::failed;
        }
    }
    kept.keep(text);
    return text_of(text, value, kept);
}

Read read_cell(PyObject* object, Value& value, KeptTexts& kept, PyObject* const* missing,
               std::size_t missing_count) {
    for (std::size_t i = 0; i < missing_count; ++i) {
        if (object == missing[i]) {
            return Read::absent;
        }
    }
    return read_value(object, value, kept);
}

}  // namespace quorin_python
