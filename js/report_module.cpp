// The JavaScript package's way into the report core: the C face
// (quorin_report.h) with every struct kept inside the module, so that
// report.js passes plain numbers and byte offsets and reads plain values
// back; and quorin batch's CSV reader, row rules and CSV writer for a
// history file.
// Marshalling only: every rule is the core's or batch's.
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <string>
#include <vector>

#include "batch/columns.hpp"
#include "batch/options.hpp"
#include "batch/rows.hpp"
#include "batch/writer.hpp"
#include "csv_reader.hpp"
#include "display.hpp"
#include "quorin_report.h"

namespace {

// One request and its result, reused from call to call (the module runs
// on one thread).
quorin_request request;
quorin_result result;
char text[8192];  // the last table, shown value or note

// many.report's block: its rows' inputs by field, and their figures, marks
// and acceptance.
constexpr int many_block = 4096;
double many_inputs[QUORIN_FIELD_COUNT][many_block];
double many_figures[QUORIN_FIGURE_COUNT][many_block];
unsigned char many_marks[QUORIN_FIGURE_COUNT][many_block];
unsigned char many_accepted[many_block];

const char* kept(size_t length) { return length < sizeof text ? text : ""; }

size_t quorin_report_shown_text(const std::string& shown, char* out, size_t capacity) {
    if (shown.size() < capacity) {
        std::memcpy(out, shown.c_str(), shown.size() + 1);
    }
    return shown.size();
}

}  // namespace

extern "C" {

void* qr_alloc(size_t bytes) { return std::malloc(bytes); }

void qr_free(void* p) { std::free(p); }

void qr_begin(int naming, int decimal_comma) {
    quorin_request_init(&request);
    request.naming = naming;
    request.decimal_comma = decimal_comma;
}

void qr_set_number(int field, double number) { quorin_set_number(&request, field, number); }

void qr_set_text(int field, const char* bytes, size_t length) {
    quorin_set_text(&request, field, bytes, length);
}

void qr_set_label(int field, const char* bytes, size_t length) {
    quorin_set_label(&request, field, bytes, length);
}

int qr_run() { return quorin_report_run(&request, &result); }

double qr_figure(int i) { return i >= 0 && i < QUORIN_FIGURE_COUNT ? result.figures[i] : 0.0; }

int qr_mark(int i) { return i >= 0 && i < QUORIN_FIGURE_COUNT ? result.marks[i] : 0; }

// The inputs as read, by field (an int input exactly).
double qr_input(int field) {
    switch (field) {
        case QUORIN_SEX:
            return result.sex_code;
        case QUORIN_AGE:
            return result.age;
        case QUORIN_HEIGHT_CM:
            return result.height_cm;
        case QUORIN_WEIGHT_KG:
            return result.weight_kg;
        case QUORIN_IMPEDANCE_OHM:
            return result.impedance_ohm;
        default:
            return result.hydration_pct;
    }
}

int qr_refusal_count() { return result.refusal_count; }

int qr_refusal_field(int i) { return result.refusals[i].field; }

int qr_refusal_reason(int i) { return result.refusals[i].reason; }

int qr_refusal_figure(int i) { return result.refusals[i].figure; }

// The inputs to check, bit (1 << field).
unsigned qr_refusal_check(int i) { return result.refusals[i].check; }

const char* qr_refusal_message(int i) { return result.refusals[i].message; }

const char* qr_table() { return kept(quorin_report_table(&result, text, sizeof text)); }

const char* qr_shown(int figure) {
    return kept(quorin_report_shown(&result, figure, text, sizeof text));
}

// x shown with this many decimals, as a figure is (display.hpp's rule).
const char* qr_fixed(double x, int decimals) {
    std::string shown;
    quorin_report::append_fixed(shown, x, decimals);
    return kept(quorin_report_shown_text(shown, text, sizeof text));
}

const char* qr_note(int figure) {
    return kept(quorin_report_note(&result, figure, text, sizeof text));
}

// ---------------------------------------------------------------------------
// Reports over columns, a block of rows at a time (many.report): the
// request begun by qr_begin (its naming, texts and labels) is every row's,
// and the inputs whose bit is set in `columns` come from the block's input
// columns, a number a row. A refused row's figures are NaN.

int qr_many_block() { return many_block; }

double* qr_many_inputs() { return &many_inputs[0][0]; }

double* qr_many_figures() { return &many_figures[0][0]; }

unsigned char* qr_many_marks() { return &many_marks[0][0]; }

unsigned char* qr_many_accepted() { return many_accepted; }

// Runs the block's first n rows.
void qr_many(int n, unsigned columns) {
    const quorin_request shared = request;
    for (int i = 0; i < n && i < many_block; ++i) {
        quorin_request row = shared;
        for (int f = 0; f < QUORIN_FIELD_COUNT; ++f) {
            if ((columns >> f) & 1u) {
                quorin_set_number(&row, f, many_inputs[f][i]);
            }
        }
        const bool accepted = quorin_report_run(&row, &result) != 0;
        many_accepted[i] = accepted ? 1 : 0;
        for (int k = 0; k < QUORIN_FIGURE_COUNT; ++k) {
            many_figures[k][i] =
                accepted ? result.figures[k] : std::numeric_limits<double>::quiet_NaN();
            many_marks[k][i] = static_cast<unsigned char>(accepted ? result.marks[k] : 0);
        }
    }
}

}  // extern "C"

