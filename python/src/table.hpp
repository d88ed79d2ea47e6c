// The reports of many rows, gathered column by column as they are made
// (nothing here touches Python until to_python(), so rows are added without
// the GIL), then handed to Python as numpy arrays that take over the
// memory: every figure as float64 (NaN where a row has none; an int figure
// exactly), each row's kind, its notes as quorin batch writes them, and the
// reasons of the refused rows.
#ifndef QUORIN_PYTHON_TABLE_HPP
#define QUORIN_PYTHON_TABLE_HPP

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "numpy_api.hpp"
#include "report.hpp"  // the report core

namespace quorin_python {

enum class Kind : std::int8_t { reported = 0, weighing = 1, refused = 2 };

class Table {
public:
    // With 'inputs', each row's measurement as read is kept too.
    explicit Table(bool inputs) : inputs_(inputs) {}

    void reserve(std::size_t rows);

    // A row the core accepted: reported, or a weighing without impedance.
    void add(const quorin_report::Measurement& m, const quorin_report::Report& report);
    // A row refused, with every reason.
    void add_refused(std::string why);

    std::size_t size() const { return kinds_.size(); }
    const std::vector<std::string>& refusals() const { return refused_; }
    const std::vector<std::int64_t>& refused_rows() const { return refused_rows_; }

    // A dict of "figures" (a tuple of float64 arrays, in figure order),
    // "kind" (int8, Kind's values), "notes" (an object array of str,
    // "key:mark;key:mark"), "refused_rows" (int64, the refused rows'
    // positions) and "refused" (a list of their reasons); with the inputs,
    // "sex" (int8: 1, 2, or 0 for a refused row), "age", "height_cm",
    // "impedance_ohm" (int32) and "weight_kg", "hydration_pct" (float64),
    // whatever a refused row or a weighing lacks left 0. The columns move
    // into the arrays: once only. nullptr with a Python error set.
    PyObject* to_python();

private:
    bool inputs_;
    std::vector<double> figures_[quorin_report::figure_count];
    std::vector<std::int8_t> kinds_;
    // The marks of each row, two bits a figure, and bit 0 for a weighing:
    // one notes text per pattern.
    std::vector<std::uint64_t> notes_;
    std::vector<std::int64_t> refused_rows_;
    std::vector<std::string> refused_;
    std::vector<std::int8_t> sex_;
    std::vector<std::int32_t> age_, height_, impedance_;
    std::vector<double> weight_, hydration_;
};

// A one-dimensional numpy array that owns 'values' (moved in); nullptr
// with a Python error set.
template <class T>
PyObject* owning_array(std::vector<T>&& values);

// Runs without the GIL from construction until destroyed, taking it back
// for a moment in between where Python must run (a read from a file object,
// a look for signals such as Ctrl-C).
class WithoutGil {
public:
    WithoutGil() : state_(PyEval_SaveThread()) {}
    ~WithoutGil() { PyEval_RestoreThread(state_); }
    WithoutGil(const WithoutGil&) = delete;
    WithoutGil& operator=(const WithoutGil&) = delete;

    // Holds the GIL while alive.
    class Held {
    public:
        explicit Held(WithoutGil& outer) : outer_(outer) { PyEval_RestoreThread(outer_.state_); }
        ~Held() { outer_.state_ = PyEval_SaveThread(); }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

    private:
        WithoutGil& outer_;
    };

    // False when a signal handler raised (KeyboardInterrupt): the error is
    // set, to be raised once the GIL is back for good.
    bool signals_ok() {
        const Held held(*this);
        return PyErr_CheckSignals() == 0;
    }

private:
    PyThreadState* state_;
};

// How often a long loop without the GIL looks for signals.
inline constexpr std::size_t rows_between_signal_checks = 1u << 16;

}  // namespace quorin_python

#endif