// ---------------------------------------------------------------------------
// A history file, read as quorin batch reads its input: the same CSV reader,
// header rules and row rules, so that the page accepts what batch accepts,
// with the same line numbers and messages.

namespace {

struct HistoryRow {
    std::uint64_t line;
    std::string text;                 // the record as it stands
    std::vector<std::string> fields;  // each cell, unquoted
    std::string problem;              // why it is left out; "" when reported
    quorin_report::Measurement measurement;
    quorin_report::Report report;
};

struct History {
    std::string problem;  // why the file cannot be read at all
    std::string header;
    std::vector<std::string> columns;
    std::vector<HistoryRow> rows;
};

History history;

// A reader's or header's failure, "line:1: no column ..." as "line 1: no
// column ...".
std::string problem_text(const std::exception& error) {
    std::string why = error.what();
    if (why.rfind("line:", 0) == 0) {
        why[4] = ' ';
    }
    return why;
}

// How the page reads a history: as `quorin batch --replace-figures` does
// (commas, no decimal commas). Columns named like figures, as in a file the
// page or batch wrote before, are left out and the figures computed afresh,
// so a downloaded history loads again and an old one is recomputed.
quorin_tool::BatchRequest page_request() {
    quorin_tool::BatchRequest request;
    request.replace_figures = true;
    return request;
}

void read_history(std::string_view text) {
    using namespace quorin_tool;
    history = History{};
    const BatchRequest request = page_request();
    try {
        CsvReader reader(text, request.delimiter);
        CsvRecord record;
        if (!reader.next(record)) {
            history.problem = "no header line (the file is empty)";
            return;
        }
        const Columns columns = read_header(record, "line", request.delimiter);
        history.header = columns.header_text;
        history.columns = columns.names;
        RowReader rows(columns, request);
        while (reader.next(record)) {
            HistoryRow row{record.line, std::string(record.text), {}, {}, {}, {}};
            for (const CsvField& field : record.fields) {
                row.fields.emplace_back(field.text);
            }
            if (!record_problem(record, columns, request.delimiter, row.problem) &&
                rows.read(record, row.measurement, row.problem)) {
                row.problem.clear();
                row.report = rows.report();
            }
            history.rows.push_back(std::move(row));
        }
    } catch (const std::exception& error) {
        history.problem = problem_text(error);
        history.rows.clear();
    }
}

// What `quorin batch --replace-figures` writes to its standard
// output for a file: batch's own reader, row rules and row writer, the
// lines going to a string instead of a descriptor. Rows batch rejects are
// left out, as batch leaves them out; nothing else is (batch reads no
// dates).
std::string batch_output;
std::string batch_problem;  // why batch writes nothing for the file

void write_batch(std::string_view text) {
    using namespace quorin_tool;
    batch_output.clear();
    batch_problem.clear();
    const BatchRequest request = page_request();
    try {
        CsvReader reader(text, request.delimiter);
        CsvRecord record;
        if (!reader.next(record)) {
            batch_problem = "no header line (the file is empty)";
            return;
        }
        const Columns columns = read_header(record, "line", request.delimiter);
        BlockWriter out(batch_output);
        RowWriter writer(columns, request, out);
        RowReader rows(columns, request);
        writer.header();
        Measurement m;
        std::string why;
        while (reader.next(record)) {
            if (!record_problem(record, columns, request.delimiter, why) &&
                rows.read(record, m, why)) {
                writer.row(record, m, rows.report(), why);
            }
        }
        out.flush();
    } catch (const std::exception& error) {
        batch_problem = problem_text(error);
        batch_output.clear();
    }
}

const HistoryRow* row_at(int r) {
    return r >= 0 && static_cast<std::size_t>(r) < history.rows.size() ? &history.rows[r] : nullptr;
}

}  // namespace

extern "C" {

// Reads a history; 1 when its header could be read, else 0 and
// qr_history_problem says why.
int qr_history_read(const char* bytes, size_t length) {
    read_history(std::string_view(bytes, length));
    return history.problem.empty() ? 1 : 0;
}

const char* qr_history_problem() { return history.problem.c_str(); }

const char* qr_history_header() { return history.header.c_str(); }

int qr_history_column_count() { return static_cast<int>(history.columns.size()); }

const char* qr_history_column(int c) {
    return c >= 0 && static_cast<std::size_t>(c) < history.columns.size()
               ? history.columns[c].c_str()
               : "";
}

int qr_history_row_count() { return static_cast<int>(history.rows.size()); }

double qr_history_row_line(int r) {
    const HistoryRow* row = row_at(r);
    return row ? static_cast<double>(row->line) : 0.0;
}

const char* qr_history_row_text(int r) {
    const HistoryRow* row = row_at(r);
    return row ? row->text.c_str() : "";
}

const char* qr_history_row_field(int r, int c) {
    const HistoryRow* row = row_at(r);
    return row && c >= 0 && static_cast<std::size_t>(c) < row->fields.size()
               ? row->fields[c].c_str()
               : "";
}

const char* qr_history_row_problem(int r) {
    const HistoryRow* row = row_at(r);
    return row ? row->problem.c_str() : "";
}

// Makes row r's report the current result (qr_figure, qr_mark, qr_input).
void qr_history_select(int r) {
    const HistoryRow* row = row_at(r);
    if (row == nullptr) {
        return;
    }
    const quorin_report::Measurement& m = row->measurement;
    result = quorin_result{};
    result.accepted = row->problem.empty() ? 1 : 0;
    result.sex_code = m.sex_code;
    result.age = m.age;
    result.height_cm = m.height_cm;
    result.weight_kg = m.weight_kg;
    result.impedance_ohm = m.impedance_ohm;
    result.hydration_pct = m.hydration_pct;
    for (int i = 0; i < QUORIN_FIGURE_COUNT; ++i) {
        result.figures[i] = row->report.values[i];
        result.marks[i] = static_cast<int>(row->report.marks[i]);
    }
}

}  // extern "C"

extern "C" {

// quorin batch's CSV output for a file; 1 when batch writes one, else 0
// and qr_batch_problem says why.
int qr_batch_csv(const char* bytes, size_t length) {
    write_batch(std::string_view(bytes, length));
    return batch_problem.empty() ? 1 : 0;
}

const char* qr_batch_output() { return batch_output.data(); }

size_t qr_batch_output_length() { return batch_output.size(); }

const char* qr_batch_problem() { return batch_problem.c_str(); }

// Lets go of the last output.
void qr_batch_release() { std::string().swap(batch_output); }

}  // extern "C"
